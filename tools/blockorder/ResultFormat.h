// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_RESULTFORMAT_H
#define BLOCKORDER_TOOL_RESULTFORMAT_H

#include "OrderResult.h"
#include "ToolDiagram.h"

#include <QByteArray>

// The three output formats of the tool; each returns UTF-8 text.

/** @short Rows by level, or the error entries and failing blocks; loops listed. */
QByteArray formatTable(const SToolDiagram& diagram, const SOrderResult& result);

/** @short The code that the JSON result gives a finding of @p eKind ("inputs-unwired", ...). */
const char* findingCode(SCheckFinding::EKind eKind);

/** @short The result as one JSON object. */
QByteArray formatJson(const SToolDiagram& diagram, const SOrderResult& result);

/** @short How formatDot() names the nodes: n0, n1, ... or by the blocks' ids. */
enum class EDotNames { Numbered, ById };

/**
 * @short A Graphviz graph: ranks by level, failing blocks red, wires that
 * the walk cuts dashed, the wires of an algebraic cycle in orange.
 */
QByteArray formatDot(const SToolDiagram& diagram, const SOrderResult& result, EDotNames eNames = EDotNames::Numbered);

/**
 * @short Diagrams with more blocks or wires than these are not drawn: the
 * layout's time grows fast with size (measured: a random acyclic diagram of
 * 500 blocks and 1,500 wires takes 2 s, one of 660 blocks and 1,980 wires 8 s).
 */
constexpr int kMaxPictureBlocks = 1000;
constexpr int kMaxPictureWires = 1500;

/**
 * @short The graph of formatDot() laid out and rendered as SVG by
 * Graphviz's library, in-process; each block's <title> is its id and its
 * group carries data-block-id. False with @p pError set past
 * kMaxPictureBlocks or kMaxPictureWires, or when Graphviz fails.
 */
bool formatSvg(const SToolDiagram& diagram, const SOrderResult& result, QByteArray* pSvg, QString* pError);

/**
 * @short One self-contained HTML page: the picture (when the diagram is
 * small enough), the table, the loops and the errors, with a search and a
 * panel that tells about the block clicked. No network access.
 */
QByteArray formatHtml(const SToolDiagram& diagram, const SOrderResult& result);

#endif // BLOCKORDER_TOOL_RESULTFORMAT_H
