// SPDX-License-Identifier: BSD-3-Clause
// The small pieces every write of the host's files shares: a descriptor
// closed on every way out, and writes that go on until all is written.
#ifndef BLOCKORDER_HOST_FD_H
#define BLOCKORDER_HOST_FD_H

#include <QByteArray>

#include <sys/types.h>

namespace blockorder {

/** @short A file descriptor closed on every way out. */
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
    void reset(int nFd = -1);
    /** @short The descriptor, no longer closed by this. */
    int release()
    {
        const int nFd = m_nFd;
        m_nFd = -1;
        return nFd;
    }

private:
    int m_nFd;
};

/** @short All of @p baData at the descriptor's offset, however the system splits it; false with errno. */
bool writeAll(int nFd, const QByteArray& baData);

/** @short All of @p baData at offset 0; false with errno. */
bool writeAllAtStart(int nFd, const QByteArray& baData);

/**
 * @short The first @p nSize bytes of @p nFrom copied to offset 0 of @p nTo
 * by the kernel (copy_file_range), in pieces read and written where it
 * cannot, so that no file is ever held whole in memory; false with errno.
 */
bool copyContent(int nFrom, int nTo, off_t nSize);

/**
 * @short @p nFd opened again with @p nFlags through /proc/self/fd: the same
 * file, whatever its name now leads to; -1 with errno.
 */
int reopen(int nFd, int nFlags);

} // namespace blockorder

#endif // BLOCKORDER_HOST_FD_H
