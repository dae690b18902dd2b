// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_SEQUENCETEXT_H
#define BLOCKORDER_TOOL_SEQUENCETEXT_H

// The sequence as people read it: the summary of the stages, why a block
// stands at its level, a schedule for several cores, and the priorities the
// data flow overrides. Ids written out and isolated, as in LoopText.h.

#include "order/OrderResult.h"

#include <QString>
#include <QStringList>

/** @short "levels 5, widths 3 3 2 2 2, critical path 5 (A to E), 2.40 blocks per level"; empty without stages. */
QString summaryLine(const SToolDiagram& diagram, const SOrderResult& result);

/**
 * @short Why @p nBlock stands at its level: the first line names it and its
 * level, then one line per wire of the chain from a block of level 1.
 */
QStringList explainLines(const SToolDiagram& diagram, const SOrderResult& result, int nBlock);

/** @short Each core's blocks in order, then the length against the lower bound. */
QStringList scheduleLines(const SToolDiagram& diagram, const SOrderResult& result);

/** @short One line per overridden priority: the library's text. */
QStringList warningLines(const SOrderResult& result);

#endif // BLOCKORDER_TOOL_SEQUENCETEXT_H
