// SPDX-License-Identifier: BSD-3-Clause
// Writing a file over its own content with a kept copy (InPlace.h).
#include "files/InPlace.h"

#include "files/EndingSignals.h"
#include "files/Fd.h"
#include "files/FileIo.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace blockorder {

namespace {

constexpr int kLockWaitSeconds = 60;

QString shown(const QByteArray& baPath)
{
    return writtenOut(displayName(baPath));
}

QString reason(int nErrno)
{
    return QString::fromLocal8Bit(std::strerror(nErrno));
}

// Waits for the other run (or program) that holds the file's lock; false
// with errno after kLockWaitSeconds. A file system without locks has no
// other run to wait for that would hold one.
bool lockFile(int nFd)
{
    for (int nWaited = 0;; nWaited += 20) {
        if (::flock(nFd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (nWaited >= kLockWaitSeconds * 1000) {
            errno = EWOULDBLOCK;
            return false;
        }
        const struct timespec pause = {0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

// Where the copy goes and what it is called, for the messages.
struct SCopyPlace
{
    CFd dirHeld; // the fallback directory, when it is not the name's own
    int nDir = -1;
    QByteArray baShown; // the copy's name as the user finds it
};

// The kept copy's name beside baBase, within the system's 255 bytes.
QByteArray keptName(const QByteArray& baBase)
{
    const int nSuffix = int(std::strlen(kKeptSuffix));
    return baBase.left(255 - nSuffix) + kKeptSuffix;
}

// The whole copy of nReader's first nSize bytes, synced, then named baName
// in nDir (empty: a fresh name "blockorder-old-XXXXXXXX"), so that the name
// never holds less; the name is then pCopy's, which an ending signal
// removes. The copy's descriptor, or -1 with errno (EEXIST: the name is taken).
int makeKeptCopy(int nDir, int nReader, off_t nSize, const QByteArray& baName, CRemovableFile* pCopy)
{
    // Nameless until whole where the file system can (O_TMPFILE), else under a temporary name.
    CFd fd(::openat(nDir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    std::optional<CRemovableFile> temp;
    if (fd.get() < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return -1;
        temp.emplace(nDir);
        fd.reset(temp->createFresh(".blockorder-"));
        if (fd.get() < 0)
            return -1;
    }
    if (!copyContent(nReader, fd.get(), nSize) || ::fsync(fd.get()) != 0)
        return -1;
    char acSelf[40];
    std::snprintf(acSelf, sizeof acSelf, "/proc/self/fd/%d", fd.get());
    for (int nTry = 0; nTry < 100; ++nTry) {
        const QByteArray baTry = baName.isEmpty() ? freshName("blockorder-old-") : baName;
        const CEndingSignalsBlocked blocked;
        const int nDone = temp ? ::renameat2(nDir, temp->name().constData(), nDir, baTry.constData(), RENAME_NOREPLACE)
                               : ::linkat(AT_FDCWD, acSelf, nDir, baTry.constData(), AT_SYMLINK_FOLLOW);
        if (nDone == 0) {
            if (temp)
                temp->release();
            pCopy->adopt(baTry);
            if (::fsync(nDir) != 0 && errno != EBADF && errno != EINVAL)
                return -1; // the copy is dropped: not known to last
            return fd.release();
        }
        if (errno != EEXIST || !baName.isEmpty())
            return -1;
    }
    return -1;
}

QByteArray fallbackDir()
{
    const char* pTmp = std::getenv("TMPDIR");
    return pTmp != nullptr && *pTmp == '/' ? QByteArray(pTmp) : QByteArray("/tmp");
}

// One write in place, in the steps that InPlace.h lists; each step false
// with *m_pError set, the file as it was unless the message says otherwise.
class CInPlaceWrite
{
public:
    CInPlaceWrite(const QByteArray& baPath, int nFd, int nDir, const QByteArray& baBase, const QByteArray& baData,
        QString* pError)
        : m_baPath(baPath)
        , m_nFd(nFd)
        , m_nDir(nDir)
        , m_baBase(baBase)
        , m_baData(baData)
        , m_pError(pError)
    { }
    bool prepare();
    bool isEmpty() const { return m_old.st_size == 0; }
    bool writeEmpty();
    bool keepCopy();
    bool overwrite();

private:
    bool fail(int nErrno)
    {
        *m_pError = CToolText::tr("cannot write %1: %2").arg(shown(m_baPath), reason(nErrno));
        return false;
    }
    bool copyMade(int nReader);
    bool removeCopy();

    const QByteArray& m_baPath;
    int m_nFd;
    int m_nDir;
    const QByteArray& m_baBase;
    const QByteArray& m_baData;
    QString* m_pError;
    struct stat m_old;
    SCopyPlace m_place;
    std::optional<CRemovableFile> m_copy;
    CFd m_fdCopy;
};

// The lock, the limit and the room.
bool CInPlaceWrite::prepare()
{
    if (!lockFile(m_nFd)) {
        if (errno != EWOULDBLOCK)
            return fail(errno);
        *m_pError = CToolText::tr("cannot write %1: another program has held a lock on it for %2 s")
                        .arg(shown(m_baPath), QString::number(kLockWaitSeconds));
        return false;
    }
    if (::fstat(m_nFd, &m_old) != 0)
        return fail(errno);
    const off_t nNew = off_t(m_baData.size());
    // Both the result and the put-back must fit under the limit (ulimit -f).
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && rlim_t(std::max(m_old.st_size, nNew)) > limit.rlim_cur) {
        *m_pError = CToolText::tr("cannot write %1: it would pass the file-size limit of %2 bytes (ulimit -f)")
                        .arg(shown(m_baPath), QString::number(qulonglong(limit.rlim_cur)));
        return false;
    }
    // Room for the result before anything changes, so that a full disk or a
    // quota refuses now; the size stays as it is.
    if (nNew > 0 && ::fallocate(m_nFd, FALLOC_FL_KEEP_SIZE, 0, nNew) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return fail(errno);
    return true;
}

// Nothing to keep: written, and emptied again on failure.
bool CInPlaceWrite::writeEmpty()
{
    const CEndingSignalsBlocked blocked;
    if (writeAllAtStart(m_nFd, m_baData) && ::fsync(m_nFd) == 0)
        return true;
    const int nErrno = errno;
    if (::ftruncate(m_nFd, 0) != 0 || ::fsync(m_nFd) != 0) {
        *m_pError = CToolText::tr("cannot write %1: %2; it was empty and now holds part of the result")
                        .arg(shown(m_baPath), reason(nErrno));
        return false;
    }
    return fail(nErrno);
}

// The copy beside the name, or where the directory takes no file or has
// no room, in the temporary directory.
bool CInPlaceWrite::keepCopy()
{
    const CFd reader(reopen(m_nFd, O_RDONLY));
    if (reader.get() < 0) {
        *m_pError = CToolText::tr("cannot write %1: it must be written in place, and a copy of it cannot be kept "
                                  "first, as it cannot be read: %2")
                        .arg(shown(m_baPath), reason(errno));
        return false;
    }
    const QByteArray baKept = keptName(m_baBase);
    m_place.nDir = m_nDir;
    m_place.baShown = m_baPath.left(m_baPath.lastIndexOf('/') + 1) + baKept;
    struct stat kept;
    if (::fstatat(m_nDir, baKept.constData(), &kept, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return copyMade(-1);
    }
    m_copy.emplace(m_nDir);
    m_fdCopy.reset(makeKeptCopy(m_nDir, reader.get(), m_old.st_size, baKept, &*m_copy));
    if (m_fdCopy.get() < 0
        && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENAMETOOLONG || errno == ENOSPC
            || errno == EDQUOT)) {
        const QByteArray baTmp = fallbackDir();
        m_place.baShown = baTmp;
        m_place.dirHeld.reset(::open(baTmp.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (m_place.dirHeld.get() >= 0) {
            m_place.nDir = m_place.dirHeld.get();
            m_copy.emplace(m_place.nDir);
            m_fdCopy.reset(makeKeptCopy(m_place.nDir, reader.get(), m_old.st_size, QByteArray(), &*m_copy));
            if (m_fdCopy.get() >= 0)
                m_place.baShown = baTmp + '/' + m_copy->name();
        }
    }
    return copyMade(m_fdCopy.get());
}

// Whether the copy was made; if not (nCopy < 0, errno set), the message.
bool CInPlaceWrite::copyMade(int nCopy)
{
    if (nCopy >= 0)
        return true;
    if (errno == EEXIST)
        *m_pError = CToolText::tr("cannot write %1: %2 is there, left by a run that did not end, and may hold the "
                                  "file's old content; look at it, then remove it")
                        .arg(shown(m_baPath), shown(m_place.baShown));
    else
        *m_pError = CToolText::tr("cannot write %1: cannot keep a copy of it in %2: %3")
                        .arg(shown(m_baPath), shown(m_place.baShown), reason(errno));
    return false; // the file is as it was; a copy made is dropped
}

bool CInPlaceWrite::removeCopy()
{
    if (::unlinkat(m_place.nDir, m_copy->name().constData(), 0) != 0)
        return false;
    ::fsync(m_place.nDir);
    return true;
}

// The new content over the old, or the old put back from the copy.
bool CInPlaceWrite::overwrite()
{
    // From here on the copy stays, whatever ends the process, until the new
    // content is synced; the ending signals wait until it is settled.
    const CEndingSignalsBlocked blocked;
    m_copy->release();
    const off_t nOld = m_old.st_size;
    const off_t nNew = off_t(m_baData.size());
    if (writeAllAtStart(m_nFd, m_baData) && (nNew >= nOld || ::ftruncate(m_nFd, nNew) == 0) && ::fsync(m_nFd) == 0) {
        // A write by anyone but root clears set-id bits; the owner gets them back.
        struct stat now;
        if (::fstat(m_nFd, &now) == 0 && (now.st_mode & 07777) != (m_old.st_mode & 07777)
            && ::fchmod(m_nFd, m_old.st_mode & 07777) == 0)
            ::fsync(m_nFd);
        if (!removeCopy()) {
            *m_pError = CToolText::tr("wrote %1, but cannot remove %2, the copy of its old content: %3")
                            .arg(shown(m_baPath), shown(m_place.baShown), reason(errno));
            return false;
        }
        return true;
    }
    const int nErrno = errno;
    if (copyContent(m_fdCopy.get(), m_nFd, nOld) && ::ftruncate(m_nFd, nOld) == 0 && ::fsync(m_nFd) == 0) {
        if (removeCopy())
            return fail(nErrno);
        const int nRemove = errno;
        *m_pError = CToolText::tr("cannot write %1: %2; it holds its old content again, and so does %3, which "
                                  "cannot be removed: %4")
                        .arg(shown(m_baPath), reason(nErrno), shown(m_place.baShown), reason(nRemove));
        return false;
    }
    const int nBack = errno;
    *m_pError = CToolText::tr("cannot write %1: %2; putting its old content back failed too (%3): it holds part of "
                              "the new result, and its old content is in %4")
                    .arg(shown(m_baPath), reason(nErrno), reason(nBack), shown(m_place.baShown));
    return false;
}

} // namespace

bool writeInPlace(
    const QByteArray& baPath, int nFd, int nDir, const QByteArray& baBase, const QByteArray& baData, QString* pError)
{
    CInPlaceWrite write(baPath, nFd, nDir, baBase, baData, pError);
    if (!write.prepare())
        return false;
    if (write.isEmpty())
        return write.writeEmpty();
    return write.keepCopy() && write.overwrite();
}

} // namespace blockorder
