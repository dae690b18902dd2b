// SPDX-License-Identifier: BSD-3-Clause
// Writing aside and renaming into place (Replace.h). The temporary is
// removed by every way out, an ending signal included.
#include "files/Replace.h"

#include "files/EndingSignals.h"
#include "files/Fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace blockorder {

namespace {

constexpr const char* kTempPrefix = ".blockorder-";

// The names of nFd's extended attributes, or false with errno.
bool attributeNames(int nFd, std::vector<QByteArray>* pNames)
{
    std::vector<char> vecNames(1024);
    ssize_t nNames;
    while ((nNames = ::flistxattr(nFd, vecNames.data(), vecNames.size())) < 0 && errno == ERANGE)
        vecNames.resize(vecNames.size() * 4);
    if (nNames < 0)
        return false;
    for (ssize_t nAt = 0; nAt < nNames; nAt += ssize_t(std::strlen(vecNames.data() + nAt)) + 1)
        pNames->emplace_back(vecNames.data() + nAt);
    return true;
}

// nTo gets every extended attribute of nFrom and keeps none of its own (a
// directory's default ACL inherited as an access ACL, say). A capability
// that this process may not set is left off, as the shell's ">" loses it.
bool copyAttributes(int nFrom, int nTo)
{
    std::vector<QByteArray> vecFrom, vecTo;
    if (!attributeNames(nFrom, &vecFrom))
        return errno == ENOTSUP; // a file system without attributes: nothing to keep
    if (!attributeNames(nTo, &vecTo))
        return false;
    for (const QByteArray& baName : vecTo)
        if (std::find(vecFrom.begin(), vecFrom.end(), baName) == vecFrom.end()
            && ::fremovexattr(nTo, baName.constData()) != 0 && errno != ENODATA)
            return false;
    std::vector<char> vecValue(256);
    for (const QByteArray& baName : vecFrom) {
        ssize_t nValue;
        while (
            (nValue = ::fgetxattr(nFrom, baName.constData(), vecValue.data(), vecValue.size())) < 0 && errno == ERANGE)
            vecValue.resize(vecValue.size() * 4);
        if (nValue < 0)
            return false;
        if (::fsetxattr(nTo, baName.constData(), vecValue.data(), std::size_t(nValue), 0) != 0
            && !(baName == "security.capability" && errno == EPERM))
            return false;
    }
    return true;
}

// The chattr flags that a user sets for what a file is (no dump, no access
// times, synchronous writes); false where the new file cannot take them.
bool copyFlags(int nFrom, int nTo)
{
    constexpr int kKept = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL;
    int nFlags = 0;
    if (::ioctl(nFrom, FS_IOC_GETFLAGS, &nFlags) != 0 || (nFlags & kKept) == 0)
        return true; // none, or a file system without them
    int nNew = 0;
    if (::ioctl(nTo, FS_IOC_GETFLAGS, &nNew) != 0)
        return false;
    nNew |= nFlags & kKept;
    return ::ioctl(nTo, FS_IOC_SETFLAGS, &nNew) == 0;
}

bool writeAndSync(int nFd, const QByteArray& baData)
{
    return writeAll(nFd, baData) && ::fsync(nFd) == 0;
}

} // namespace

EReplace writeNew(int nDir, const QByteArray& baBase, const QByteArray& baData, int* pErrno)
{
    CRemovableFile temp(nDir);
    CFd fd(temp.createFresh(kTempPrefix));
    if (fd.get() < 0) {
        *pErrno = errno;
        return EReplace::Failed;
    }
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    if (::fchmod(fd.get(), 0666 & ~nMask) != 0 || !writeAndSync(fd.get(), baData)) {
        *pErrno = errno;
        return EReplace::Failed;
    }
    if (::renameat2(nDir, temp.name().constData(), nDir, baBase.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) {
            *pErrno = errno;
            return errno == EEXIST ? EReplace::Raced : EReplace::Failed;
        }
        // A file system without the flag: a link fails as well where the name is taken.
        if (::linkat(nDir, temp.name().constData(), nDir, baBase.constData(), 0) != 0) {
            *pErrno = errno;
            return errno == EEXIST ? EReplace::Raced : EReplace::Failed;
        }
        temp.drop(); // the other name of the new file
    }
    temp.release();
    ::fsync(nDir); // a directory that cannot be synced has nothing to lose by it
    return EReplace::Done;
}

EReplace replaceByRename(
    int nDir, const QByteArray& baBase, int nOld, const struct stat& old, const QByteArray& baData, int* pErrno)
{
    CRemovableFile temp(nDir);
    const CFd fd(temp.createFresh(kTempPrefix));
    if (fd.get() < 0) {
        *pErrno = errno;
        return errno == EACCES || errno == EPERM || errno == ENAMETOOLONG || errno == EROFS ? EReplace::InPlace
                                                                                            : EReplace::Failed;
    }
    // The data first: a write clears set-id bits and capabilities, and so
    // does a change of owner; then the owner, the attributes (ACLs set the
    // mode's group bits) and the flags, and the mode last.
    if (!writeAll(fd.get(), baData)) {
        *pErrno = errno;
        return EReplace::Failed;
    }
    struct stat made;
    if (::fstat(fd.get(), &made) != 0) {
        *pErrno = errno;
        return EReplace::Failed;
    }
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
        return EReplace::InPlace;
    if (!copyAttributes(nOld, fd.get()) || !copyFlags(nOld, fd.get()) || ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return EReplace::InPlace;
    if (::fsync(fd.get()) != 0) {
        *pErrno = errno;
        return EReplace::Failed;
    }
    if (::renameat(nDir, temp.name().constData(), nDir, baBase.constData()) != 0) {
        *pErrno = errno;
        // A sticky directory, a mount point, a directory we may not change.
        return errno == EPERM || errno == EACCES || errno == EBUSY || errno == EXDEV ? EReplace::InPlace
                                                                                     : EReplace::Failed;
    }
    temp.release();
    ::fsync(nDir);
    return EReplace::Done;
}

} // namespace blockorder
