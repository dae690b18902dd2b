// SPDX-License-Identifier: BSD-3-Clause
#include "walk/LevelPlan.h"

#include "graph/GroupByKey.h"
#include "record/Growth.h"
#include "record/TreeRecord.h"
#include "walk/WalkGraphBuilder.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace blockorder {

SLevelPlan::SLevelPlan(const CTreeRecord& record, CWalkGraph::ESummaries eSummaries, SWalkLimits walkLimits)
    : limits(walkLimits)
{
    nNodes = int(record.nodeCount());
    nBlocks = int(record.blocks().size());
    nWires = record.wires().size();
    vecBlock = record.blocks();
    vecBlockOf = record.blockOf();
    vecNodeCount = record.nodeCounts();
    groupSources(record);
    findRoots(record);
    findPlain();
    if (vecPlainOrder.size() < std::size_t(nNodes))
        makeWalk(eSummaries);
}

void SLevelPlan::makeWalk(CWalkGraph::ESummaries eSummaries)
{
    std::vector<char> vecWide;
    pWalk = CWalkGraphBuilder(*this, eSummaries, limits).make(&vecWide);
    nWalkWork = pWalk->work();
    if (pWalk->refusal() != ERefusal::None || vecWide.empty())
        return;
    // Large groups that the walk enters often, walked over states instead:
    // kept where that lets their entries be summarised (a walk over states
    // steps slower than one with path marks). The attempt may take a tenth
    // of the budget; when it is dropped the walk goes on from the first
    // graph's work, so a check takes at most 1.1 times the budget.
    SWalkLimits wideLimits = limits;
    wideLimits.nMaxWork = std::min(limits.nMaxWork, pWalk->work() + limits.nMaxWork / 10);
    std::unique_ptr<const CWalkGraph> pWide =
        CWalkGraphBuilder(*this, eSummaries, wideLimits, &vecWide, pWalk->work(), pWalk->bytes()).make();
    if (pWide->refusal() == ERefusal::None && pWide->summarisesAny(vecWide)) {
        nWalkWork = pWide->work();
        pWalk = std::move(pWide);
    }
}

// ---------------------------------------------------------------------------
//  Nodes appended without wires, taken in without making the plan again
// ---------------------------------------------------------------------------

namespace {

// Drops from vecRoot the roots in vecFed; both ascend, so one pass does it.
void dropRoots(std::vector<int>& vecRoot, const std::vector<int>& vecFed)
{
    auto itFed = vecFed.begin();
    const auto itKeep = std::remove_if(vecRoot.begin(), vecRoot.end(), [&](int nRoot) {
        while (itFed != vecFed.end() && *itFed < nRoot)
            ++itFed;
        return itFed != vecFed.end() && *itFed == nRoot;
    });
    vecRoot.erase(itKeep, vecRoot.end());
}

} // namespace

bool SLevelPlan::appendNodes(const CTreeRecord& record)
{
    const int nNew = int(record.nodeCount());
    const std::vector<SRecordWire>& vecWire = record.wires();
    if (nNew < nNodes || int(record.blocks().size()) - nBlocks != nNew - nNodes || vecWire.size() < nWires)
        return false;
    const std::size_t nMore = std::size_t(nNew - nNodes);
    const std::size_t nMoreWires = vecWire.size() - nWires;
    // Each new wire feeds a new node, from a plain node before it.
    for (std::size_t w = nWires; w < vecWire.size(); ++w) {
        const SRecordWire& wire = vecWire[w];
        if (wire.nDst < nNodes || wire.nSrc >= wire.nDst || (wire.nSrc < nNodes && !vecPlain[std::size_t(wire.nSrc)]))
            return false;
    }

    // The new nodes' sources in port order, and the old roots that now
    // feed something, made aside: what may throw happens here.
    std::vector<int> vecStart;
    std::vector<int> vecSource;
    groupByKey(
        nMore,
        [&](auto add) {
            for (std::size_t w = nWires; w < vecWire.size(); ++w)
                add(vecWire[w].nDst - nNodes, int(w));
        },
        vecStart, vecSource);
    std::vector<int> vecFedRoot;
    for (std::size_t w = nWires; w < vecWire.size(); ++w) {
        const int nSrc = vecWire[w].nSrc;
        if (nSrc < nNodes && std::binary_search(vecRoot.begin(), vecRoot.end(), nSrc))
            vecFedRoot.push_back(nSrc);
    }
    std::sort(vecFedRoot.begin(), vecFedRoot.end());
    vecFedRoot.erase(std::unique(vecFedRoot.begin(), vecFedRoot.end()), vecFedRoot.end());
    makeRoom(vecBlock, nMore);
    makeRoom(vecBlockOf, nMore);
    makeRoom(vecNodeCount, nMore);
    makeRoom(vecInStart, nMore);
    makeRoom(vecSrc, nMoreWires);
    makeRoom(vecRoot, nMore);
    makeRoom(vecPlain, nMore);
    makeRoom(vecPlainOrder, nMore);

    // Nothing below throws: the room is there.
    const std::vector<char>& vecFeeds = record.feeds();
    for (std::size_t i = 0; i < nMore; ++i) {
        const int n = nNodes + int(i);
        const int nBlock = record.blockOf()[std::size_t(n)];
        vecBlock.push_back(record.blocks()[std::size_t(nBlock)]);
        vecBlockOf.push_back(nBlock);
        vecNodeCount.push_back(1);
        // Wires of one node by port: a handful, sorted in place.
        const auto itBegin = vecSource.begin() + vecStart[i];
        const auto itEnd = vecSource.begin() + vecStart[i + 1];
        std::sort(itBegin, itEnd,
            [&](int a, int b) { return vecWire[std::size_t(a)].nInPort < vecWire[std::size_t(b)].nInPort; });
        for (auto it = itBegin; it != itEnd; ++it)
            vecSrc.push_back(vecWire[std::size_t(*it)].nSrc);
        vecInStart.push_back(int(vecSrc.size()));
        vecPlain.push_back(1);
        vecPlainOrder.push_back(n); // after its sources, which come before it
    }
    dropRoots(vecRoot, vecFedRoot);
    for (std::size_t i = 0; i < nMore; ++i)
        if (!vecFeeds[std::size_t(vecBlockOf[std::size_t(nNodes) + i])])
            vecRoot.push_back(nNodes + int(i));
    nNodes = nNew;
    nBlocks = int(vecBlock.size());
    nWires = vecWire.size();
    Q_ASSERT(vecInStart.size() == std::size_t(nNodes) + 1 && vecSrc.size() == nWires);
    Q_ASSERT(std::is_sorted(vecRoot.begin(), vecRoot.end()));
    return true;
}

// ---------------------------------------------------------------------------
//  Sources of each node, in ascending input-port order
// ---------------------------------------------------------------------------

void SLevelPlan::groupSources(const CTreeRecord& record)
{
    const std::vector<SRecordWire>& vecWire = record.wires();
    groupByKey(
        std::size_t(nNodes),
        [&](auto add) {
            for (const SRecordWire& wire : vecWire)
                add(wire.nDst, wire.nSrc);
        },
        vecInStart, vecSrc);
    // The grouping keeps each node's wires in the order they were made;
    // hosts mostly wire ports in ascending order, so sorting is rare.
    if (!record.portsAscending())
        sortByPort(record);
}

void SLevelPlan::sortByPort(const CTreeRecord& record)
{
    // The same grouping of the ports lines up with the sources.
    std::vector<int> vecPortStart;
    std::vector<int> vecPort;
    groupByKey(
        std::size_t(nNodes),
        [&](auto add) {
            for (const SRecordWire& wire : record.wires())
                add(wire.nDst, wire.nInPort);
        },
        vecPortStart, vecPort);
    std::vector<std::pair<int, int>> vecInput;
    for (std::size_t n = 0; n < std::size_t(nNodes); ++n) {
        const int nBegin = vecInStart[n];
        const int nEnd = vecInStart[n + 1];
        if (std::is_sorted(vecPort.begin() + nBegin, vecPort.begin() + nEnd))
            continue;
        vecInput.clear();
        for (int e = nBegin; e < nEnd; ++e)
            vecInput.emplace_back(vecPort[std::size_t(e)], vecSrc[std::size_t(e)]);
        // Ports are unique within a node, so the order is fully determined.
        std::sort(vecInput.begin(), vecInput.end());
        for (int e = nBegin; e < nEnd; ++e)
            vecSrc[std::size_t(e)] = vecInput[std::size_t(e - nBegin)].second;
    }
}

// ---------------------------------------------------------------------------
//  Roots: nodes whose block feeds no input anywhere
// ---------------------------------------------------------------------------

void SLevelPlan::findRoots(const CTreeRecord& record)
{
    const std::vector<char>& vecFeeds = record.feeds();
    for (int n = 0; n < nNodes; ++n)
        if (!vecFeeds[std::size_t(vecBlockOf[std::size_t(n)])])
            vecRoot.push_back(n);
}

// ---------------------------------------------------------------------------
//  Plain nodes: one depth-first pass upstream, in post-order
// ---------------------------------------------------------------------------

void SLevelPlan::findPlain()
{
    // A node is non-plain when its block has several nodes, when the search
    // meets a source that is still open (the wire closes a cycle through the
    // node), or when any source is non-plain. Post-order puts every plain
    // node after all of its sources.
    enum : char { kNew, kOpen, kDone };
    struct SPending
    {
        int nNode;
        int nEdge; // next source to look at
    };
    const std::size_t nCount = std::size_t(nNodes);
    std::vector<char> vecState(nCount, kNew);
    std::vector<SPending> vecStack(nCount);
    vecPlain.assign(nCount, 1);
    vecPlainOrder.reserve(nCount);
    char* pPlain = vecPlain.data();
    char* pState = vecState.data();
    SPending* pStack = vecStack.data();
    const int* pInStart = vecInStart.data();
    const int* pSrc = vecSrc.data();
    int nDepth = 0;

    for (int nStart = 0; nStart < nNodes; ++nStart) {
        if (pState[nStart] != kNew)
            continue;
        pState[nStart] = kOpen;
        pStack[nDepth++] = {nStart, pInStart[nStart]};
        while (nDepth > 0) {
            SPending& top = pStack[nDepth - 1];
            const int nNode = top.nNode;
            const int nEnd = pInStart[nNode + 1];
            char bPlain = pPlain[nNode];
            int nEdge = top.nEdge;
            // Sources already seen only fold in; stop at the first new one.
            for (; nEdge < nEnd; ++nEdge) {
                const int nSrc = pSrc[nEdge];
                const char nState = pState[nSrc];
                if (nState == kNew)
                    break;
                bPlain = char(bPlain & (nState == kDone) & pPlain[nSrc]);
            }
            pPlain[nNode] = bPlain;
            if (nEdge < nEnd) {
                top.nEdge = nEdge + 1;
                const int nSrc = pSrc[nEdge];
                pState[nSrc] = kOpen;
                pStack[nDepth++] = {nSrc, pInStart[nSrc]};
                continue;
            }
            --nDepth;
            pState[nNode] = kDone;
            if (vecNodeCount[std::size_t(vecBlockOf[std::size_t(nNode)])] > 1)
                bPlain = 0;
            pPlain[nNode] = bPlain;
            if (bPlain)
                vecPlainOrder.push_back(nNode);
            if (nDepth > 0) {
                char& bParent = pPlain[pStack[nDepth - 1].nNode];
                bParent = char(bParent & bPlain);
            }
        }
    }
#ifndef QT_NO_DEBUG
    // Every plain node after all of its sources, which are plain too.
    std::vector<int> vecAt(nCount, -1);
    for (std::size_t i = 0; i < vecPlainOrder.size(); ++i)
        vecAt[std::size_t(vecPlainOrder[i])] = int(i);
    for (const int nNode : vecPlainOrder)
        for (int e = pInStart[nNode]; e < pInStart[nNode + 1]; ++e)
            Q_ASSERT(vecAt[std::size_t(pSrc[e])] >= 0 && vecAt[std::size_t(pSrc[e])] < vecAt[std::size_t(nNode)]);
#endif
}

} // namespace blockorder
