// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_LOOPREPORT_H
#define BLOCKORDER_LOOPREPORT_H

#include "TreeFindings.h"

#include <QVector>

namespace blockorder {

class CTreeRecord;
struct SLevelPlan;

/**
 * @short The feedback loops of a plan, told from what its walk graph holds:
 * the groups that CWalkGraph found, where the walk's states first enter
 * each, the wires that its states do not follow, and a shortest cycle
 * through the entry found by a breadth-first search inside the group.
 *
 * @param record the record that @p plan was made from, for the ports of
 *        the wires (its nodes' input maps).
 */
QVector<SFeedbackLoop> describeLoops(const SLevelPlan& plan, const CTreeRecord& record);

} // namespace blockorder

#endif // BLOCKORDER_LOOPREPORT_H
