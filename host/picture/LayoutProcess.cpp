// SPDX-License-Identifier: BSD-3-Clause
// A picture's layout in a child process: Graphviz's dot layout can corrupt
// its own heap on some graphs and can run for minutes on others, and neither
// may take the tool down. The child gets an address-space limit, the parent
// a wall-clock one; the result comes back through a pipe, so no file is
// written, and the child is reaped whatever happens.
//
// The child's answer is framed (a kind byte, its length, its bytes), so a
// whole answer is known as such even when its exit status cannot be had.
// The time limit counts the parent's own waiting in short steps, so a pause
// of the whole process (SIGSTOP) is not counted against the layout.
#include "picture/LayoutProcess.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
// The answer's frame: its kind ('S' output, 'E' reason) and its length.
constexpr int kHeader = 1 + int(sizeof(std::uint64_t));
// The longest step of the parent's waiting that counts as the layout's
// time; a longer one was a pause of the parent (its steps are 20 ms).
constexpr qint64 kMaxStepMs = 250;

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
    int fdOut, int fdErr, rlim_t nAddressLimit, pid_t nParent)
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
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = std::min(limit.rlim_cur, nAddressLimit);
    limit.rlim_max = std::min(limit.rlim_max, nAddressLimit);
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
    char header[kHeader] = {cKind};
    const std::uint64_t nSize = std::uint64_t(baOut.size());
    std::memcpy(header + 1, &nSize, sizeof nSize);
    const bool bWritten = writeAll(fdOut, header, kHeader) && writeAll(fdOut, baOut.constData(), std::size_t(nSize));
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

// SIGCHLD at its default while any layout child runs, where the process had
// it ignored (or SA_NOCLDWAIT): the kernel would otherwise reap the child at
// its end and take its exit status along. Counted, as calls may overlap on
// several threads; the last one puts the old action back.
class CChildSignal
{
public:
    CChildSignal()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        if (s_nUsers++ > 0)
            return;
        struct sigaction current
        { };
        ::sigaction(SIGCHLD, nullptr, &current);
        s_bChanged = current.sa_handler == SIG_IGN || (current.sa_flags & SA_NOCLDWAIT) != 0;
        if (!s_bChanged)
            return;
        s_saved = current;
        struct sigaction plain
        { };
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        ::sigaction(SIGCHLD, &plain, nullptr);
    }
    ~CChildSignal()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        if (--s_nUsers == 0 && s_bChanged)
            ::sigaction(SIGCHLD, &s_saved, nullptr);
    }
    CChildSignal(const CChildSignal&) = delete;
    CChildSignal& operator=(const CChildSignal&) = delete;

private:
    static std::mutex& mutex()
    {
        static std::mutex s_mutex;
        return s_mutex;
    }
    static inline int s_nUsers = 0;
    static inline bool s_bChanged = false;
    static inline struct sigaction s_saved
    { };
};

// The wall-clock time the caller has spent waiting, in steps of at most
// kMaxStepMs: the time of a pause of the whole process is left out.
class CRunningClock
{
public:
    CRunningClock() { m_timer.start(); }
    qint64 elapsed()
    {
        const qint64 nNow = m_timer.elapsed();
        m_nCounted += std::min(nNow - m_nLast, kMaxStepMs);
        m_nLast = nNow;
        return m_nCounted;
    }

private:
    QElapsedTimer m_timer;
    qint64 m_nLast = 0;
    qint64 m_nCounted = 0;
};

// What the answer's frame holds: a whole answer's kind, or 0.
char wholeAnswer(const QByteArray& baData)
{
    if (baData.size() < kHeader)
        return 0;
    std::uint64_t nSize = 0;
    std::memcpy(&nSize, baData.constData() + 1, sizeof nSize);
    return nSize == std::uint64_t(baData.size() - kHeader) ? baData.at(0) : 0;
}

// What the child sent while it ran, and whether it ran out of time first.
struct SChildOutput
{
    QByteArray baData;
    QByteArray baDiagnostic;
    bool bTimedOut = false;
    rlim_t nPeakSeen = 0; // looked at now and then: a signal may end it where it cannot tell
};

SChildOutput readChild(pid_t pid, int (&fdOut)[2], int (&fdErr)[2], qint64 nLimitMs, CRunningClock& clock)
{
    SChildOutput out;
    qint64 nPeakAt = -1;
    char buffer[65536];
    while (fdOut[0] >= 0 || fdErr[0] >= 0) {
        const qint64 nLeft = nLimitMs - clock.elapsed();
        if (nLeft <= 0) {
            out.bTimedOut = true;
            break;
        }
        pollfd fds[2] = {{fdOut[0], POLLIN, 0}, {fdErr[0], POLLIN, 0}};
        const int nReady = ::poll(fds, 2, int(std::min<qint64>(nLeft, 20)));
        const int nPollError = errno; // before anything else can change it
        if (clock.elapsed() - nPeakAt >= 20) {
            out.nPeakSeen = std::max(out.nPeakSeen, peakOf(pid));
            nPeakAt = clock.elapsed();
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
                out.baData.append(buffer, int(n));
            else if (out.baDiagnostic.size() < kMaxDiagnostic)
                out.baDiagnostic.append(buffer, int(std::min<ssize_t>(n, kMaxDiagnostic - out.baDiagnostic.size())));
        }
    }
    closeFd(fdOut[0]);
    closeFd(fdErr[0]);
    return out;
}

// Whether the child ended within its time: reaped in any case, by us, or
// (*pReaped false) by someone else.
bool reapChild(pid_t pid, qint64 nLimitMs, CRunningClock& clock, int* pStatus, bool* pReaped)
{
    // Reaped in any case; killed first when it ran out of time. A child that
    // has closed its pipes is exiting, but it gets no more than its time. A
    // child that someone else reaped (ECHILD) has ended: its answer is
    // whatever whole answer it sent.
    rusage usage{};
    for (;;) {
        const pid_t nDone = ::wait4(pid, pStatus, WNOHANG, &usage);
        if (nDone == pid)
            return true;
        if (nDone < 0 && errno == ECHILD) {
            *pReaped = false;
            return true;
        }
        if (nDone < 0 && errno != EINTR)
            return false; // cannot happen for our own child; kill to be sure
        if (clock.elapsed() >= nLimitMs)
            return false;
        ::usleep(500);
    }
}

// How the child ended: its answer, or why it gave none.
ELayoutEnd tellEnd(const SChildOutput& out, int nStatus, bool bReaped, rlim_t nBudget, rlim_t nAddressLimit,
    bool bOwnLimit, const SLayoutLimits& limits, QByteArray* pOut, QString* pText)
{
    const char cAnswer = wholeAnswer(out.baData);
    if (cAnswer != 0 && (!bReaped || (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0))) {
        *pOut = out.baData.mid(kHeader);
        if (cAnswer == 'S')
            return ELayoutEnd::Done;
        *pText = QString::fromUtf8(*pOut);
        pOut->clear();
        return ELayoutEnd::Refused;
    }
    if (!bReaped) {
        *pText = QStringLiteral("its end was taken by another waiter of the process, before it answered");
        return ELayoutEnd::Crashed;
    }

    // The peak the child reported, if a signal ended it, and what it said.
    const int nMark = out.baDiagnostic.indexOf(kPeakMark);
    const rlim_t nPeak = std::max(out.nPeakSeen,
        nMark < 0 ? 0 : rlim_t(out.baDiagnostic.mid(nMark + int(sizeof kPeakMark) - 1).toULongLong()) * 1024u);
    const QString strDiagnostic =
        QString::fromLocal8Bit(nMark < 0 ? out.baDiagnostic : out.baDiagnostic.left(nMark)).trimmed();
    // A thread's stack, or an array grown by half, that was refused: an
    // abnormal end that near the limit is the limit's doing, whatever the
    // child made of the failed allocation (a signal, exit(1), an abort).
    const rlim_t nMargin = std::min<rlim_t>(nBudget / 2, rlim_t(64) * 1024u * 1024u);
    const bool bMemory = (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == kOutOfMemoryStatus)
        || nPeak + nMargin >= nAddressLimit
        || strDiagnostic.contains(QLatin1String("out of memory"), Qt::CaseInsensitive)
        || strDiagnostic.contains(QLatin1String("Cannot allocate memory"))
        || strDiagnostic.contains(QLatin1String("allocation failure")) // Graphviz's words
        || strDiagnostic.contains(QLatin1String("failed to allocate")); // the sanitizers' words
    if (bMemory) {
        *pText = QString::number(bOwnLimit ? qulonglong(nAddressLimit >> 20) : qulonglong(limits.nMegabytes));
        return bOwnLimit ? ELayoutEnd::OutOfProcessMemory : ELayoutEnd::OutOfMemory;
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
    // The child's address space: what it starts with and its budget, or the
    // process's own limit where that is lower (then named in the message).
    const rlim_t nBudget = rlim_t(limits.nMegabytes) * 1024u * 1024u;
    const rlim_t nWanted = addressSpaceInUse() + nBudget;
    rlimit own{};
    ::getrlimit(RLIMIT_AS, &own);
    const bool bOwnLimit = own.rlim_cur != RLIM_INFINITY && own.rlim_cur < nWanted;
    const rlim_t nAddressLimit = bOwnLimit ? own.rlim_cur : nWanted;
    // Nothing buffered is written twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const CChildSignal childSignal;
    CRunningClock clock;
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
        runChild(work, limits, fdOut[1], fdErr[1], nAddressLimit, nParent);
    }
    closeFd(fdOut[1]);
    closeFd(fdErr[1]);

    const qint64 nLimitMs = qint64(std::ceil(limits.dSeconds * 1000.0));
    const SChildOutput out = readChild(pid, fdOut, fdErr, nLimitMs, clock);
    int nStatus = 0;
    bool bReaped = true;
    if (out.bTimedOut || !reapChild(pid, nLimitMs, clock, &nStatus, &bReaped)) {
        rusage usage{};
        ::kill(pid, SIGKILL);
        while (::wait4(pid, &nStatus, 0, &usage) < 0 && errno == EINTR) { }
        *pText = QString::number(limits.dSeconds);
        return ELayoutEnd::TimedOut;
    }
    return tellEnd(out, nStatus, bReaped, nBudget, nAddressLimit, bOwnLimit, limits, pOut, pText);
}
