// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_FEEDBACKLOOPS_H
#define BLOCKORDER_TOOL_FEEDBACKLOOPS_H

#include "ToolDiagram.h"

#include <set>
#include <utility>
#include <vector>

/**
 * @short The feedback loops of a diagram: its strongly connected groups of
 * blocks (a block wired to itself counts), found by Tarjan's algorithm
 * without recursion.
 */
class CFeedbackLoops
{
public:
    explicit CFeedbackLoops(const SToolDiagram& diagram);

    /** @short Each loop's blocks in file order; loops ordered by their first block. */
    const std::vector<std::vector<int>>& loops() const { return m_vecLoop; }
    /** @short Per block, the index of its loop, or -1. */
    const std::vector<int>& loopOf() const { return m_vecLoopOf; }
    /** @short Whether a depth-first search from the blocks in file order meets @p wire as a back edge. */
    bool isBackWire(const SToolWire& wire) const;

private:
    std::vector<std::vector<int>> m_vecLoop;
    std::vector<int> m_vecLoopOf;
    std::set<std::pair<int, int>> m_setBack;
};

#endif // BLOCKORDER_TOOL_FEEDBACKLOOPS_H
