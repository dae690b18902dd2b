// SPDX-License-Identifier: BSD-3-Clause
#include "FileIo.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int nErrno)
{
    return QString::fromLocal8Bit(std::strerror(nErrno));
}

bool failWith(QString* pError, const char* pWhat, const QByteArray& baPath, int nErrno)
{
    *pError = QCoreApplication::translate("blockorder", pWhat).arg(displayName(baPath), reason(nErrno));
    return false;
}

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

bool isStandardStream(const struct stat& target)
{
    for (const int nFd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        struct stat stream;
        if (::fstat(nFd, &stream) == 0 && stream.st_dev == target.st_dev && stream.st_ino == target.st_ino)
            return true;
    }
    return false;
}

} // namespace

QString displayName(const QByteArray& baPath)
{
    return QString::fromLocal8Bit(baPath);
}

bool readInput(const QByteArray& baPath, QByteArray* pData, QString* pError)
{
    const char* pRead = "cannot read %1: %2";
    const bool bStdin = baPath == "-";
    const int nFd = bStdin ? STDIN_FILENO : ::open(baPath.constData(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return failWith(pError, pRead, baPath, errno);
    const auto tooLarge = [&] {
        if (!bStdin)
            ::close(nFd);
        *pError = QCoreApplication::translate("blockorder",
                      "cannot read %1: the file is larger than the %2 MiB that the reader takes")
                      .arg(displayName(baPath), QString::number(kMaxInput >> 20));
        return false;
    };
    // A regular file holds at least what its size says, so a large one is
    // refused unread; a smaller size is only a hint (/proc files say less).
    struct stat info;
    if (::fstat(nFd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_size > kMaxInput)
            return tooLarge();
        if (info.st_size > 0)
            pData->reserve(int(info.st_size) + 1);
    }
    pData->clear();
    constexpr int kPiece = 1 << 20;
    std::vector<char> vecPiece(kPiece);
    for (;;) {
        if (pData->size() > kMaxInput)
            return tooLarge();
        const ssize_t n = ::read(nFd, vecPiece.data(), vecPiece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int nErrno = errno;
            if (!bStdin)
                ::close(nFd);
            return failWith(pError, pRead, baPath, nErrno);
        }
        if (n == 0)
            break;
        pData->append(vecPiece.data(), int(n));
    }
    if (!bStdin)
        ::close(nFd);
    return true;
}

bool writeStandardOutput(const QByteArray& baData, QString* pError)
{
    std::fflush(stdout);
    if (!writeAll(STDOUT_FILENO, baData)) {
        *pError = QCoreApplication::translate("blockorder", "cannot write to standard output: %1").arg(reason(errno));
        return false;
    }
    return true;
}

bool writeOutput(const QByteArray& baPath, const QByteArray& baData, QString* pError)
{
    const char* pWrite = "cannot write %1: %2";
    if (baPath == "-")
        return writeStandardOutput(baData, pError);

    struct stat target;
    const bool bExists = ::stat(baPath.constData(), &target) == 0;
    if (!bExists && errno != ENOENT)
        return failWith(pError, pWrite, baPath, errno); // a link loop, a path through a file, no permission
    if (bExists && (!S_ISREG(target.st_mode) || isStandardStream(target))) {
        const int nFd = ::open(baPath.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (nFd < 0)
            return failWith(pError, pWrite, baPath, errno);
        const bool bOk = writeAll(nFd, baData);
        const int nErrno = errno;
        ::close(nFd);
        return bOk || failWith(pError, pWrite, baPath, nErrno);
    }

    // Replaced where it really lives: a link to a regular file stays a link.
    QByteArray baTarget = baPath;
    if (bExists) {
        char* pReal = ::realpath(baPath.constData(), nullptr);
        if (pReal == nullptr)
            return failWith(pError, pWrite, baPath, errno);
        baTarget = pReal;
        std::free(pReal);
    }
    const int nSlash = baTarget.lastIndexOf('/');
    QByteArray baTemp = (nSlash >= 0 ? baTarget.left(nSlash + 1) : QByteArray()) + ".blockorder-XXXXXX";
    const int nFd = ::mkstemp(baTemp.data());
    if (nFd < 0)
        return failWith(pError, pWrite, baPath, errno);
    const auto abandon = [&](int nErrno) {
        ::close(nFd);
        ::unlink(baTemp.constData());
        return failWith(pError, pWrite, baPath, nErrno);
    };
    if (!writeAll(nFd, baData) || ::fsync(nFd) != 0)
        return abandon(errno);
    if (bExists) {
        // The old file's owner where the process may set it, then its mode
        // (set last: a change of owner may clear set-id bits).
        if (::fchown(nFd, target.st_uid, target.st_gid) != 0) {
            // The group alone, where the owner cannot be given away.
            const int nIgnored = ::fchown(nFd, uid_t(-1), target.st_gid);
            (void)nIgnored;
        }
        if (::fchmod(nFd, target.st_mode & 07777) != 0)
            return abandon(errno);
    } else {
        const mode_t nMask = ::umask(0);
        ::umask(nMask);
        if (::fchmod(nFd, 0666 & ~nMask) != 0)
            return abandon(errno);
    }
    if (::close(nFd) != 0) {
        const int nErrno = errno;
        ::unlink(baTemp.constData());
        return failWith(pError, pWrite, baPath, nErrno);
    }
    if (::rename(baTemp.constData(), baTarget.constData()) != 0) {
        const int nErrno = errno;
        ::unlink(baTemp.constData());
        return failWith(pError, pWrite, baPath, nErrno);
    }
    return true;
}
