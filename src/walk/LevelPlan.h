// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_LEVELPLAN_H
#define BLOCKORDER_LEVELPLAN_H

#include "walk/DiagramArrays.h"
#include "walk/WalkBudget.h"
#include "walk/WalkGraph.h"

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
 * tree keeps it until its diagram changes, and the levels a pass found on
 * it with it (CTreeState::knownLevels()).
 */
struct SLevelPlan : SDiagramArrays
{
    explicit SLevelPlan(const CTreeRecord& record,
        CWalkGraph::ESummaries eSummaries = CWalkGraph::ESummaries::WhereCheaper,
        SWalkLimits walkLimits = SWalkLimits());

    /**
     * @short Takes in what @p record gained since this plan was made from
     * it, when that is the common edit: new blocks of one node each, and
     * wires into them from plain nodes or from new nodes before them. Such
     * a node is plain, its sources are, and a plain source that fed nothing
     * stops being a root; the walk graph, which only ever looks at the
     * nodes that are not plain, stays as it is. Costs what was added, plus
     * a move of the roots after the first root that stopped being one.
     * @return false, nothing changed, when the record changed otherwise
     *         (the caller makes the plan again); may throw, then nothing
     *         changed either.
     */
    bool appendNodes(const CTreeRecord& record);

    // Wires of the record taken in so far; those after it are new.
    std::size_t nWires = 0;
    SWalkLimits limits;
    // The walk's states and summaries; only when some node is not plain.
    std::unique_ptr<const CWalkGraph> pWalk;
    // The work that making them took, where each check's walk starts counting.
    std::int64_t nWalkWork = 0;

private:
    void makeWalk(CWalkGraph::ESummaries eSummaries);
    void groupSources(const CTreeRecord& record);
    void sortByPort(const CTreeRecord& record);
    void findRoots(const CTreeRecord& record);
    void findPlain();
};

} // namespace blockorder

#endif // BLOCKORDER_LEVELPLAN_H
