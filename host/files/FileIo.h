// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_FILEIO_H
#define BLOCKORDER_TOOL_FILEIO_H

#include "files/InputRead.h"

#include <QByteArray>
#include <QString>

// The host's files, named by their bytes as the command line gave them, so
// that any name opens and a result goes exactly where it was asked to go.
// Every failure names the system's reason; a failed write leaves the old
// file as it was.

/**
 * @short Makes the process safe to write files from: fds 0, 1 and 2 opened
 * on /dev/null where they are closed (before anything else takes their
 * numbers), SIGPIPE and SIGXFSZ ignored (a failed write is reported, exit
 * 2), and SIGINT, SIGTERM and SIGHUP made to remove a temporary file that
 * is being written before they end the process as they would have.
 */
void prepareProcess();

/**
 * @short Reads @p baPath ("-": standard input) whole, in pieces, and stops
 * once past kMaxInput, whatever size the file claims.
 */
bool readInput(const QByteArray& baPath, QByteArray* pData, QString* pError);

/**
 * @short Writes @p baData to @p baPath ("-": standard output).
 *
 * Links are followed to the file they name; a dangling link creates its
 * target. What happens then depends on the target:
 * - no file yet: written aside and renamed into place;
 * - no regular file (a FIFO, a device) or this process's standard output or
 *   error: written in place, appending as the shell does;
 * - a regular file that the process could not open for writing: refused;
 * - a regular file whose name, owner, group, mode, ACLs and extended
 *   attributes a new file can all take: written aside with all of them,
 *   synced, renamed over the old one, and the directory synced;
 * - any other regular file (more than one hard link, attributes that cannot
 *   be copied, a directory that refuses the rename, a name too long for the
 *   temporary): its room reserved, then truncated and written in place,
 *   the old content put back if the new one cannot be written whole.
 * The input, standard input included, has been read whole before any of
 * this, so a target that is the input is replaced, never appended to.
 */
bool writeOutput(const QByteArray& baPath, const QByteArray& baData, QString* pError);

/** @short Writes @p baData to standard output and flushes it; false with the reason on failure. */
bool writeStandardOutput(const QByteArray& baData, QString* pError);

/**
 * @short A file name for messages, one-to-one with its bytes: UTF-8 as
 * text, and each byte that is not UTF-8 as the lone half U+DC80-U+DCFF
 * (no text read from a file has one), which the written-out form of
 * messages shows as \udcHH.
 */
QString displayName(const QByteArray& baPath);

#endif // BLOCKORDER_TOOL_FILEIO_H
