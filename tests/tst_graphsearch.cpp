// SPDX-License-Identifier: BSD-3-Clause
// The one group finder and the one shortest-cycle finder, on random graphs
// against Floyd-Warshall: same groups, cycles that are closed paths of
// allowed entries, none shorter.
#include "graph/GraphSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

using namespace blockorder;

namespace {

// A quarter of INT_MAX, so the sum of two unreachable distances in the Floyd-Warshall step is
// about INT_MAX / 2 and cannot overflow. Real distances here stay far below it, so "< kFar" reads
// as "reachable".
constexpr int kFar = INT_MAX / 4;

// A random graph as adjacency arrays, some entries not allowed.
struct SGraph
{
    // The entries of node v are those from vecStart[v] up to, not including, vecStart[v + 1]. The
    // leading 0 makes nodes() 0 for an empty graph.
    std::vector<int> vecStart{0};
    std::vector<int> vecTo;
    // Parallel to vecTo: one flag for each entry.
    std::vector<char> vecAllowed;
    // The view is made from pointers into the vectors, so use it only while the graph lives and is
    // not changed.
    SGraphView view() const { return {vecStart.data(), vecTo.data()}; }
    int nodes() const { return int(vecStart.size()) - 1; }
    // Which node's list entry e is in.
    int owner(int e) const { return int(std::upper_bound(vecStart.begin(), vecStart.end(), e) - vecStart.begin()) - 1; }
};

// Self-loops and repeated entries can occur, and a node may have no entries. nNodes must be at
// least 1, as the targets are drawn modulo it.
SGraph randomGraph(std::mt19937& random, int nNodes, int nDegree, int nPercentAllowed)
{
    SGraph graph;
    for (int v = 0; v < nNodes; ++v) {
        const int nEntries = int(random() % std::uint32_t(nDegree + 1));
        for (int k = 0; k < nEntries; ++k) {
            graph.vecTo.push_back(int(random() % std::uint32_t(nNodes)));
            graph.vecAllowed.push_back(char(int(random() % 100) < nPercentAllowed));
        }
        // Written after each node, also one without entries: two equal starts mark an empty list.
        graph.vecStart.push_back(int(graph.vecTo.size()));
    }
    return graph;
}

std::vector<std::vector<int>> distances(const SGraph& graph)
{
    const std::size_t n = std::size_t(graph.nodes());
    // The diagonal starts at kFar too, not at 0, so that d[v][v] ends as the length of the
    // shortest cycle through v; an allowed self-loop gives 1.
    std::vector<std::vector<int>> d(n, std::vector<int>(n, kFar));
    // owner() takes the last start not above e: with starts 0, 2, 2, 5, entry 2 belongs to node 2,
    // and the empty node 1 is passed over.
    for (int e = 0; e < int(graph.vecTo.size()); ++e)
        if (graph.vecAllowed[std::size_t(e)])
            d[std::size_t(graph.owner(e))][std::size_t(graph.vecTo[std::size_t(e)])] = 1;
    // The middle node k must be the outermost loop: d[i][k] and d[k][j] have to be final for the
    // middle nodes before k.
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
    return d;
}

// Entries listed last found first: each one's target is the owner of the one before it, cyclically.
void expectClosed(const SGraph& graph, const std::vector<int>& vecCycle, int nThrough)
{
    ASSERT_FALSE(vecCycle.empty());
    for (std::size_t i = 0; i < vecCycle.size(); ++i) {
        const int e = vecCycle[i];
        EXPECT_TRUE(graph.vecAllowed[std::size_t(e)]);
        // The index wraps, so the last entry is checked against the first. A cycle of one entry is
        // checked against itself, which holds just for a self-loop.
        const int nNext = vecCycle[(i + 1) % vecCycle.size()];
        EXPECT_EQ(graph.vecTo[std::size_t(nNext)], graph.owner(e));
    }
    // The front entry was found last, so it is the one that leads back into nThrough. A negative
    // nThrough skips this check.
    if (nThrough >= 0) {
        EXPECT_EQ(graph.vecTo[std::size_t(vecCycle.front())], nThrough);
    }
}

struct SShape
{
    const char* pName;
    // An upper bound: the graphs drawn have 1 to nNodes nodes.
    int nNodes;
    int nDegree;
    int nPercentAllowed;
};

void PrintTo(const SShape& shape, std::ostream* pOut)
{
    *pOut << shape.pName;
}

class CGraphSearchTest : public ::testing::TestWithParam<SShape>
{ };

TEST_P(CGraphSearchTest, GroupsAndCyclesAsFloydWarshall)
{
    const SShape& shape = GetParam();
    std::mt19937 random(4242u);
    for (int nGraph = 0; nGraph < 400; ++nGraph) {
        const SGraph graph =
            randomGraph(random, 1 + int(random() % std::uint32_t(shape.nNodes)), shape.nDegree, shape.nPercentAllowed);
        const int n = graph.nodes();
        const auto d = distances(graph);
        const auto allowed = [&](int e) { return graph.vecAllowed[std::size_t(e)] != 0; };

        // Groups: the same exactly when each reaches the other; from part of the roots, only what they reach.
        std::vector<int> vecAll(static_cast<std::size_t>(n));
        for (int v = 0; v < n; ++v)
            vecAll[std::size_t(v)] = v;
        SGroupScratch groups(n);
        const int nGroups = findGroups(graph.view(), vecAll, allowed, groups);
        for (int a = 0; a < n; ++a) {
            ASSERT_GE(groups.vecGroup[std::size_t(a)], 0);
            ASSERT_LT(groups.vecGroup[std::size_t(a)], nGroups);
            for (int b = 0; b < n; ++b) {
                const bool bMutual =
                    a == b || (d[std::size_t(a)][std::size_t(b)] < kFar && d[std::size_t(b)][std::size_t(a)] < kFar);
                EXPECT_EQ(groups.vecGroup[std::size_t(a)] == groups.vecGroup[std::size_t(b)], bMutual) << nGraph;
                // Numbered in reverse topological order: a group that a reaches comes first.
                if (!bMutual && d[std::size_t(a)][std::size_t(b)] < kFar) {
                    EXPECT_GT(groups.vecGroup[std::size_t(a)], groups.vecGroup[std::size_t(b)]) << nGraph;
                }
            }
        }
        groups.reset();
        ASSERT_TRUE(std::all_of(groups.vecIndex.begin(), groups.vecIndex.end(), [](int i) { return i < 0; }));
        findGroups(graph.view(), std::vector<int>{0}, allowed, groups);
        for (int v = 0; v < n; ++v)
            EXPECT_EQ(groups.vecGroup[std::size_t(v)] >= 0, v == 0 || d[0][std::size_t(v)] < kFar) << nGraph;
        groups.reset();

        // Shortest cycles through each node, and among all of them.
        SCycleScratch scratch(n);
        long long nSteps = 0;
        int nShortest = kFar;
        for (int v = 0; v < n; ++v) {
            const std::vector<int> vecCycle = shortestCycleThrough(graph.view(), v, allowed, 0, scratch, nSteps);
            const int nLength = d[std::size_t(v)][std::size_t(v)];
            nShortest = std::min(nShortest, nLength);
            if (nLength >= kFar) {
                EXPECT_TRUE(vecCycle.empty()) << nGraph;
                continue;
            }
            EXPECT_EQ(int(vecCycle.size()), nLength) << nGraph;
            expectClosed(graph, vecCycle, v);
            // A bound at the length finds nothing; one above it finds it.
            EXPECT_TRUE(shortestCycleThrough(graph.view(), v, allowed, nLength, scratch, nSteps).empty());
            EXPECT_EQ(
                int(shortestCycleThrough(graph.view(), v, allowed, nLength + 1, scratch, nSteps).size()), nLength);
        }
        ASSERT_TRUE(std::all_of(scratch.vecDepth.begin(), scratch.vecDepth.end(), [](int i) { return i < 0; }));
        const std::vector<int> vecOn = nodesOnCycles(graph.view(), vecAll, allowed, groups);
        for (int v = 0; v < n; ++v) {
            bool bOnCycle = false;
            for (int u = 0; u < n; ++u)
                bOnCycle = bOnCycle
                    || (d[std::size_t(u)][std::size_t(u)] < kFar && d[std::size_t(u)][std::size_t(v)] < kFar
                        && d[std::size_t(v)][std::size_t(u)] < kFar);
            EXPECT_EQ(std::count(vecOn.begin(), vecOn.end(), v), bOnCycle ? 1 : 0) << nGraph;
        }
        bool bShortest = false;
        const std::vector<int> vecBest =
            shortestCycle(graph.view(), vecOn, allowed, scratch, cycleBudget(graph.view(), vecOn), bShortest);
        EXPECT_TRUE(bShortest);
        if (nShortest >= kFar) {
            EXPECT_TRUE(vecBest.empty()) << nGraph;
        } else {
            EXPECT_EQ(int(vecBest.size()), nShortest) << nGraph;
            expectClosed(graph, vecBest, -1);
        }
    }
}

// A ring 0 -> 1 -> ... -> n-1 -> 0 with a two-wire cycle at its far end
// (n-1 <-> n-2), searched in node order: the first search finds the ring,
// and only a search through the far end finds the short cycle. A group of
// up to about 20 nodes is always searched through; past its budget the ring
// is kept and said not to be the shortest. Without the chord each node has
// one entry: the ring is the only cycle, at any length. A known cycle
// handed in bounds the search and comes back when none is shorter.
struct SRingRow
{
    const char* pName;
    int nNodes;
    bool bChord; // the two-wire cycle is there
    int nSeed; // length of a known cycle handed in, 0 for none
    int nExpected; // length found
    bool bShortest;
};

void PrintTo(const SRingRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CRingBudgetTest : public ::testing::TestWithParam<SRingRow>
{ };

TEST_P(CRingBudgetTest, KeepsTheBestAtItsOwnBudget)
{
    const SRingRow& row = GetParam();
    const int n = row.nNodes;
    SGraph graph; // entries towards the targets
    for (int v = 0; v < n; ++v) {
        graph.vecTo.push_back((v + 1) % n);
        if (row.bChord && v == n - 1)
            graph.vecTo.push_back(n - 2);
        graph.vecStart.push_back(int(graph.vecTo.size()));
    }
    graph.vecAllowed.assign(graph.vecTo.size(), 1);
    std::vector<int> vecAll(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v)
        vecAll[std::size_t(v)] = v;
    SCycleScratch scratch(n);
    const auto allowed = [](int) { return true; };
    std::vector<int> vecSeed;
    if (row.nSeed > 0) {
        long long nSteps = 0;
        vecSeed = shortestCycleThrough(graph.view(), 0, allowed, 0, scratch, nSteps);
        ASSERT_EQ(int(vecSeed.size()), row.nSeed);
    }
    bool bShortest = false;
    const std::vector<int> vecBest =
        shortestCycle(graph.view(), vecAll, allowed, scratch, cycleBudget(graph.view(), vecAll), bShortest, vecSeed);
    EXPECT_EQ(int(vecBest.size()), row.nExpected);
    EXPECT_EQ(bShortest, row.bShortest);
    expectClosed(graph, vecBest, -1);
}

INSTANTIATE_TEST_SUITE_P(Rings, CRingBudgetTest,
    ::testing::Values(SRingRow{"SmallRingSearchedThrough", 30, true, 0, 2, true},
        SRingRow{"SmallRingSeeded", 30, true, 30, 2, true}, SRingRow{"SmallRingNoChord", 30, false, 30, 30, true},
        SRingRow{"LargeRingStopsAtItsBudget", 20000, true, 0, 20000, false},
        SRingRow{"LargeRingAloneIsItsOnlyCycle", 20000, false, 0, 20000, true},
        SRingRow{"LargeRingSeededStops", 20000, true, 20000, 20000, false}),
    [](const ::testing::TestParamInfo<SRingRow>& info) { return info.param.pName; });

INSTANTIATE_TEST_SUITE_P(Shapes, CGraphSearchTest,
    ::testing::Values(SShape{"Sparse", 12, 2, 80}, SShape{"Dense", 10, 5, 60}, SShape{"AllAllowed", 14, 3, 100},
        SShape{"FewAllowed", 12, 4, 30}),
    [](const ::testing::TestParamInfo<SShape>& info) { return info.param.pName; });

} // namespace
