// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_RESULTFORMAT_H
#define BLOCKORDER_TOOL_RESULTFORMAT_H

#include "OrderResult.h"
#include "ToolDiagram.h"

#include <QByteArray>

// The three output formats of the tool; each returns UTF-8 text.

/** @short Rows by level, or the error entries and failing blocks; loops listed. */
QByteArray formatTable(const SToolDiagram& diagram, const SOrderResult& result);

/** @short The result as one JSON object. */
QByteArray formatJson(const SToolDiagram& diagram, const SOrderResult& result);

/**
 * @short A Graphviz graph: ranks by level, failing blocks red, wires that
 * the walk cuts dashed, the wires of an algebraic cycle in orange.
 */
QByteArray formatDot(const SToolDiagram& diagram, const SOrderResult& result);

#endif // BLOCKORDER_TOOL_RESULTFORMAT_H
