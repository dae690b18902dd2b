// SPDX-License-Identifier: BSD-3-Clause
// Ending signals and the file they remove (EndingSignals.h). The handler
// only reads what was set with the signals blocked, and calls only
// async-signal-safe functions.
#include "files/EndingSignals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace blockorder {

namespace {

// Set only with the ending signals blocked, read by their handler.
volatile std::sig_atomic_t s_nFileDir = -1;
char s_acFileName[256];

// The fixed ones; the real-time signals are added where the set is made.
constexpr int kEnding[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU,
    SIGPOLL, SIGPWR, SIGSTKFLT, SIGSYS, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTRAP};

sigset_t endingSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int nSignal : kEnding)
        sigaddset(&set, nSignal);
    for (int nSignal = SIGRTMIN; nSignal <= SIGRTMAX; ++nSignal)
        sigaddset(&set, nSignal);
    return set;
}

extern "C" void removeFileAndEnd(int nSignal)
{
    const int nSaved = errno;
    if (s_nFileDir >= 0)
        ::unlinkat(s_nFileDir, s_acFileName, 0);
    errno = nSaved;
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal); // delivered as the handler returns, unblocked
}

} // namespace

void handleEndingSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const sigset_t set = endingSet();
    for (int nSignal = 1; nSignal <= SIGRTMAX; ++nSignal) {
        if (sigismember(&set, nSignal) != 1)
            continue;
        struct sigaction old;
        if (::sigaction(nSignal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = removeFileAndEnd;
        action.sa_mask = set; // one handler at a time
        ::sigaction(nSignal, &action, nullptr);
    }
}

CEndingSignalsBlocked::CEndingSignalsBlocked()
{
    const sigset_t set = endingSet();
    sigprocmask(SIG_BLOCK, &set, &m_setOld);
}

CEndingSignalsBlocked::~CEndingSignalsBlocked()
{
    sigprocmask(SIG_SETMASK, &m_setOld, nullptr);
}

int CRemovableFile::create(const QByteArray& baName)
{
    Q_ASSERT(!m_bOwned);
    if (std::size_t(baName.size()) >= sizeof s_acFileName) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const CEndingSignalsBlocked blocked;
    const int nFd = ::openat(m_nDir, baName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nFd >= 0) {
        std::memcpy(s_acFileName, baName.constData(), std::size_t(baName.size()) + 1);
        s_nFileDir = m_nDir;
        m_baName = baName;
        m_bOwned = true;
    }
    return nFd;
}

QByteArray freshName(const char* pPrefix)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static unsigned long long s_nSeed = static_cast<unsigned long long>(::getpid()) * 0x9e3779b97f4a7c15ull;
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    s_nSeed ^= static_cast<unsigned long long>(now.tv_nsec) + (s_nSeed << 6) + (s_nSeed >> 2);
    QByteArray baName(pPrefix);
    unsigned long long n = s_nSeed;
    for (int i = 0; i < 8; ++i, n /= 36)
        baName += kDigits[n % 36];
    return baName;
}

int CRemovableFile::createFresh(const char* pPrefix)
{
    for (int nTry = 0; nTry < 100; ++nTry) {
        const int nFd = create(freshName(pPrefix));
        if (nFd >= 0 || errno != EEXIST)
            return nFd;
    }
    return -1;
}

void CRemovableFile::adopt(const QByteArray& baName)
{
    Q_ASSERT(!m_bOwned && std::size_t(baName.size()) < sizeof s_acFileName);
    std::memcpy(s_acFileName, baName.constData(), std::size_t(baName.size()) + 1);
    s_nFileDir = m_nDir;
    m_baName = baName;
    m_bOwned = true;
}

void CRemovableFile::release()
{
    if (!m_bOwned)
        return;
    const CEndingSignalsBlocked blocked;
    s_nFileDir = -1;
    m_bOwned = false;
}

void CRemovableFile::drop()
{
    if (!m_bOwned)
        return;
    const CEndingSignalsBlocked blocked;
    ::unlinkat(m_nDir, m_baName.constData(), 0);
    s_nFileDir = -1;
    m_bOwned = false;
}

} // namespace blockorder
