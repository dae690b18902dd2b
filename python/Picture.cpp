// SPDX-License-Identifier: BSD-3-Clause
// A picture made in a child process: the child writes one status byte and
// the picture (or the reason) to a pipe, the parent reads it to the end.
#include "Picture.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace blockorder {
namespace python {

namespace {

// A pipe may take only part of the data, and a signal may interrupt the call, so this loops until
// everything is written.
bool writeAll(int nFd, const char* pData, std::size_t nSize)
{
    while (nSize > 0) {
        const ssize_t n = ::write(nFd, pData, nSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nSize -= std::size_t(n);
    }
    return true;
}

[[noreturn]] void runChild(int nFd, const std::function<bool(QByteArray*, QString*)>& make)
{
    // Becomes 0 only after the whole message is written, so an exception from make or a failed
    // write shows in the exit status.
    int nStatus = 1;
    try {
        QByteArray baOut;
        QString strError;
        const bool bMade = make(&baOut, &strError);
        // A failure that make reports itself still exits with 0: the reason "too large" travels as
        // "0too large".
        const QByteArray baMessage = bMade ? QByteArray("1") + baOut : QByteArray("0") + strError.toUtf8();
        if (writeAll(nFd, baMessage.constData(), std::size_t(baMessage.size())))
            nStatus = 0;
    } catch (...) {
    }
    // No exit handlers: they belong to the parent.
    ::_exit(nStatus);
}

} // namespace

bool madeInChild(const std::function<bool(QByteArray*, QString*)>& make, QByteArray* pOut, QString* pError)
{
    int anPipe[2];
    if (::pipe2(anPipe, O_CLOEXEC) != 0) {
        *pError = QStringLiteral("cannot make a pipe for the layout: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const pid_t nChild = ::fork();
    if (nChild < 0) {
        // Saved at once, because close() may change errno.
        const int nErrno = errno;
        ::close(anPipe[0]);
        ::close(anPipe[1]);
        *pError = QStringLiteral("cannot start the layout: %1").arg(QString::fromLocal8Bit(std::strerror(nErrno)));
        return false;
    }
    if (nChild == 0) {
        ::close(anPipe[0]);
        // Does not return, so everything below runs in the parent alone.
        runChild(anPipe[1], make);
    }
    ::close(anPipe[1]);
    QByteArray baRead;
    char acBuffer[1 << 16];
    // The pipe is emptied before the wait: it holds a limited amount, and a child with a large
    // picture would block in write() while the parent blocked in waitpid().
    for (;;) {
        const ssize_t n = ::read(anPipe[0], acBuffer, sizeof acBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        baRead.append(acBuffer, int(n));
    }
    ::close(anPipe[0]);
    int nWait = 0;
    while (::waitpid(nChild, &nWait, 0) < 0 && errno == EINTR) {
    }
    // The test for empty data also guards at(0) below.
    if (!WIFEXITED(nWait) || WEXITSTATUS(nWait) != 0 || baRead.isEmpty()) {
        *pError = WIFSIGNALED(nWait)
            ? QStringLiteral("the layout ended by signal %1 (%2)")
                  .arg(QString::number(WTERMSIG(nWait)), QString::fromLocal8Bit(strsignal(WTERMSIG(nWait))))
            : QStringLiteral("the layout failed");
        return false;
    }
    const bool bMade = baRead.at(0) == '1';
    if (bMade)
        *pOut = baRead.mid(1);
    else
        *pError = QString::fromUtf8(baRead.mid(1));
    return bMade;
}

} // namespace python
} // namespace blockorder
