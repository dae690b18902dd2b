// SPDX-License-Identifier: BSD-3-Clause
// An input read to its end under the reader's limit.
#include "files/InputRead.h"

#include <cerrno>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

EInputRead readInputFd(int nFd, QByteArray* pData, int* pErrno, const std::atomic<bool>* pStop)
{
    static_assert(kMaxInput < (qint64(1) << 31) - (qint64(1) << 21), "a QByteArray holds the limit and one piece");
    pData->clear();
    // A regular file holds at least what its size says, so a large one is
    // refused unread; a smaller size is only a hint (/proc files say less).
    struct stat info;
    if (::fstat(nFd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_size > kMaxInput)
            return EInputRead::TooLarge;
        if (info.st_size > 0)
            pData->reserve(int(info.st_size) + 1);
    }
    const auto stopped = [pStop] { return pStop != nullptr && pStop->load(std::memory_order_relaxed); };
    constexpr int kPiece = 1 << 20;
    std::vector<char> vecPiece(kPiece);
    for (;;) {
        if (pData->size() > kMaxInput)
            return EInputRead::TooLarge;
        if (stopped())
            return EInputRead::Stopped;
        if (pStop != nullptr) {
            // A regular file is always ready; a pipe may wait for ever.
            pollfd ready{nFd, POLLIN, 0};
            const int nReady = ::poll(&ready, 1, 100);
            if (nReady == 0 || (nReady < 0 && errno == EINTR))
                continue;
        }
        const ssize_t n = ::read(nFd, vecPiece.data(), vecPiece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *pErrno = errno;
            return EInputRead::Failed;
        }
        if (n == 0)
            return EInputRead::Read;
        pData->append(vecPiece.data(), int(n));
    }
}
