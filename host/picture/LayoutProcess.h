// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_LAYOUTPROCESS_H
#define BLOCKORDER_TOOL_LAYOUTPROCESS_H

#include <QByteArray>
#include <QString>

#include <functional>

/**
 * @short How long and how much memory a picture's layout may take. The
 * layout library can corrupt its own heap or run for minutes, so it runs in
 * a child process under these limits.
 */
struct SLayoutLimits
{
    static constexpr double kDefaultSeconds = 5.0;
    static constexpr int kDefaultMegabytes = 1024;

    /**
     * @short Wall-clock time from the start of the child to its last byte,
     * counted only while the caller runs: a pause of the caller (SIGSTOP,
     * Ctrl-Z, a suspended machine) is not the layout's time. The child's own
     * CPU time is bounded besides (RLIMIT_CPU, a little above this).
     */
    double dSeconds = kDefaultSeconds;
    /**
     * @short Address space the child may take beyond what it starts with,
     * never above a limit the process has already (ulimit -v).
     */
    int nMegabytes = kDefaultMegabytes;
    /**
     * @short Lay out a picture whatever its predicted cost (LayoutCost.h);
     * the time and memory limits hold all the same.
     */
    bool bAnyCost = false;
};

/** @short How a run in the child ended. */
enum class ELayoutEnd {
    Done, // the work's output came back
    Refused, // the work said why it could not (its text in the error)
    TimedOut, // stopped at the time limit
    OutOfMemory, // stopped by the memory limit (its megabytes in the text)
    OutOfProcessMemory, // stopped by the limit the process had before (RLIMIT_AS, in MB in the text)
    Crashed, // ended by a signal or an unexpected exit
    NotStarted // no child process could be made
};

/**
 * @short Runs @p work in a forked child under @p limits and hands back what
 * it wrote. The work returns true with its output, or false with a reason;
 * both come back through a pipe. The child is always reaped (killed first
 * when the time is up) and nothing is written to disk. @p pText holds the
 * output on Done, the work's reason on Refused, and a few words on what
 * happened otherwise (the signal's name, for one).
 *
 * A parent may hand the caller SIGCHLD ignored, where the kernel would reap
 * the child before its end could be seen: while any child of this call
 * runs, SIGCHLD is at its default (and put back after), so a host's other
 * children that end meanwhile wait to be reaped by it. A child reaped by
 * someone else all the same is told as such, never as a time-out.
 */
ELayoutEnd runIsolated(const std::function<bool(QByteArray* pOut, QString* pError)>& work, const SLayoutLimits& limits,
    QByteArray* pOut, QString* pText);

#endif // BLOCKORDER_TOOL_LAYOUTPROCESS_H
