// SPDX-License-Identifier: BSD-3-Clause
// Descriptors and whole writes (Fd.h).
#include "files/Fd.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace blockorder {

void CFd::reset(int nFd)
{
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = nFd;
}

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

bool writeAllAtStart(int nFd, const QByteArray& baData)
{
    const char* p = baData.constData();
    off_t nAt = 0;
    while (nAt < baData.size()) {
        const ssize_t n = ::pwrite(nFd, p + nAt, std::size_t(baData.size() - nAt), nAt);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        nAt += n;
    }
    return true;
}

namespace {

// The same copy by reading and writing, in pieces of 1 MiB.
bool copyByPieces(int nFrom, int nTo, off_t nAt, off_t nSize)
{
    std::vector<char> vecPiece(std::size_t(1) << 20);
    while (nAt < nSize) {
        const std::size_t nWant = std::size_t(std::min<off_t>(nSize - nAt, off_t(vecPiece.size())));
        const ssize_t nRead = ::pread(nFrom, vecPiece.data(), nWant, nAt);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0) {
            if (nRead == 0)
                errno = EIO; // shorter than it was: the copy would not be whole
            return false;
        }
        for (ssize_t nDone = 0; nDone < nRead;) {
            const ssize_t n = ::pwrite(nTo, vecPiece.data() + nDone, std::size_t(nRead - nDone), nAt + nDone);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                return false;
            }
            nDone += n;
        }
        nAt += nRead;
    }
    return true;
}

} // namespace

bool copyContent(int nFrom, int nTo, off_t nSize)
{
    off_t nAt = 0;
    while (nAt < nSize) {
        loff_t nIn = nAt;
        loff_t nOut = nAt;
        const ssize_t n = ::copy_file_range(nFrom, &nIn, nTo, &nOut, std::size_t(nSize - nAt), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            return copyByPieces(nFrom, nTo, nAt, nSize);
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // shorter than it was
            return false;
        }
        nAt += n;
    }
    return true;
}

int reopen(int nFd, int nFlags)
{
    char acName[40];
    std::snprintf(acName, sizeof acName, "/proc/self/fd/%d", nFd);
    return ::open(acName, nFlags | O_CLOEXEC | O_NOCTTY);
}

} // namespace blockorder
