// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_FILEIO_H
#define BLOCKORDER_TOOL_FILEIO_H

#include <QByteArray>
#include <QString>

// The host's files, named by their bytes as the command line gave them, so
// that any name opens and a result goes exactly where it was asked to go.
// Every failure names the system's reason.

/** @short The largest input the reader takes, counted on the bytes actually read. */
constexpr qint64 kMaxInput = qint64(1) << 30;

/**
 * @short Reads @p baPath ("-": standard input) whole, in pieces, and stops
 * once past kMaxInput, whatever size the file claims.
 */
bool readInput(const QByteArray& baPath, QByteArray* pData, QString* pError);

/**
 * @short Writes @p baData to @p baPath ("-": standard output).
 *
 * A target that is no regular file once its links are resolved (a FIFO, a
 * device), or that is one of this process's standard streams (a link to
 * /dev/stdout with the shell appending to a log), is written in place and
 * never replaced. A regular file is written aside and renamed over the old
 * one only after every byte reached the disk, keeping the old file's mode
 * and, where the process may set them, its owner and group; on any failure
 * the old file stays as it was.
 */
bool writeOutput(const QByteArray& baPath, const QByteArray& baData, QString* pError);

/** @short Writes @p baData to standard output and flushes it; false with the reason on failure. */
bool writeStandardOutput(const QByteArray& baData, QString* pError);

/** @short A file name for messages: its bytes in the local 8-bit encoding. */
QString displayName(const QByteArray& baPath);

#endif // BLOCKORDER_TOOL_FILEIO_H
