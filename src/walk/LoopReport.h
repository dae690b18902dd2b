// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_LOOPREPORT_H
#define BLOCKORDER_LOOPREPORT_H

#include "TreeFindings.h"

#include <QVector>

namespace blockorder {

class CDelayedInputs;
class CTreeRecord;
struct SLevelPlan;

/**
 * @short The feedback loops of a plan, told from what its walk graph holds:
 * the groups that CWalkGraph found, where the walk's states first enter
 * each, the wires that its states do not follow, and a shortest cycle
 * through the entry found by a breadth-first search inside the group.
 *
 * Each loop is also told algebraic or not under @p delays, with a
 * shortest cycle of constraining wires (GraphSearch.h), and, when
 * @p bLevelled, its late wires: those whose source's level, as its block
 * holds it, is not below its target's.
 *
 * @param record the record that @p plan was made from, for the ports of
 *        the wires.
 * @param bLevelled whether the blocks hold the walk's levels of @p plan.
 */
QVector<SFeedbackLoop> describeLoops(
    const SLevelPlan& plan, const CTreeRecord& record, const CDelayedInputs& delays, bool bLevelled);

} // namespace blockorder

#endif // BLOCKORDER_LOOPREPORT_H
