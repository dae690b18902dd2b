// SPDX-License-Identifier: BSD-3-Clause
#include "LevelPlan.h"

#include "GroupByKey.h"
#include "TreeRecord.h"

#include <algorithm>
#include <utility>

namespace blockorder {

SLevelPlan::SLevelPlan(const CTreeRecord& record, CWalkGraph::ESummaries eSummaries, SWalkLimits walkLimits)
    : limits(walkLimits)
{
    nNodes = int(record.nodeCount());
    nBlocks = int(record.blocks().size());
    vecBlock = record.blocks();
    vecBlockOf = record.blockOf();
    vecNodeCount = record.nodeCounts();
    groupSources(record);
    findRoots(record);
    findPlain();
    if (vecPlainOrder.size() < std::size_t(nNodes)) {
        pWalk = std::make_unique<const CWalkGraph>(*this, eSummaries, limits);
        nWalkWork = pWalk->work();
        const std::vector<char>& vecWide = pWalk->wideWanted();
        if (pWalk->status() == CWalkGraph::EStatus::Ok && !vecWide.empty()) {
            // Large groups that the walk enters often, walked over states
            // instead: kept where that lets their entries be summarised (a
            // walk over states steps slower than one with path marks);
            // either way the walk goes on from the work of both.
            auto pWide = std::make_unique<const CWalkGraph>(*this, eSummaries, limits, &vecWide, pWalk->work(),
                                                            pWalk->bytes());
            nWalkWork = pWide->work();
            if (pWide->status() == CWalkGraph::EStatus::Ok && pWide->summarisesAny(vecWide))
                pWalk = std::move(pWide);
        }
    }
}

// ---------------------------------------------------------------------------
//  Nodes appended without wires, taken in without making the plan again
// ---------------------------------------------------------------------------

namespace {

// Room for nMore beyond the size, doubling, so that appends stay linear.
template <typename T>
void makeRoom(std::vector<T>& vec, std::size_t nMore)
{
    if (vec.capacity() < vec.size() + nMore)
        vec.reserve(std::max(vec.size() + nMore, 2 * vec.capacity()));
}

} // namespace

bool SLevelPlan::appendLoneNodes(const CTreeRecord& record)
{
    const int nNew = int(record.nodeCount());
    if (nNew < nNodes || int(record.blocks().size()) - nBlocks != nNew - nNodes)
        return false;
    const std::size_t nMore = std::size_t(nNew - nNodes);
    makeRoom(vecBlock, nMore);
    makeRoom(vecBlockOf, nMore);
    makeRoom(vecNodeCount, nMore);
    makeRoom(vecInStart, nMore);
    makeRoom(vecRoot, nMore);
    makeRoom(vecPlain, nMore);
    makeRoom(vecPlainOrder, nMore);
    // Nothing below throws: the room is there.
    for (int n = nNodes; n < nNew; ++n) {
        const int nBlock = record.blockOf()[std::size_t(n)];
        vecBlock.push_back(record.blocks()[std::size_t(nBlock)]);
        vecBlockOf.push_back(nBlock);
        vecNodeCount.push_back(1);
        vecInStart.push_back(vecInStart.back());
        vecRoot.push_back(n);
        vecPlain.push_back(1);
        vecPlainOrder.push_back(n);
    }
    nNodes = nNew;
    nBlocks = int(vecBlock.size());
    return true;
}

// ---------------------------------------------------------------------------
//  Sources of each node, in ascending input-port order
// ---------------------------------------------------------------------------

void SLevelPlan::groupSources(const CTreeRecord& record)
{
    const std::vector<SRecordWire>& vecWire = record.wires();
    groupByKey(std::size_t(nNodes), [&](auto add) {
        for (const SRecordWire& wire : vecWire)
            add(wire.nDst, wire.nSrc);
    }, vecInStart, vecSrc);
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
    groupByKey(std::size_t(nNodes), [&](auto add) {
        for (const SRecordWire& wire : record.wires())
            add(wire.nDst, wire.nInPort);
    }, vecPortStart, vecPort);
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
}

} // namespace blockorder
