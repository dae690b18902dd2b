// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_FILEIO_H
#define BLOCKORDER_TOOL_FILEIO_H

#include "files/InputRead.h"

#include <QByteArray>
#include <QString>

// The host's files, named by their bytes as the command line gave them, so
// that any name opens and a result goes exactly where it was asked to go.
// Every failure names the system's reason; a failed write leaves the old
// file as it was, or says where its old content is.

/**
 * @short Makes the process safe to write files from: fds 0, 1 and 2 opened
 * where they are closed (before anything else takes their numbers; a
 * closed output stream stays one that every write fails on), and every
 * ending signal made to remove a file being made (EndingSignals.h).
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
 * The name is opened as the shell's ">" opens it, the kernel following its
 * links; what happens then depends on what was opened:
 * - this run's standard output or error (by any name): written to it;
 * - nothing at the name: written aside and linked into place if still free;
 * - a FIFO, a device, a file the kernel makes up: written to it;
 * - a regular file, named itself, one link, whose identity a new file can
 *   take: written aside with all of it and renamed over it (Replace.h);
 * - any other regular file: written in place with a kept copy (InPlace.h).
 * The input, standard input included, has been read whole before any of
 * this, so a target that is the input is replaced, never appended to.
 * False with one line in @p pError: the file as it was, or the message
 * says what it holds and where its old content is.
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
