// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_HOST_INPUTREAD_H
#define BLOCKORDER_HOST_INPUTREAD_H

// How much of an input the reader takes, and the one loop that reads an
// input to its end under that limit: the program's files and standard
// input, and the Python module's paths.

#include <QByteArray>

#include <atomic>

/** @short The largest input the reader takes, counted on the bytes actually read. */
constexpr qint64 kMaxInput = qint64(1) << 30;

enum class EInputRead {
    Read, // all of it, at most kMaxInput bytes
    TooLarge, // more than kMaxInput: a regular file by its size, unread, any other past the limit
    Failed, // a read failed; the errno is given
    Stopped // asked to stop before the end
};

/**
 * @short Reads @p nFd from where it stands to its end into @p pData, in
 * pieces, whatever size the file claims. With @p pStop, it is looked at
 * between pieces and at least every 100 ms while a pipe or a device has
 * nothing to give. @p nFd stays open.
 */
EInputRead readInputFd(int nFd, QByteArray* pData, int* pErrno, const std::atomic<bool>* pStop = nullptr);

#endif // BLOCKORDER_HOST_INPUTREAD_H
