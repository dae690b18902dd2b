// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_ALGEBRAICCYCLE_H
#define BLOCKORDER_TOOL_ALGEBRAICCYCLE_H

#include "ToolDiagram.h"

#include <vector>

/**
 * @short A shortest cycle among the blocks of one feedback loop that do not
 * delay their output: wires in data order, the first leaving the cycle's
 * first block (in file order) and the last feeding it; empty when every
 * cycle of the loop passes a delaying block.
 *
 * The loop itself comes from the library; this only asks which of its
 * cycles survive without the blocks that the host knows to delay. Blocks
 * that lie on no such cycle are peeled off first (nothing feeds them, or
 * they feed nothing, among the rest); then a breadth-first search from each
 * remaining block, shortened to the best length found so far. Past
 * kSearchSteps wire steps the shortest cycle found so far is kept.
 *
 * @param vecBlock the loop's blocks.
 * @param vecDelays per block of the diagram: whether it delays its output.
 */
std::vector<int> algebraicCycle(const SToolDiagram& diagram, const std::vector<int>& vecBlock,
                                const std::vector<bool>& vecDelays);

/** @short The wire steps after which the search keeps the best cycle it has. */
constexpr long long kSearchSteps = 20000000;

#endif // BLOCKORDER_TOOL_ALGEBRAICCYCLE_H
