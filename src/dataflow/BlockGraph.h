// SPDX-License-Identifier: BSD-3-Clause
// The record's wires as a graph on blocks, a block's nodes taken as one:
// the one graph that the dataflow order and its loop report search.
#ifndef BLOCKORDER_BLOCKGRAPH_H
#define BLOCKORDER_BLOCKGRAPH_H

#include "graph/GraphSearch.h"
#include "graph/GroupByKey.h"
#include "record/TreeRecord.h"

#include <vector>

namespace blockorder {

/**
 * @short Per block its entries, one per wire kept, in the order the wires
 * were recorded; entry e leads to block vecTo[e], the block at the wire's
 * other end, and came from wire vecWire[e] (when kept).
 */
struct SBlockGraph
{
    /** @short Towards sources, a cycle comes out in the direction of the data. */
    enum class EDirection { TowardsSources, TowardsTargets };

    std::vector<int> vecStart; // block -> its first entry; one more than blocks
    std::vector<int> vecTo;
    std::vector<int> vecWire;

    SGraphView view() const { return {vecStart.data(), vecTo.data()}; }
};

/**
 * @short The graph of the wires @p nWire of @p record for which
 * @p keep(nWire) holds; @p bWires keeps which wire each entry came from.
 */
template <typename FKeep>
SBlockGraph blockGraph(const CTreeRecord& record, SBlockGraph::EDirection eDirection, FKeep keep, bool bWires)
{
    const std::vector<SRecordWire>& vecWire = record.wires();
    const std::vector<int>& vecBlockOf = record.blockOf();
    const bool bToSources = eDirection == SBlockGraph::EDirection::TowardsSources;
    SBlockGraph graph;
    groupByKey(
        record.blocks().size(),
        [&](auto add) {
            for (int w = 0; w < int(vecWire.size()); ++w)
                if (keep(w)) {
                    const SRecordWire& wire = vecWire[std::size_t(w)];
                    add(vecBlockOf[std::size_t(bToSources ? wire.nDst : wire.nSrc)], w);
                }
        },
        graph.vecStart, graph.vecWire);
    graph.vecTo.resize(graph.vecWire.size());
    for (std::size_t e = 0; e < graph.vecWire.size(); ++e) {
        const SRecordWire& wire = vecWire[std::size_t(graph.vecWire[e])];
        graph.vecTo[e] = vecBlockOf[std::size_t(bToSources ? wire.nSrc : wire.nDst)];
    }
    if (!bWires)
        graph.vecWire = std::vector<int>();
    return graph;
}

} // namespace blockorder

#endif // BLOCKORDER_BLOCKGRAPH_H
