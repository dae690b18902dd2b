// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_DATAFLOWLOOPS_H
#define BLOCKORDER_DATAFLOWLOOPS_H

#include "TreeFindings.h"

#include <QVector>

namespace blockorder {

class CDelayedInputs;
class CTreeRecord;

/**
 * @short The feedback loops as the dataflow order sees them: groups of
 * blocks (a block's nodes taken as one) that reach each other along any
 * wires, each with a shortest cycle through its first block, whether a
 * cycle of constraining wires remains in it and a shortest one, and its
 * wires into inputs that do not feed through (where the order breaks it).
 */
QVector<SFeedbackLoop> describeDataflowLoops(const CTreeRecord& record, const CDelayedInputs& delays);

} // namespace blockorder

#endif // BLOCKORDER_DATAFLOWLOOPS_H
