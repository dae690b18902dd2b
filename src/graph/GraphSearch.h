// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_GRAPHSEARCH_H
#define BLOCKORDER_GRAPHSEARCH_H

// A finder of strongly connected groups and a finder of shortest cycles,
// over a graph given as adjacency arrays: node v's entries are pStart[v] ..
// pStart[v + 1] - 1, entry e leads to node pTo[e]. Callers choose the
// direction (sources or targets) and which entries count, so the same code
// serves the walk graph's groups and the walk's loop report, on nodes along
// wires towards sources, and the dataflow order, on blocks along the wires
// that constrain it. Neither recurses, so a diagram of any depth runs on a
// small stack.

#include "graph/GroupByKey.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace blockorder {

struct SGraphView
{
    const int* pStart = nullptr; // node -> its first entry; one more than nodes
    const int* pTo = nullptr; // entry -> the node it leads to
};

/**
 * @short The entries that a search for a shortest cycle among @p vecNodes
 * may look at before it keeps the best it has: each group gets its own, so
 * one large loop leaves the others their whole search. Each search through
 * one node looks at most at the group's entries (m, over g nodes), so a
 * group with g × m up to kCycleStepsFloor (a loop of up to about 20
 * blocks) is always searched through; a larger one gets a few searches
 * more (kCycleStepsPerEntry per entry). Since m ≥ g in a group, what all
 * the groups of a graph spend adds up to at most about 37 looks per entry:
 * never much more than a check.
 */
constexpr long long kCycleStepsPerEntry = 4;
constexpr long long kCycleStepsFloor = 1024;
inline long long cycleBudget(SGraphView graph, const std::vector<int>& vecNodes)
{
    long long nEntries = 0;
    for (const int v : vecNodes)
        nEntries += graph.pStart[v + 1] - graph.pStart[v];
    return kCycleStepsFloor + kCycleStepsPerEntry * nEntries;
}

/**
 * @short Room that group searches reuse: per node its visit index, its low
 * link and its group, -1 where not visited; reset() undoes one search.
 */
struct SGroupScratch
{
    explicit SGroupScratch(int nNodes)
        : vecIndex(std::size_t(nNodes), -1)
        , vecLow(std::size_t(nNodes), -1)
        , vecGroup(std::size_t(nNodes), -1)
    { }
    void reset()
    {
        for (const int v : vecVisited)
            vecIndex[std::size_t(v)] = vecLow[std::size_t(v)] = vecGroup[std::size_t(v)] = -1;
        vecVisited.clear();
    }
    std::vector<int> vecIndex;
    std::vector<int> vecLow;
    std::vector<int> vecGroup;
    std::vector<int> vecVisited; // the nodes of the last search, in visit order
};

/**
 * @short Strongly connected groups (Tarjan's algorithm, iterative) of the
 * nodes reached from @p vecRoots along the entries for which @p bEntry
 * holds; @p scratch.vecGroup gets each reached node's group number.
 * @return the number of groups; groups are numbered in reverse
 *         topological order of the graph's direction.
 */
template <typename FEntry>
int findGroups(SGraphView graph, const std::vector<int>& vecRoots, FEntry bEntry, SGroupScratch& scratch)
{
    std::vector<int>& vecIndex = scratch.vecIndex;
    std::vector<int>& vecLow = scratch.vecLow;
    std::vector<int>& vecGroup = scratch.vecGroup;
    std::vector<int> vecStack; // nodes not yet in a group, in visit order
    struct SFrame
    {
        int nNode;
        int nEntry;
    };
    std::vector<SFrame> vecCall;
    int nNext = 0;
    int nGroups = 0;
    const auto open = [&](int v) {
        vecIndex[std::size_t(v)] = vecLow[std::size_t(v)] = nNext++;
        scratch.vecVisited.push_back(v);
        vecStack.push_back(v);
        vecCall.push_back({v, graph.pStart[v]});
    };
    for (const int nRoot : vecRoots) {
        if (vecIndex[std::size_t(nRoot)] >= 0)
            continue;
        open(nRoot);
        while (!vecCall.empty()) {
            SFrame& top = vecCall.back();
            const int v = top.nNode;
            if (top.nEntry < graph.pStart[v + 1]) {
                const int e = top.nEntry++;
                if (!bEntry(e))
                    continue;
                const int w = graph.pTo[e];
                if (vecIndex[std::size_t(w)] < 0)
                    open(w);
                else if (vecGroup[std::size_t(w)] < 0)
                    vecLow[std::size_t(v)] = std::min(vecLow[std::size_t(v)], vecIndex[std::size_t(w)]);
                continue;
            }
            vecCall.pop_back();
            if (!vecCall.empty()) {
                const int u = vecCall.back().nNode;
                vecLow[std::size_t(u)] = std::min(vecLow[std::size_t(u)], vecLow[std::size_t(v)]);
            }
            if (vecLow[std::size_t(v)] == vecIndex[std::size_t(v)]) {
                int w;
                do {
                    w = vecStack.back();
                    vecStack.pop_back();
                    vecGroup[std::size_t(w)] = nGroups;
                } while (w != v);
                ++nGroups;
            }
        }
    }
    Q_ASSERT(vecStack.empty());
    return nGroups;
}

/**
 * @short Room that shortest-cycle searches reuse: per node its depth, -1
 * when unseen (every search leaves it so), and the entry that reached it.
 */
struct SCycleScratch
{
    explicit SCycleScratch(int nNodes)
        : vecDepth(std::size_t(nNodes), -1)
        , vecParent(std::size_t(nNodes), -1)
        , vecFrom(std::size_t(nNodes), -1)
    { }
    std::vector<int> vecDepth;
    std::vector<int> vecParent; // node -> the entry that reached it
    std::vector<int> vecFrom; // node -> the node whose entry that is
};

/**
 * @short A shortest cycle through @p nStart along the entries for which
 * @p bEntry holds, shorter than @p nBound entries (0: any length), found
 * breadth-first.
 * @return its entries, the last one found first: the one that leads back
 *         to @p nStart, then back along the search to the entry that
 *         leaves @p nStart. With entries towards a node's sources that is
 *         the direction of the data. Empty when there is none.
 * @param nSteps counts the entries looked at.
 */
template <typename FEntry>
std::vector<int> shortestCycleThrough(
    SGraphView graph, int nStart, FEntry bEntry, int nBound, SCycleScratch& scratch, long long& nSteps)
{
    std::vector<int> vecQueue{nStart};
    scratch.vecDepth[std::size_t(nStart)] = 0;
    int nClosing = -1;
    int nClosingFrom = -1;
    for (std::size_t q = 0; q < vecQueue.size() && nClosing < 0; ++q) {
        const int v = vecQueue[q];
        const int nDepth = scratch.vecDepth[std::size_t(v)];
        if (nBound > 0 && nDepth + 1 >= nBound)
            break; // breadth-first: every later node is at least as deep
        for (int e = graph.pStart[v]; e < graph.pStart[v + 1]; ++e) {
            ++nSteps;
            if (!bEntry(e))
                continue;
            const int w = graph.pTo[e];
            if (w == nStart) {
                nClosing = e;
                nClosingFrom = v;
                break;
            }
            if (scratch.vecDepth[std::size_t(w)] < 0) {
                scratch.vecDepth[std::size_t(w)] = nDepth + 1;
                scratch.vecParent[std::size_t(w)] = e;
                scratch.vecFrom[std::size_t(w)] = v;
                vecQueue.push_back(w);
            }
        }
    }
    std::vector<int> vecCycle;
    if (nClosing >= 0) {
        vecCycle.push_back(nClosing);
        for (int v = nClosingFrom; v != nStart; v = scratch.vecFrom[std::size_t(v)])
            vecCycle.push_back(scratch.vecParent[std::size_t(v)]);
        Q_ASSERT(int(vecCycle.size()) == scratch.vecDepth[std::size_t(nClosingFrom)] + 1);
    }
    for (const int v : vecQueue)
        scratch.vecDepth[std::size_t(v)] = -1;
    return vecCycle;
}

/**
 * @short A shortest cycle among @p vecNodes along the entries for which
 * @p bEntry holds (which should lead only among them): the shortest of
 * the shortest cycles through each, the first found on a tie, each search
 * bounded by the best so far, starting from @p vecBest (a cycle already
 * known, or empty). Once the searches have looked at @p nBudget entries
 * (cycleBudget()) the best found is kept and @p bShortest set false.
 * Where each node has exactly one such entry, the entries form a function,
 * on which each node lies on one cycle at most: a cycle of all the nodes is
 * then the only one, and the search ends as soon as it has it (a ring of
 * any length costs one search).
 * @return as shortestCycleThrough(); @p vecBest when none is shorter;
 *         empty when there is no cycle.
 */
template <typename FEntry>
std::vector<int> shortestCycle(SGraphView graph, const std::vector<int>& vecNodes, FEntry bEntry,
    SCycleScratch& scratch, long long nBudget, bool& bShortest, std::vector<int> vecBest = {})
{
    long long nSteps = 0;
    bShortest = true;
    bool bOneEach = true;
    for (std::size_t i = 0; i < vecNodes.size() && bOneEach; ++i) {
        const int v = vecNodes[i];
        int nEntries = 0;
        for (int e = graph.pStart[v]; e < graph.pStart[v + 1] && nEntries < 2; ++e)
            nEntries += bEntry(e) ? 1 : 0;
        bOneEach = nEntries == 1;
    }
    for (const int v : vecNodes) {
        if (vecBest.size() == 1 || (bOneEach && vecBest.size() == vecNodes.size()))
            break; // no cycle is shorter than one wire, or none other exists
        if (!vecBest.empty() && nSteps > nBudget) {
            bShortest = false;
            break;
        }
        std::vector<int> vecCycle = shortestCycleThrough(graph, v, bEntry, int(vecBest.size()), scratch, nSteps);
        if (!vecCycle.empty() && (vecBest.empty() || vecCycle.size() < vecBest.size()))
            vecBest = std::move(vecCycle);
    }
    return vecBest;
}

/**
 * @short Whether a strongly connected group, its members @p pMember
 * [0 .. @p nMembers), holds a cycle along the entries for which @p bEntry
 * holds: a group is a loop when it has two or more members, or an entry
 * from its one member to itself.
 */
template <typename FEntry> bool hasLoop(SGraphView graph, const int* pMember, int nMembers, FEntry bEntry)
{
    Q_ASSERT(nMembers > 0);
    if (nMembers > 1)
        return true;
    const int v = pMember[0];
    for (int e = graph.pStart[v]; e < graph.pStart[v + 1]; ++e)
        if (graph.pTo[e] == v && bEntry(e))
            return true;
    return false;
}

/**
 * @short The groups that findGroups() left in @p scratch, as a compressed
 * index (GroupByKey.h): group g's nodes are vecNode[vecStart[g] ..
 * vecStart[g + 1]), in the order of @p vecNodes, which must hold every node
 * the search reached.
 */
inline void groupMembers(const SGroupScratch& scratch, int nGroups, const std::vector<int>& vecNodes,
    std::vector<int>& vecStart, std::vector<int>& vecNode)
{
    groupByKey(
        std::size_t(nGroups),
        [&](auto add) {
            for (const int v : vecNodes)
                add(scratch.vecGroup[std::size_t(v)], v);
        },
        vecStart, vecNode);
}

/**
 * @short The nodes of @p vecNodes that lie on a cycle along the entries
 * for which @p bEntry holds (which should lead only among them): those of
 * groups that hasLoop(), in the order of @p vecNodes. Empty when there is
 * no such cycle.
 */
template <typename FEntry>
std::vector<int> nodesOnCycles(
    SGraphView graph, const std::vector<int>& vecNodes, FEntry bEntry, SGroupScratch& scratch)
{
    const int nGroups = findGroups(graph, vecNodes, bEntry, scratch);
    std::vector<int> vecStart;
    std::vector<int> vecMember;
    groupMembers(scratch, nGroups, vecNodes, vecStart, vecMember);
    std::vector<char> vecLoop(std::size_t(nGroups), 0);
    for (int g = 0; g < nGroups; ++g)
        vecLoop[std::size_t(g)] = char(hasLoop(graph, vecMember.data() + vecStart[std::size_t(g)],
            vecStart[std::size_t(g) + 1] - vecStart[std::size_t(g)], bEntry));
    std::vector<int> vecOn;
    for (const int v : vecNodes)
        if (vecLoop[std::size_t(scratch.vecGroup[std::size_t(v)])])
            vecOn.push_back(v);
    scratch.reset();
    return vecOn;
}

} // namespace blockorder

#endif // BLOCKORDER_GRAPHSEARCH_H
