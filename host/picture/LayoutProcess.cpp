// SPDX-License-Identifier: BSD-3-Clause
// A picture's layout in a child process: Graphviz's dot layout can corrupt
// its own heap on some graphs and can run for minutes on others, and neither
// may take the tool down. The child gets an address-space limit, the parent
// a wall-clock one; the result comes back through a pipe, so no file is
// written, and the child is reaped whatever happens.
#include "picture/LayoutProcess.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's exit status when an allocation failed where it could tell.
constexpr int kOutOfMemoryStatus = 86;
// How much of the child's error output is kept to say what happened.
constexpr int kMaxDiagnostic = 4096;

// The peak address space of the child, in kB, written where the parent reads
// its error output when a signal ends it: a signal near the limit is the
// limit's doing (a failed allocation seldom ends in a clean message: a
// thread that cannot start, a null pointer followed). Only system calls here.
constexpr char kPeakMark[] = "\n@@peak-kB ";

void reportPeakAndDie(int nSignal)
{
    static char s_buffer[4096];
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t n = ::read(fd, s_buffer, sizeof s_buffer - 1);
        ::close(fd);
        if (n > 0) {
            s_buffer[n] = '\0';
            const char* p = std::strstr(s_buffer, "VmPeak:");
            if (p != nullptr) {
                p += 7;
                while (*p == ' ' || *p == '\t')
                    ++p;
                const char* pEnd = p;
                while (*pEnd >= '0' && *pEnd <= '9')
                    ++pEnd;
                if (::write(STDERR_FILENO, kPeakMark, sizeof kPeakMark - 1) > 0)
                    (void)!::write(STDERR_FILENO, p, std::size_t(pEnd - p));
            }
        }
    }
    ::signal(nSignal, SIG_DFL);
    ::raise(nSignal);
}

void catchFatalSignals()
{
    static char s_stack[65536];
    stack_t stack{};
    stack.ss_sp = s_stack;
    stack.ss_size = sizeof s_stack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    { };
    action.sa_handler = reportPeakAndDie;
    action.sa_flags = int(SA_ONSTACK | SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int nSignal : {SIGSEGV, SIGBUS, SIGABRT, SIGTRAP, SIGILL, SIGFPE})
        ::sigaction(nSignal, &action, nullptr);
}

// The child ends here whatever ends it: no handler of the parent's (Qt's,
// the sanitizers') runs and no stdio buffer inherited from it is flushed.
void exitAtOnce(int nStatus, void*)
{
    _exit(nStatus);
}

bool writeAll(int fd, const char* pData, std::size_t nSize)
{
    while (nSize > 0) {
        const ssize_t n = ::write(fd, pData, nSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nSize -= std::size_t(n);
    }
    return true;
}

// The address space in use now, from /proc (0 when it cannot be read).
rlim_t addressSpaceInUse()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray baPages = file.readLine().split(' ').value(0);
    return rlim_t(baPages.toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void runChild(const std::function<bool(QByteArray*, QString*)>& work, const SLayoutLimits& limits,
    int fdOut, int fdErr, rlim_t nInUse, pid_t nParent)
{
    // A tool that is itself stopped (Ctrl-C, kill) takes its layout along.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != nParent)
        _exit(1);
    // And in any case the child stops by itself soon after its time.
    const rlim_t nCpu = rlim_t(std::ceil(limits.dSeconds)) + 2;
    const rlimit cpu{nCpu, nCpu};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::on_exit(exitAtOnce, nullptr);
    ::dup2(fdErr, STDERR_FILENO);
    ::close(fdErr);
    catchFatalSignals();
    // Within a limit that the user has set already, never above it.
    const rlim_t nBudget = rlim_t(limits.nMegabytes) * 1024u * 1024u;
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    const rlim_t nWanted = nInUse + nBudget;
    if (limit.rlim_max == RLIM_INFINITY || nWanted < limit.rlim_max)
        limit.rlim_max = nWanted;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_AS, &limit);
    QByteArray baOut;
    QString strError;
    char cKind = 'E';
    try {
        cKind = work(&baOut, &strError) ? 'S' : 'E';
        if (cKind == 'E')
            baOut = strError.toUtf8();
    } catch (const std::bad_alloc&) {
        _exit(kOutOfMemoryStatus);
    }
    const bool bWritten = writeAll(fdOut, &cKind, 1) && writeAll(fdOut, baOut.constData(), std::size_t(baOut.size()));
    _exit(bWritten ? 0 : 1);
}

// The peak address space of a running child, from /proc (0 when unknown).
rlim_t peakOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray baStatus = file.readAll();
    const int nAt = baStatus.indexOf("VmPeak:");
    if (nAt < 0)
        return 0;
    const int nEnd = baStatus.indexOf('\n', nAt);
    return rlim_t(baStatus.mid(nAt + 7, nEnd - nAt - 7).trimmed().split(' ').value(0).toULongLong()) * 1024u;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ELayoutEnd runIsolated(const std::function<bool(QByteArray* pOut, QString* pError)>& work, const SLayoutLimits& limits,
    QByteArray* pOut, QString* pText)
{
    Q_ASSERT(limits.dSeconds > 0 && limits.nMegabytes > 0);
    pOut->clear();
    pText->clear();
    int fdOut[2] = {-1, -1};
    int fdErr[2] = {-1, -1};
    const auto closeAll = [&]() {
        for (int* pFd : {&fdOut[0], &fdOut[1], &fdErr[0], &fdErr[1]})
            closeFd(*pFd);
    };
    if (::pipe2(fdOut, O_CLOEXEC) != 0 || ::pipe2(fdErr, O_CLOEXEC) != 0) {
        *pText = QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return ELayoutEnd::NotStarted;
    }
    const rlim_t nInUse = addressSpaceInUse();
    // Nothing buffered is written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    QElapsedTimer timer;
    timer.start();
    const pid_t nParent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        *pText = QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return ELayoutEnd::NotStarted;
    }
    if (pid == 0) {
        ::close(fdOut[0]);
        ::close(fdErr[0]);
        runChild(work, limits, fdOut[1], fdErr[1], nInUse, nParent);
    }
    closeFd(fdOut[1]);
    closeFd(fdErr[1]);

    const qint64 nLimitMs = qint64(std::ceil(limits.dSeconds * 1000.0));
    QByteArray baData;
    QByteArray baDiagnostic;
    bool bTimedOut = false;
    rlim_t nPeakSeen = 0; // looked at now and then: a signal may end it where it cannot tell
    qint64 nPeakAt = -1;
    char buffer[65536];
    while (fdOut[0] >= 0 || fdErr[0] >= 0) {
        const qint64 nLeft = nLimitMs - timer.elapsed();
        if (nLeft <= 0) {
            bTimedOut = true;
            break;
        }
        pollfd fds[2] = {{fdOut[0], POLLIN, 0}, {fdErr[0], POLLIN, 0}};
        const int nReady = ::poll(fds, 2, int(std::min<qint64>(nLeft, 20)));
        const int nPollError = errno; // before anything else can change it
        if (timer.elapsed() - nPeakAt >= 20) {
            nPeakSeen = std::max(nPeakSeen, peakOf(pid));
            nPeakAt = timer.elapsed();
        }
        // A signal (a timer of the host's, say) only interrupts the wait.
        if (nReady < 0 && nPollError != EINTR && nPollError != EAGAIN)
            break;
        if (nReady <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                closeFd(i == 0 ? fdOut[0] : fdErr[0]);
                continue;
            }
            if (i == 0)
                baData.append(buffer, int(n));
            else if (baDiagnostic.size() < kMaxDiagnostic)
                baDiagnostic.append(buffer, int(std::min<ssize_t>(n, kMaxDiagnostic - baDiagnostic.size())));
        }
    }
    closeFd(fdOut[0]);
    closeFd(fdErr[0]);

    // Reaped in any case; killed first when it ran out of time. A child that
    // has closed its pipes is exiting, but it gets no more than its time.
    int nStatus = 0;
    rusage usage{};
    while (!bTimedOut) {
        const pid_t nDone = ::wait4(pid, &nStatus, WNOHANG, &usage);
        if (nDone == pid)
            break;
        if (nDone < 0 && errno != EINTR) {
            bTimedOut = true; // cannot happen for our own child; kill to be sure
            break;
        }
        if (timer.elapsed() >= nLimitMs) {
            bTimedOut = true;
            break;
        }
        ::usleep(500);
    }
    if (bTimedOut) {
        ::kill(pid, SIGKILL);
        while (::wait4(pid, &nStatus, 0, &usage) < 0 && errno == EINTR) { }
        *pText = QString::number(limits.dSeconds);
        return ELayoutEnd::TimedOut;
    }

    // The peak the child reported, if a signal ended it, and what it said.
    const int nMark = baDiagnostic.indexOf(kPeakMark);
    const rlim_t nPeak =
        nMark < 0 ? nPeakSeen : rlim_t(baDiagnostic.mid(nMark + int(sizeof kPeakMark) - 1).toULongLong()) * 1024u;
    const QString strDiagnostic = QString::fromLocal8Bit(nMark < 0 ? baDiagnostic : baDiagnostic.left(nMark)).trimmed();
    const rlim_t nBudget = rlim_t(limits.nMegabytes) * 1024u * 1024u;
    // A thread's stack, or an array grown by half, that was refused.
    const rlim_t nMargin = std::min<rlim_t>(nBudget / 2, rlim_t(64) * 1024u * 1024u);
    const bool bMemory = (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == kOutOfMemoryStatus)
        || (WIFSIGNALED(nStatus) && nPeak + nMargin >= nInUse + nBudget)
        || strDiagnostic.contains(QLatin1String("out of memory"), Qt::CaseInsensitive)
        || strDiagnostic.contains(QLatin1String("Cannot allocate memory"))
        || strDiagnostic.contains(QLatin1String("failed to allocate")); // the sanitizers' words
    if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 && !baData.isEmpty()) {
        *pOut = baData.mid(1);
        if (baData.at(0) == 'S')
            return ELayoutEnd::Done;
        *pText = QString::fromUtf8(*pOut);
        pOut->clear();
        return ELayoutEnd::Refused;
    }
    if (bMemory) {
        *pText = QString::number(limits.nMegabytes);
        return ELayoutEnd::OutOfMemory;
    }
    // What ended it, and the first line the child said about it, if any.
    QString strWhat = WIFSIGNALED(nStatus) ? QString::fromLocal8Bit(::strsignal(WTERMSIG(nStatus)))
                                           : QStringLiteral("exit status %1").arg(WEXITSTATUS(nStatus));
    const QString strFirst = strDiagnostic.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!strFirst.isEmpty())
        strWhat += QStringLiteral(": ") + strFirst.left(200);
    *pText = strWhat;
    return ELayoutEnd::Crashed;
}
