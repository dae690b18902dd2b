// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_DIFFFORMAT_H
#define BLOCKORDER_TOOL_DIFFFORMAT_H

#include "order/OrderDiff.h"

#include <QByteArray>

// "blockorder diff OLD NEW" as a table or as JSON; each returns UTF-8 text.

/** @short One line per block added, removed or moved, each with what changed at it; then the count. */
QByteArray formatDiffTable(const SToolDiagram& oldDiagram, const SOrderResult& oldResult,
    const SToolDiagram& newDiagram, const SOrderResult& newResult, const SOrderDiff& diff);

/** @short The same as one JSON object. */
QByteArray formatDiffJson(const SToolDiagram& oldDiagram, const SOrderResult& oldResult, const SToolDiagram& newDiagram,
    const SOrderResult& newResult, const SOrderDiff& diff);

#endif // BLOCKORDER_TOOL_DIFFFORMAT_H
