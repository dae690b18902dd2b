// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_LEVELPLAN_H
#define BLOCKORDER_LEVELPLAN_H

#include "DiagramArrays.h"
#include "WalkGraph.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBlock;

namespace blockorder {

class CTreeRecord;

/**
 * @short What the level pass needs of a diagram: its arrays and, where
 * some node is not plain, the walk graph over the others.
 *
 * It depends only on the nodes and wires, not on the blocks' state, so a
 * tree keeps it until its diagram changes and every check in between only
 * computes levels.
 */
struct SLevelPlan : SDiagramArrays
{
    explicit SLevelPlan(const CTreeRecord& record,
                        CWalkGraph::ESummaries eSummaries = CWalkGraph::ESummaries::WhereCheaper,
                        SWalkLimits walkLimits = SWalkLimits());

    /**
     * @short Takes in the nodes that @p record has beyond this plan's, when
     * each is the only node of a new block and no wire came since: such a
     * node is a plain root, and the walk graph, which only ever looks at
     * the nodes that are not plain, stays as it is.
     * @return false, nothing changed, when the record changed otherwise;
     *         may throw, then nothing changed either.
     */
    bool appendLoneNodes(const CTreeRecord& record);

    SWalkLimits limits;
    // The walk's states and summaries; only when some node is not plain.
    std::unique_ptr<const CWalkGraph> pWalk;
    // The work that making them took, where each check's walk starts counting.
    std::int64_t nWalkWork = 0;

private:
    void groupSources(const CTreeRecord& record);
    void sortByPort(const CTreeRecord& record);
    void findRoots(const CTreeRecord& record);
    void findPlain();
};

} // namespace blockorder

#endif // BLOCKORDER_LEVELPLAN_H
