// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_RESULTFORMAT_H
#define BLOCKORDER_TOOL_RESULTFORMAT_H

#include "order/OrderResult.h"
#include "order/RunNotes.h"
#include "picture/LayoutProcess.h"
#include "read/DiagramReader.h"
#include "read/ToolDiagram.h"

#include <QByteArray>
#include <QJsonObject>

#include <vector>

class COutputStream;

// The output formats of the tool; each returns UTF-8 text.

/** @short Rows by level, or the error entries and failing blocks; loops listed. */
QByteArray formatTable(const SToolDiagram& diagram, const SOrderResult& result);

/** @short The code that the JSON result gives a finding of @p eKind ("inputs-unwired", ...). */
const char* findingCode(SCheckFinding::EKind eKind);

/** @short Wire @p w as the JSON result names it: "from", "outPort", "to", "inPort". */
QJsonObject wireObject(const SToolDiagram& diagram, int w);

/** @short The result as one JSON object; "ok" is true exactly when the run succeeds. */
QByteArray formatJsonRun(const SToolDiagram& diagram, const SOrderResult& result, const SRunNotes& notes);
/** @short The result of a run without run notes (the Python module's). */
QByteArray formatJson(const SToolDiagram& diagram, const SOrderResult& result);
/** @short formatJsonRun() in pieces as it is made: the "levels" of a million blocks are never held whole. */
void writeJsonRun(const SToolDiagram& diagram, const SOrderResult& result, const SRunNotes& notes, COutputStream& out);
/**
 * @short A run that has no diagram as one JSON object: at @p pStage "read"
 * the file unreadable or refused by the reader, at "options" the command
 * line refused.
 */
QByteArray formatJsonUnread(const std::vector<SReadNote>& vecNote, const char* pStage);

/**
 * @short A Graphviz graph: ranks by level, failing blocks red, wires that
 * the walk cuts dashed, the wires of an algebraic cycle in orange.
 */
QByteArray formatDot(const SToolDiagram& diagram, const SOrderResult& result);
/** @short formatDot() written to @p out as it is made. */
void writeDot(const SToolDiagram& diagram, const SOrderResult& result, COutputStream& out);

/**
 * @short The graph of formatDot() laid out and rendered as SVG by
 * Graphviz's library in a child process under @p limits; each block's
 * <title> is its id and its group carries data-block-id. False with
 * @p pError set (one line) past the layout cost's limit (LayoutCost.h), when
 * Graphviz fails, crashes or runs out of time or memory.
 */
bool formatSvg(const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, QByteArray* pSvg,
    QString* pError);

/**
 * @short One self-contained HTML page: the picture (when the diagram is
 * small enough), the table, the loops and the errors, with a search and a
 * panel that tells about the block clicked. No network access.
 * @param strSource the diagram's file as the heading and title name it, written
 * out (WrittenOut.h); empty for none.
 */
QByteArray formatHtml(const SToolDiagram& diagram, const SOrderResult& result,
    const SLayoutLimits& limits = SLayoutLimits(), const QString& strSource = QString());
/** @short formatHtml() written to @p out as it is made. */
void writeHtml(const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, COutputStream& out,
    const QString& strSource = QString());

#endif // BLOCKORDER_TOOL_RESULTFORMAT_H
