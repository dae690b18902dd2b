// SPDX-License-Identifier: BSD-3-Clause
// getFeedbackLoops() after CheckDataflow(): the groups on the block graph
// that the dataflow pass orders, found and searched by GraphSearch.h.
#include "dataflow/DataflowLoops.h"

#include "dataflow/BlockGraph.h"
#include "graph/GraphSearch.h"
#include "record/DelayedInputs.h"
#include "record/TreeRecord.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace blockorder {

QVector<SFeedbackLoop> describeDataflowLoops(const CTreeRecord& record, const CDelayedInputs& delays)
{
    const std::vector<SRecordWire>& vecWire = record.wires();
    const int nBlocks = int(record.blocks().size());

    // Every wire, towards its source block.
    const SBlockGraph blocks = blockGraph(
        record, SBlockGraph::EDirection::TowardsSources, [](int) { return true; }, true);
    const SGraphView graph = blocks.view();
    const std::vector<int>& vecStart = blocks.vecStart;
    const std::vector<int>& vecSrc = blocks.vecTo;
    const std::vector<int>& vecWireOf = blocks.vecWire;
    std::vector<char> vecConstrains(vecWire.size());
    for (std::size_t e = 0; e < vecWireOf.size(); ++e)
        vecConstrains[e] = char(constrains(record, delays, vecWireOf[e]));

    std::vector<int> vecAll(static_cast<std::size_t>(nBlocks));
    for (int b = 0; b < nBlocks; ++b)
        vecAll[std::size_t(b)] = b;
    SGroupScratch groups(nBlocks);
    const int nGroups = findGroups(
        graph, vecAll, [](int) { return true; }, groups);
    const std::vector<int> vecGroup = groups.vecGroup;
    std::vector<int> vecMemberStart;
    std::vector<int> vecMember; // each group's blocks ascending
    groupMembers(groups, nGroups, vecAll, vecMemberStart, vecMember);

    QVector<SFeedbackLoop> vecLoop;
    SCycleScratch cycles(nBlocks);
    SGroupScratch inner(nBlocks);
    std::vector<char> vecDone(std::size_t(nGroups), 0);
    long long nSearched = 0; // one budget for every loop's algebraic cycle
    const auto wiresOf = [&](const std::vector<int>& vecEntry) {
        QVector<SLoopWire> vecOut;
        for (const int e : vecEntry)
            vecOut.append(record.loopWire(vecWireOf[std::size_t(e)]));
        return vecOut;
    };
    for (int nFirst = 0; nFirst < nBlocks; ++nFirst) {
        const int g = vecGroup[std::size_t(nFirst)];
        if (vecDone[std::size_t(g)])
            continue;
        vecDone[std::size_t(g)] = 1;
        const int* pMember = vecMember.data() + vecMemberStart[std::size_t(g)];
        const int nMembers = vecMemberStart[std::size_t(g) + 1] - vecMemberStart[std::size_t(g)];
        if (!hasLoop(graph, pMember, nMembers, [](int) { return true; }))
            continue;
        const std::vector<int> vecBlock(pMember, pMember + nMembers);
        Q_ASSERT(vecBlock.front() == nFirst);
        const auto inGroup = [&](int e) { return vecGroup[std::size_t(vecSrc[std::size_t(e)])] == g; };
        const auto constraining = [&](int e) { return inGroup(e) && vecConstrains[std::size_t(e)]; };

        SFeedbackLoop loop;
        for (const int b : vecBlock)
            loop.vecBlock.append(record.blocks()[std::size_t(b)]);
        loop.pEntryBlock = loop.vecBlock.front();
        loop.bEntered = false;
        loop.bExact = false;
        long long nSteps = 0;
        loop.vecCycle = wiresOf(shortestCycleThrough(graph, nFirst, inGroup, 0, cycles, nSteps));
        Q_ASSERT(!loop.vecCycle.isEmpty());

        const std::vector<int> vecOn = nodesOnCycles(graph, vecBlock, constraining, inner);
        loop.bAlgebraic = !vecOn.empty();
        if (loop.bAlgebraic)
            loop.vecAlgebraicCycle =
                wiresOf(shortestCycle(graph, vecOn, constraining, cycles, nSearched, loop.bAlgebraicCycleShortest));

        // Late wires by the block they feed, then its node and the port.
        std::vector<std::tuple<int, int, int, int>> vecLate; // block, node, port, wire
        for (const int b : vecBlock)
            for (int e = vecStart[std::size_t(b)]; e < vecStart[std::size_t(b) + 1]; ++e)
                if (inGroup(e) && !vecConstrains[std::size_t(e)]) {
                    const SRecordWire& wire = vecWire[std::size_t(vecWireOf[std::size_t(e)])];
                    vecLate.emplace_back(b, wire.nDst, wire.nInPort, vecWireOf[std::size_t(e)]);
                }
        std::sort(vecLate.begin(), vecLate.end());
        for (const auto& late : vecLate)
            loop.vecLateWire.append(record.loopWire(std::get<3>(late)));
        loop.bLateWiresKnown = true;
        vecLoop.append(std::move(loop));
    }
    return vecLoop;
}

} // namespace blockorder
