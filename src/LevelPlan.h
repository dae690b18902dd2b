// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_LEVELPLAN_H
#define BLOCKORDER_LEVELPLAN_H

#include "WalkGraph.h"

#include <memory>
#include <vector>

class CBlock;

namespace blockorder {

class CTreeRecord;

/**
 * @short What the level pass needs of a diagram's structure, in arrays.
 *
 * It depends only on the nodes and wires, not on the blocks' state, so a
 * tree keeps it until its diagram changes and every check in between only
 * computes levels. Nodes are numbered in list order, blocks in the order of
 * their first node.
 *
 * A node is @e plain when nothing upstream of it, itself included, lies on a
 * cycle or belongs to a block with several nodes; plainOrder lists the plain
 * nodes with every node after all of its sources.
 */
struct SLevelPlan
{
    explicit SLevelPlan(const CTreeRecord& record,
                        CWalkGraph::ESummaries eSummaries = CWalkGraph::ESummaries::WhereCheaper,
                        SWalkLimits walkLimits = SWalkLimits());

    SWalkLimits limits;
    int nNodes = 0;
    int nBlocks = 0;
    std::vector<CBlock*> vecBlock;  // block -> the host's pointer
    std::vector<int> vecBlockOf;    // node -> block
    std::vector<int> vecNodeCount;  // block -> number of its nodes
    std::vector<int> vecInStart;    // node -> first of its sources in vecSrc
    std::vector<int> vecSrc;        // source nodes, input ports ascending
    std::vector<int> vecRoot;       // nodes whose block feeds nothing, list order
    std::vector<char> vecPlain;     // node -> plain
    std::vector<int> vecPlainOrder;
    // The walk's states and summaries; only when some node is not plain.
    std::unique_ptr<const CWalkGraph> pWalk;

private:
    void groupSources(const CTreeRecord& record);
    void sortByPort(const CTreeRecord& record);
    void findRoots(const CTreeRecord& record);
    void findPlain();
};

} // namespace blockorder

#endif // BLOCKORDER_LEVELPLAN_H
