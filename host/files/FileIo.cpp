// SPDX-License-Identifier: BSD-3-Clause
// Reading the diagram and writing the result. A write never leaves a file
// half old and half new where the system lets it be avoided, keeps what the
// replaced file was (its links, owner, mode, ACLs and attributes), and
// leaves no temporary file behind, also when a signal ends the process.
#include "files/FileIo.h"

#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString reason(int nErrno)
{
    return QString::fromLocal8Bit(std::strerror(nErrno));
}

bool failWith(QString* pError, const char* pWhat, const QByteArray& baPath, int nErrno)
{
    *pError = CToolText::tr(pWhat).arg(writtenOut(displayName(baPath)), reason(nErrno));
    return false;
}

// ---------------------------------------------------------------------------
//  The temporary file that a signal must not leave behind
// ---------------------------------------------------------------------------

// Set only with the ending signals blocked, read by their handler.
volatile std::sig_atomic_t s_nTempDir = -1;
char s_acTempName[32];
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTempAndEnd(int nSignal)
{
    if (s_nTempDir >= 0)
        ::unlinkat(s_nTempDir, s_acTempName, 0);
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

// Blocks the ending signals while the temporary file's name changes hands.
class CEndingSignalsBlocked
{
public:
    CEndingSignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int nSignal : kEndingSignals)
            sigaddset(&set, nSignal);
        sigprocmask(SIG_BLOCK, &set, &m_setOld);
    }
    ~CEndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &m_setOld, nullptr); }
    CEndingSignalsBlocked(const CEndingSignalsBlocked&) = delete;
    CEndingSignalsBlocked& operator=(const CEndingSignalsBlocked&) = delete;

private:
    sigset_t m_setOld;
};

// A new file in nDir under a fresh name, which the ending signals remove
// until release() or drop().
class CTempFile
{
public:
    explicit CTempFile(int nDir)
        : m_nDir(nDir)
    { }
    ~CTempFile() { drop(); }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    // The file, or -1 with errno.
    int create()
    {
        static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        unsigned long long nSeed = static_cast<unsigned long long>(::getpid()) * 0x9e3779b97f4a7c15ull;
        for (int nTry = 0; nTry < 100; ++nTry) {
            struct timespec now;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            nSeed ^= static_cast<unsigned long long>(now.tv_nsec) + (nSeed << 6) + (nSeed >> 2);
            char acName[sizeof s_acTempName];
            unsigned long long n = nSeed;
            int nAt = std::snprintf(acName, sizeof acName, ".blockorder-");
            for (int i = 0; i < 8; ++i, n /= 36)
                acName[nAt++] = kDigits[n % 36];
            acName[nAt] = '\0';
            const CEndingSignalsBlocked blocked;
            const int nFd = ::openat(m_nDir, acName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (nFd >= 0) {
                std::memcpy(s_acTempName, acName, sizeof acName);
                s_nTempDir = m_nDir;
                m_bOwned = true;
                return nFd;
            }
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }
    const char* name() const { return s_acTempName; }
    // The file was renamed into place: nothing to remove any more.
    void release()
    {
        const CEndingSignalsBlocked blocked;
        s_nTempDir = -1;
        m_bOwned = false;
    }
    void drop()
    {
        if (!m_bOwned)
            return;
        const CEndingSignalsBlocked blocked;
        ::unlinkat(m_nDir, s_acTempName, 0);
        s_nTempDir = -1;
        m_bOwned = false;
    }

private:
    int m_nDir;
    bool m_bOwned = false;
};

// A file descriptor closed on every way out.
class CFd
{
public:
    explicit CFd(int nFd = -1)
        : m_nFd(nFd)
    { }
    ~CFd() { reset(); }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int get() const { return m_nFd; }
    void reset(int nFd = -1)
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
        m_nFd = nFd;
    }

private:
    int m_nFd;
};

// ---------------------------------------------------------------------------
//  Writing
// ---------------------------------------------------------------------------

// The whole of baData, however the system splits the writes.
bool writeAll(int nFd, const QByteArray& baData)
{
    const char* p = baData.constData();
    qint64 nLeft = baData.size();
    while (nLeft > 0) {
        const ssize_t n = ::write(nFd, p, std::size_t(nLeft));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        nLeft -= n;
    }
    return true;
}

// Standard output and error are written where the shell pointed them, with
// the shell's own mode (">>" appends); standard input is not among them: it
// has been read whole, so a file on it is replaced like any other.
bool isOutputStream(const struct stat& target)
{
    for (const int nFd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream;
        if (::fstat(nFd, &stream) == 0 && stream.st_dev == target.st_dev && stream.st_ino == target.st_ino)
            return true;
    }
    return false;
}

// The name that baPath's links lead to, without asking for an absolute path
// (which a deep working directory may not have room for). ELOOP past 40 links.
bool followLinks(const QByteArray& baPath, QByteArray* pTarget)
{
    QByteArray baAt = baPath;
    for (int nHop = 0; nHop <= 40; ++nHop) {
        struct stat info;
        if (::lstat(baAt.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *pTarget = baAt;
            return true; // what is there, or where a file will be made
        }
        std::vector<char> vecLink(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1);
        ssize_t n;
        while ((n = ::readlink(baAt.constData(), vecLink.data(), vecLink.size())) >= ssize_t(vecLink.size()))
            vecLink.resize(vecLink.size() * 2);
        if (n < 0)
            return false;
        const QByteArray baLink(vecLink.data(), int(n));
        const int nSlash = baAt.lastIndexOf('/');
        baAt = baLink.startsWith('/') || nSlash < 0 ? baLink : baAt.left(nSlash + 1) + baLink;
    }
    errno = ELOOP;
    return false;
}

// The directory part and the last part of a name ("." for a bare name).
void splitName(const QByteArray& baPath, QByteArray* pDir, QByteArray* pBase)
{
    const int nSlash = baPath.lastIndexOf('/');
    *pDir = nSlash < 0 ? QByteArray(".") : nSlash == 0 ? QByteArray("/") : baPath.left(nSlash);
    *pBase = baPath.mid(nSlash + 1);
}

// Copies every extended attribute of nFrom onto nTo (ACLs are among them);
// false when one cannot be read or set, or the list does not hold still.
bool copyAttributes(int nFrom, int nTo)
{
    std::vector<char> vecNames(1024);
    ssize_t nNames;
    while ((nNames = ::flistxattr(nFrom, vecNames.data(), vecNames.size())) < 0 && errno == ERANGE)
        vecNames.resize(vecNames.size() * 4);
    if (nNames < 0)
        return errno == ENOTSUP; // a file system without attributes: nothing to keep
    std::vector<char> vecValue(256);
    for (ssize_t nAt = 0; nAt < nNames; nAt += ssize_t(std::strlen(vecNames.data() + nAt)) + 1) {
        const char* pName = vecNames.data() + nAt;
        ssize_t nValue;
        while ((nValue = ::fgetxattr(nFrom, pName, vecValue.data(), vecValue.size())) < 0 && errno == ERANGE)
            vecValue.resize(vecValue.size() * 4);
        if (nValue < 0 || ::fsetxattr(nTo, pName, vecValue.data(), std::size_t(nValue), 0) != 0)
            return false;
    }
    return true;
}

enum class EReplace { Done, InPlace, Failed };

// Writes a new file with everything old is (its fd nOld, its status
// old) beside it and renames it over baBase in nDir. InPlace where the new
// file could not be everything the old one is, or the directory refuses.
EReplace replaceByRename(
    int nDir, const QByteArray& baBase, int nOld, const struct stat& old, const QByteArray& baData, int* pErrno)
{
    CTempFile temp(nDir);
    const CFd fd(temp.create());
    if (fd.get() < 0) {
        *pErrno = errno;
        return errno == EACCES || errno == EPERM || errno == ENAMETOOLONG || errno == EROFS ? EReplace::InPlace
                                                                                            : EReplace::Failed;
    }
    struct stat made;
    if (::fstat(fd.get(), &made) != 0) {
        *pErrno = errno;
        return EReplace::Failed;
    }
    // Owner and group first (a change of owner clears set-id bits), the
    // attributes with the ACLs next, the mode last; all before the data is synced.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
        return EReplace::InPlace;
    if (!copyAttributes(nOld, fd.get()) || ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return EReplace::InPlace;
    if (!writeAll(fd.get(), baData) || ::fsync(fd.get()) != 0) {
        *pErrno = errno;
        return EReplace::Failed;
    }
    if (::renameat(nDir, temp.name(), nDir, baBase.constData()) != 0) {
        *pErrno = errno;
        // A sticky directory, a mount point, a directory we may not change.
        return errno == EPERM || errno == EACCES || errno == EBUSY || errno == EXDEV ? EReplace::InPlace
                                                                                     : EReplace::Failed;
    }
    temp.release();
    ::fsync(nDir); // a directory that cannot be synced has nothing to lose by it
    return EReplace::Done;
}

// The old bytes of nFd; false with errno when they cannot all be read.
bool readBack(int nFd, QByteArray* pOld)
{
    char acPiece[1 << 16];
    ssize_t n;
    off_t nAt = 0;
    while ((n = ::pread(nFd, acPiece, sizeof acPiece, nAt)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        pOld->append(acPiece, int(n));
        nAt += n;
    }
    return true;
}

// The old file keeps its inode: room reserved first, so that a full disk or
// a size limit refuses before anything of the old content is gone, and the
// old content put back if the new one still cannot be written whole.
bool writeInPlace(int nFd, bool bReadable, const QByteArray& baData, int* pErrno)
{
    // The size stays as it is until the new content is written.
    if (!baData.isEmpty() && ::fallocate(nFd, FALLOC_FL_KEEP_SIZE, 0, off_t(baData.size())) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        *pErrno = errno;
        return false;
    }
    QByteArray baOld;
    if (bReadable && !readBack(nFd, &baOld)) {
        *pErrno = errno;
        return false;
    }
    const auto write = [nFd](const QByteArray& baWhat) {
        return ::ftruncate(nFd, 0) == 0 && ::lseek(nFd, 0, SEEK_SET) == 0 && writeAll(nFd, baWhat) && ::fsync(nFd) == 0;
    };
    if (write(baData))
        return true;
    *pErrno = errno;
    if (bReadable)
        write(baOld);
    return false;
}

// A new file: written aside and renamed into place, so that nobody sees a
// part of it; written directly where the directory cannot hold the
// temporary. The new file's mode is what the shell's ">" would give.
bool writeNew(const QByteArray& baTarget, const QByteArray& baData, int* pErrno)
{
    QByteArray baDir, baBase;
    splitName(baTarget, &baDir, &baBase);
    const CFd dir(::open(baDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        *pErrno = errno;
        return false;
    }
    CTempFile temp(dir.get());
    CFd fd(temp.create());
    if (fd.get() < 0) {
        if (errno != ENAMETOOLONG) {
            *pErrno = errno;
            return false;
        }
        fd.reset(::open(baTarget.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0 || !writeAll(fd.get(), baData) || ::fsync(fd.get()) != 0) {
            *pErrno = errno;
            return false;
        }
        return true;
    }
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    if (::fchmod(fd.get(), 0666 & ~nMask) != 0 || !writeAll(fd.get(), baData) || ::fsync(fd.get()) != 0
        || ::renameat(dir.get(), temp.name(), dir.get(), baBase.constData()) != 0) {
        *pErrno = errno;
        return false;
    }
    temp.release();
    ::fsync(dir.get());
    return true;
}

} // namespace

void prepareProcess()
{
    // A closed standard stream would hand its number to the next file opened.
    for (int nFd = STDIN_FILENO; nFd <= STDERR_FILENO; ++nFd)
        if (::fcntl(nFd, F_GETFD) < 0 && errno == EBADF) {
            const int nNull = ::open("/dev/null", nFd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (nNull >= 0 && nNull != nFd) {
                ::dup2(nNull, nFd);
                ::close(nNull);
            }
        }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int nSignal : kEndingSignals) {
        struct sigaction old;
        if (::sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue; // nohup and its kind: still ignored
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = removeTempAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(nSignal, &action, nullptr);
    }
}

QString displayName(const QByteArray& baPath)
{
    QString strOut;
    strOut.reserve(baPath.size());
    const auto* p = reinterpret_cast<const unsigned char*>(baPath.constData());
    const auto* pEnd = p + baPath.size();
    while (p != pEnd) {
        const unsigned char c = *p;
        int nLength = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (nLength > pEnd - p)
            nLength = 0;
        uint nCode = nLength == 1 ? c : nLength == 2 ? c & 0x1f : nLength == 3 ? c & 0x0f : c & 0x07;
        for (int i = 1; i < nLength; ++i) {
            if ((p[i] & 0xc0) != 0x80) {
                nLength = 0;
                break;
            }
            nCode = (nCode << 6) | (p[i] & 0x3f);
        }
        // Shortest forms of real code points only: any other byte stands
        // for itself as the lone half U+DC80-U+DCFF, which no text has.
        static const uint kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (nLength == 0 || nCode < kMin[nLength] || nCode > 0x10ffff || (nCode >= 0xd800 && nCode < 0xe000)) {
            strOut += QChar(char16_t(0xdc00 + c));
            ++p;
            continue;
        }
        strOut += QString::fromUcs4(&nCode, 1);
        p += nLength;
    }
    return strOut;
}

bool readInput(const QByteArray& baPath, QByteArray* pData, QString* pError)
{
    const char* pRead = QT_TRANSLATE_NOOP("blockorder", "cannot read %1: %2");
    const bool bStdin = baPath == "-";
    const int nFd = bStdin ? STDIN_FILENO : ::open(baPath.constData(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return failWith(pError, pRead, baPath, errno);
    int nErrno = 0;
    const EInputRead eRead = readInputFd(nFd, pData, &nErrno);
    if (!bStdin)
        ::close(nFd);
    if (eRead == EInputRead::TooLarge) {
        *pError = CToolText::tr("cannot read %1: the file is larger than the %2 MiB that the reader takes")
                      .arg(writtenOut(displayName(baPath)), QString::number(kMaxInput >> 20));
        return false;
    }
    Q_ASSERT(eRead != EInputRead::Stopped);
    return eRead == EInputRead::Read || failWith(pError, pRead, baPath, nErrno);
}

bool writeStandardOutput(const QByteArray& baData, QString* pError)
{
    std::fflush(stdout);
    if (!writeAll(STDOUT_FILENO, baData)) {
        *pError = CToolText::tr("cannot write to standard output: %1").arg(reason(errno));
        return false;
    }
    return true;
}

bool writeOutput(const QByteArray& baPath, const QByteArray& baData, QString* pError)
{
    const char* pWrite = QT_TRANSLATE_NOOP("blockorder", "cannot write %1: %2");
    if (baPath == "-")
        return writeStandardOutput(baData, pError);

    // Replaced where it really lives: a link stays a link, a dangling one
    // gets its target made.
    QByteArray baTarget;
    if (!followLinks(baPath, &baTarget))
        return failWith(pError, pWrite, baPath, errno);
    int nErrno = 0;
    struct stat target;
    if (::stat(baTarget.constData(), &target) != 0) {
        if (errno != ENOENT)
            return failWith(pError, pWrite, baPath, errno); // a path through a file, no permission
        if (writeNew(baTarget, baData, &nErrno))
            return true;
        if (nErrno == EACCES || nErrno == EPERM || nErrno == EROFS) {
            QByteArray baDir, baBase;
            splitName(baTarget, &baDir, &baBase);
            *pError = CToolText::tr("cannot write %1: cannot make a file in %2: %3")
                          .arg(writtenOut(displayName(baPath)), writtenOut(displayName(baDir)), reason(nErrno));
            return false;
        }
        return failWith(pError, pWrite, baPath, nErrno);
    }
    if (!S_ISREG(target.st_mode) || isOutputStream(target)) {
        const CFd fd(::open(baTarget.constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
        if (fd.get() < 0 || !writeAll(fd.get(), baData))
            return failWith(pError, pWrite, baPath, errno);
        return true;
    }

    // A file that ">" could not open is not replaced either; read too where
    // it may be, to put the old content back should writing in place fail.
    CFd old(::open(baTarget.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    const bool bReadable = old.get() >= 0;
    if (!bReadable && errno == EACCES)
        old.reset(::open(baTarget.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (old.get() < 0 || ::fstat(old.get(), &info) != 0)
        return failWith(pError, pWrite, baPath, errno);
    if (info.st_nlink == 1) {
        QByteArray baDir, baBase;
        splitName(baTarget, &baDir, &baBase);
        const CFd dir(::open(baDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) {
            switch (replaceByRename(dir.get(), baBase, old.get(), info, baData, &nErrno)) {
            case EReplace::Done: return true;
            case EReplace::Failed: return failWith(pError, pWrite, baPath, nErrno);
            case EReplace::InPlace: break;
            }
        }
    }
    // Written whole or not begun: an ending signal waits until it is done.
    const CEndingSignalsBlocked blocked;
    if (!writeInPlace(old.get(), bReadable, baData, &nErrno))
        return failWith(pError, pWrite, baPath, nErrno);
    return true;
}
