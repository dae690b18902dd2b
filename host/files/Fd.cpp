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

namespace {

// Writes the whole of nSize bytes at pData, from byte nAt of the file when
// nAt >= 0 (pwrite), else at the descriptor's position; a write that takes
// nothing is EIO.
bool writeFrom(int nFd, const char* pData, std::size_t nSize, off_t nAt)
{
    std::size_t nDone = 0;
    while (nDone < nSize) {
        const char* p = pData + nDone;
        const std::size_t nLeft = nSize - nDone;
        const ssize_t n = nAt < 0 ? ::write(nFd, p, nLeft) : ::pwrite(nFd, p, nLeft, nAt + off_t(nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        nDone += std::size_t(n);
    }
    return true;
}

} // namespace

bool writeAll(int nFd, const QByteArray& baData)
{
    return writeFrom(nFd, baData.constData(), std::size_t(baData.size()), -1);
}

bool writeAllAtStart(int nFd, const QByteArray& baData)
{
    return writeFrom(nFd, baData.constData(), std::size_t(baData.size()), 0);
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
        if (!writeFrom(nTo, vecPiece.data(), std::size_t(nRead), nAt))
            return false;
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
