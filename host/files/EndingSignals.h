// SPDX-License-Identifier: BSD-3-Clause
// The signals that end the process, and the one file that they remove on
// the way out: a temporary being written, or the kept copy of a file before
// anything of that file is written over.
#ifndef BLOCKORDER_HOST_ENDINGSIGNALS_H
#define BLOCKORDER_HOST_ENDINGSIGNALS_H

#include <QByteArray>

#include <csignal>

namespace blockorder {

/**
 * @short Makes every catchable signal whose default ends the process
 * (HUP, INT, QUIT, TERM, ALRM, USR1, USR2, PROF, VTALRM, XCPU, POLL, PWR,
 * STKFLT, SYS, the real-time ones, and the faults ABRT, BUS, FPE, ILL, SEGV,
 * TRAP) remove the registered file first and then end the process as it
 * would have. A signal that is not at its default (ignored, as nohup
 * leaves it, or handled by a sanitizer) is left as it is. SIGPIPE and
 * SIGXFSZ are ignored: a write they would stop fails and is reported.
 */
void handleEndingSignals();

/** @short @p pPrefix and eight letters or digits, different on each call. */
QByteArray freshName(const char* pPrefix);

/** @short Blocks the ending signals for its lifetime (and restores the mask). */
class CEndingSignalsBlocked
{
public:
    CEndingSignalsBlocked();
    ~CEndingSignalsBlocked();
    CEndingSignalsBlocked(const CEndingSignalsBlocked&) = delete;
    CEndingSignalsBlocked& operator=(const CEndingSignalsBlocked&) = delete;

private:
    sigset_t m_setOld;
};

/**
 * @short A file this process made in @p nDir, removed by an ending signal
 * until release(), and by drop() or the destructor. One at a time.
 */
class CRemovableFile
{
public:
    explicit CRemovableFile(int nDir)
        : m_nDir(nDir)
    { }
    ~CRemovableFile() { drop(); }
    CRemovableFile(const CRemovableFile&) = delete;
    CRemovableFile& operator=(const CRemovableFile&) = delete;

    /** @short Makes the file @p baName (O_EXCL, mode 0600, read and write); the descriptor, or -1 with errno. */
    int create(const QByteArray& baName);
    /**
     * @short Makes a file under a fresh name @p pPrefix followed by eight
     * letters or digits; -1 with errno (EEXIST only after 100 tries).
     */
    int createFresh(const char* pPrefix);
    /**
     * @short Takes on the file @p baName that this process has just made in
     * the directory (under the ending signals, blocked by the caller).
     */
    void adopt(const QByteArray& baName);
    const QByteArray& name() const { return m_baName; }
    int dir() const { return m_nDir; }
    /** @short The file stays where it is: a signal no longer removes it. */
    void release();
    /** @short Removes the file now, unless released. */
    void drop();

private:
    int m_nDir;
    QByteArray m_baName;
    bool m_bOwned = false;
};

} // namespace blockorder

#endif // BLOCKORDER_HOST_ENDINGSIGNALS_H
