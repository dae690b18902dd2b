// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_RUNNOTES_H
#define BLOCKORDER_TOOL_RUNNOTES_H

// What a run says beside its result, made once for every face (the
// program's lines on standard error, the JSON result, the Python module):
// the reader's warnings with their places, the warnings on the delay
// types, and the algebraic loops as warnings or as errors of the run.

#include "order/OrderResult.h"
#include "read/DiagramReader.h"

#include <QStringList>

#include <vector>

/** @short What a run says beside its result. */
struct SRunNotes
{
    /** @short The reader's warnings with their places, then the host's (no place). */
    std::vector<SReadNote> vecWarning;
    /** @short Errors of the run that are not the check's (--algebraic-loops error, --strict). */
    std::vector<SReadNote> vecError;
};

/** @short A note of the host's own, without a place. */
SReadNote hostNote(const QString& strText, const char* pCode, bool bError = false);

/**
 * @short The delaying types named that no block has (a typo, or a diagram
 * of another vocabulary); and, when @p bAdded is false, the default types
 * that the list given in their place leaves out although blocks have them.
 */
std::vector<SReadNote> delayTypeNotes(const SToolDiagram& diagram, const QStringList& listGiven, bool bAdded);

/**
 * @short In a diagram with output blocks, the other blocks that feed
 * nothing, as the library tells its roots (SOrderResult::vecRoot): most
 * likely a wire forgotten, since the walk then levels such a block as a
 * root. The first 20, and how many more.
 */
std::vector<SReadNote> feedsNothingNotes(const SToolDiagram& diagram, const SOrderResult& result);

/** @short One warning per priority that the data flow overrides, with the library's text. */
std::vector<SReadNote> priorityNotes(const SOrderResult& result);

/**
 * @short One note per algebraic loop of the walk: an error of the run when
 * @p bError, else a warning. None under the dataflow order, whose refusal
 * tells each such loop already.
 */
std::vector<SReadNote> algebraicNotes(const SToolDiagram& diagram, const SOrderResult& result, bool bError);

#endif // BLOCKORDER_TOOL_RUNNOTES_H
