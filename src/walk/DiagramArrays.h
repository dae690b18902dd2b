// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_DIAGRAMARRAYS_H
#define BLOCKORDER_DIAGRAMARRAYS_H

#include <vector>

class CBlock;

namespace blockorder {

/**
 * @short A diagram's structure in flat arrays, as the level pass reads it:
 * sources in input-port order, roots, and which nodes are plain.
 *
 * Nodes are numbered in list order, blocks in the order of their first node.
 * A node is @e plain when nothing upstream of it, itself included, lies on a
 * cycle or belongs to a block with several nodes; vecPlainOrder lists the
 * plain nodes with every node after all of its sources. SLevelPlan fills
 * these from a tree's record (LevelPlan.cpp explains how).
 */
struct SDiagramArrays
{
    int nNodes = 0;
    int nBlocks = 0;
    std::vector<CBlock*> vecBlock; // block -> the host's pointer
    std::vector<int> vecBlockOf; // node -> block
    std::vector<int> vecNodeCount; // block -> number of its nodes
    std::vector<int> vecInStart; // node -> first of its sources in vecSrc
    std::vector<int> vecSrc; // source nodes, input ports ascending
    std::vector<int> vecRoot; // nodes whose block feeds nothing, list order
    std::vector<char> vecPlain; // node -> plain
    std::vector<int> vecPlainOrder;
};

} // namespace blockorder

#endif // BLOCKORDER_DIAGRAMARRAYS_H
