// SPDX-License-Identifier: BSD-3-Clause
// Reading the diagram and writing the result: what each kind of target gets
// (FileIo.h). The name is opened as given and the kernel follows its links,
// so that its protections of shared directories hold as for the shell's
// ">"; every choice is made on the file that was opened, not on its name.
#include "files/FileIo.h"

#include "files/EndingSignals.h"
#include "files/Fd.h"
#include "files/InPlace.h"
#include "files/Replace.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using blockorder::CFd;
using blockorder::EReplace;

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

// Standard output and error as the run began: closed ones hold a pipe
// without a reader in their place, which nothing else can be.
bool s_abClosed[3] = {false, false, false};

// 1 or 2 where info is this run's standard output or error, else -1.
int streamOf(const struct stat& info)
{
    for (const int nFd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream;
        if (::fstat(nFd, &stream) == 0 && stream.st_dev == info.st_dev && stream.st_ino == info.st_ino
            && (stream.st_mode & S_IFMT) == (info.st_mode & S_IFMT))
            return nFd;
    }
    return -1;
}

// Written where the shell pointed the stream, with its own mode (">>"
// appends, ">" has already emptied the file); a closed one fails.
bool writeStream(int nStream, const QByteArray& baData, int* pErrno)
{
    if (s_abClosed[nStream]) {
        *pErrno = EBADF;
        return false;
    }
    std::fflush(nStream == STDOUT_FILENO ? stdout : stderr);
    if (!blockorder::writeAll(nStream, baData)) {
        *pErrno = errno;
        return false;
    }
    return true;
}

// Files that the kernel makes up (procfs, sysfs and their kind): written
// as devices are, there is no content to keep.
bool isMadeUp(int nFd)
{
    struct statfs fs;
    if (::fstatfs(nFd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC: return true;
    default: return false;
    }
}

// The directory part and the last part of a name ("." for a bare name).
void splitName(const QByteArray& baPath, QByteArray* pDir, QByteArray* pBase)
{
    const int nSlash = baPath.lastIndexOf('/');
    *pDir = nSlash < 0 ? QByteArray(".") : nSlash == 0 ? QByteArray("/") : baPath.left(nSlash);
    *pBase = baPath.mid(nSlash + 1);
}

} // namespace

void prepareProcess()
{
    // A closed standard stream would hand its number to the next file
    // opened. Standard input reads as empty; a closed output stream gets a
    // pipe whose reader is gone, so that writing to it fails and it can be
    // told from any file by name.
    for (int nFd = STDIN_FILENO; nFd <= STDERR_FILENO; ++nFd) {
        if (::fcntl(nFd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        s_abClosed[nFd] = true;
        int nStandIn = -1;
        int anPipe[2];
        if (nFd == STDIN_FILENO)
            nStandIn = ::open("/dev/null", O_RDONLY);
        else if (::pipe(anPipe) == 0) {
            ::close(anPipe[0]);
            nStandIn = anPipe[1];
        }
        if (nStandIn >= 0 && nStandIn != nFd) {
            ::dup2(nStandIn, nFd);
            ::close(nStandIn);
        }
    }
    blockorder::handleEndingSignals();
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
    int nErrno = 0;
    if (!writeStream(STDOUT_FILENO, baData, &nErrno)) {
        *pError = CToolText::tr("cannot write to standard output: %1").arg(reason(nErrno));
        return false;
    }
    return true;
}

namespace {

enum class EWritten { Done, Failed, Raced };

// Nothing is at the name: a new file, written aside and linked into place
// if the name is still free.
EWritten writeNewFile(const QByteArray& baPath, int nDir, const QByteArray& baDir, const QByteArray& baBase,
    const QByteArray& baData, QString* pError)
{
    int nErrno = 0;
    switch (blockorder::writeNew(nDir, baBase, baData, &nErrno)) {
    case EReplace::Done: return EWritten::Done;
    case EReplace::Raced: return EWritten::Raced;
    case EReplace::InPlace:
    case EReplace::Failed: break;
    }
    if (nErrno == EACCES || nErrno == EPERM || nErrno == EROFS)
        *pError = CToolText::tr("cannot write %1: cannot make a file in %2: %3")
                      .arg(writtenOut(displayName(baPath)), writtenOut(displayName(baDir)), reason(nErrno));
    else
        failWith(pError, "cannot write %1: %2", baPath, nErrno);
    return EWritten::Failed;
}

// A regular file, opened for writing as nFd: renamed over where a new file
// can be all it is and the name is the file itself (not a link to it),
// else written in place.
bool writeRegular(const QByteArray& baPath, int nFd, const struct stat& info, int nDir, const QByteArray& baBase,
    const QByteArray& baData, QString* pError)
{
    struct stat named;
    if (nDir >= 0 && info.st_nlink == 1 && ::fstatat(nDir, baBase.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && named.st_dev == info.st_dev && named.st_ino == info.st_ino) {
        int nErrno = 0;
        switch (blockorder::replaceByRename(nDir, baBase, nFd, info, baData, &nErrno)) {
        case EReplace::Done: return true;
        case EReplace::Failed:
        case EReplace::Raced: return failWith(pError, "cannot write %1: %2", baPath, nErrno);
        case EReplace::InPlace: break;
        }
    }
    return blockorder::writeInPlace(baPath, nFd, nDir, baBase, baData, pError);
}

} // namespace

bool writeOutput(const QByteArray& baPath, const QByteArray& baData, QString* pError)
{
    const char* pWrite = QT_TRANSLATE_NOOP("blockorder", "cannot write %1: %2");
    if (baPath == "-")
        return writeStandardOutput(baData, pError);
    QByteArray baDir, baBase;
    splitName(baPath, &baDir, &baBase);
    // The directory as the kernel finds it; a name in it is only ever
    // looked at, never opened by a name of our own making.
    // (Only searched where it may not be read: nothing is synced there then.)
    CFd dir(::open(baDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 && errno == EACCES)
        dir.reset(::open(baDir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return failWith(pError, pWrite, baPath, errno);
    for (int nTry = 0; nTry < 8; ++nTry) {
        int nErrno = 0;
        // This run's own standard output or error by a name (/dev/stdout, a
        // pipe's /proc/self/fd/1, a file the shell opened, deleted or not).
        struct stat named;
        if (::stat(baPath.constData(), &named) == 0 && streamOf(named) >= 0) {
            if (!writeStream(streamOf(named), baData, &nErrno))
                return failWith(pError, pWrite, baPath, nErrno);
            return true;
        }
        struct stat entry;
        if (::fstatat(dir.get(), baBase.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return failWith(pError, pWrite, baPath, errno);
            switch (writeNewFile(baPath, dir.get(), baDir, baBase, baData, pError)) {
            case EWritten::Done: return true;
            case EWritten::Failed: return false;
            case EWritten::Raced: continue;
            }
        }
        // Opened as ">" opens it (O_CREAT without O_EXCL, which the kernel's
        // protections judge), links and all; a FIFO waits for its reader.
        CFd fd(::open(baPath.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
        if (fd.get() < 0 && errno == ENXIO)
            fd.reset(::open(baPath.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        struct stat info;
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
            return failWith(pError, pWrite, baPath, errno);
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
        if (streamOf(info) >= 0) { // the name led to a stream after all
            if (!writeStream(streamOf(info), baData, &nErrno))
                return failWith(pError, pWrite, baPath, nErrno);
            return true;
        }
        if (!S_ISREG(info.st_mode) || isMadeUp(fd.get())) {
            if (!blockorder::writeAll(fd.get(), baData))
                return failWith(pError, pWrite, baPath, errno);
            return true;
        }
        return writeRegular(baPath, fd.get(), info, dir.get(), baBase, baData, pError);
    }
    return failWith(pError, pWrite, baPath, EAGAIN);
}
