// SPDX-License-Identifier: BSD-3-Clause
#include "AlgebraicCycle.h"

#include <algorithm>

// Finds a shortest feedback path that no delaying block interrupts, working on block indices and
// returning wire indices. The wires among the eligible blocks are first grouped by source in one
// flat array, which the peeling and the search then both walk. Peeling only clears flags in vecIn
// and leaves that array as it is, so later steps must test vecIn before they follow a wire. The
// searches share one depth and one parent array, and depths are reset between starts.
std::vector<int> algebraicCycle(const SToolDiagram& diagram, const std::vector<int>& vecBlock,
                                const std::vector<bool>& vecDelays)
{
    // ------------------------------------------------------------------
    //  The loop's non-delaying blocks and the wires among them
    // ------------------------------------------------------------------
    const std::size_t nBlocks = diagram.vecBlock.size();
    std::vector<char> vecIn(nBlocks, 0);
    // Blocks outside the loop keep 0, so one flag test covers both membership and not delaying.
    for (const int b : vecBlock)
        vecIn[std::size_t(b)] = !vecDelays[std::size_t(b)];
    std::vector<int> vecOutStart(nBlocks + 1, 0);
    std::vector<int> vecOut; // wire indices, grouped by source
    for (const SToolWire& wire : diagram.vecWire)
        if (vecIn[std::size_t(wire.nFrom)] && vecIn[std::size_t(wire.nTo)])
            ++vecOutStart[std::size_t(wire.nFrom) + 1];
    // Running sums turn counts into ranges: with 2, 0 and 1 outgoing wires the array goes from {0,
    // 2, 0, 1} to {0, 2, 2, 3}, so block b owns entries from vecOutStart[b] up to vecOutStart[b +
    // 1], and block 1 owns none.
    for (std::size_t b = 0; b < nBlocks; ++b)
        vecOutStart[b + 1] += vecOutStart[b];
    vecOut.resize(std::size_t(vecOutStart[nBlocks]));
    {
        // Write positions are a copy, since filling advances them and the range starts are needed
        // afterwards.
        std::vector<int> vecAt(vecOutStart.begin(), vecOutStart.end() - 1);
        for (std::size_t w = 0; w < diagram.vecWire.size(); ++w) {
            const SToolWire& wire = diagram.vecWire[w];
            if (vecIn[std::size_t(wire.nFrom)] && vecIn[std::size_t(wire.nTo)])
                vecOut[std::size_t(vecAt[std::size_t(wire.nFrom)]++)] = int(w);
        }
    }

    // ------------------------------------------------------------------
    //  Peeling: a block that nothing feeds, or that feeds nothing, among
    //  the rest lies on no cycle of them
    // ------------------------------------------------------------------
    std::vector<int> vecFedBy(nBlocks, 0);
    std::vector<int> vecFeeds(nBlocks, 0);
    for (const int w : vecOut) {
        ++vecFeeds[std::size_t(diagram.vecWire[std::size_t(w)].nFrom)];
        ++vecFedBy[std::size_t(diagram.vecWire[std::size_t(w)].nTo)];
    }
    std::vector<int> vecPeel;
    // The flag is cleared as a block is pushed, so none enters the stack twice. A block wired to
    // itself has both counts at 1 or more and stays.
    for (const int b : vecBlock)
        if (vecIn[std::size_t(b)] && (vecFedBy[std::size_t(b)] == 0 || vecFeeds[std::size_t(b)] == 0)) {
            vecIn[std::size_t(b)] = 0;
            vecPeel.push_back(b);
        }
    std::vector<std::vector<int>> vecInto(nBlocks); // wires into each block, for peeling backwards
    for (const int w : vecOut)
        vecInto[std::size_t(diagram.vecWire[std::size_t(w)].nTo)].push_back(w);
    while (!vecPeel.empty()) {
        const int b = vecPeel.back();
        vecPeel.pop_back();
        // Removing a block takes one feeder from each block after it and one target from each
        // block before it; whichever count reaches zero peels that neighbour too.
        const auto drop = [&](int nOther, std::vector<int>& vecCount) {
            if (vecIn[std::size_t(nOther)] && --vecCount[std::size_t(nOther)] == 0) {
                vecIn[std::size_t(nOther)] = 0;
                vecPeel.push_back(nOther);
            }
        };
        for (int e = vecOutStart[std::size_t(b)]; e < vecOutStart[std::size_t(b) + 1]; ++e)
            drop(diagram.vecWire[std::size_t(vecOut[std::size_t(e)])].nTo, vecFedBy);
        for (const int w : vecInto[std::size_t(b)])
            drop(diagram.vecWire[std::size_t(w)].nFrom, vecFeeds);
    }

    // ------------------------------------------------------------------
    //  Shortest cycle: breadth-first from each remaining block
    // ------------------------------------------------------------------
    std::vector<int> vecStart;
    // A block left here may still lie on no cycle, for instance on a path from one cycle to
    // another, so a search can end without a closing wire.
    for (const int b : vecBlock)
        if (vecIn[std::size_t(b)])
            vecStart.push_back(b);
    std::sort(vecStart.begin(), vecStart.end());
    std::vector<int> vecBest;
    std::vector<int> vecParent(nBlocks, -1); // the wire that reached a block
    std::vector<int> vecDepth(nBlocks, -1);
    long long nSteps = 0;
    for (const int nStart : vecStart) {
        // The limit is tested between starts and only once a cycle is held, so it never turns an
        // existing cycle into an empty result; a search under way may overrun it.
        if (!vecBest.empty() && nSteps > kSearchSteps)
            break;
        std::vector<int> vecQueue{nStart};
        vecDepth[std::size_t(nStart)] = 0;
        int nClosing = -1;
        for (std::size_t q = 0; q < vecQueue.size() && nClosing < 0; ++q) {
            // With a best of 3 wires, a block at depth 2 could at best close another cycle of 3,
            // so the search stops there.
            const int b = vecQueue[q];
            // A cycle through nStart found from here would be no shorter.
            if (!vecBest.empty() && vecDepth[std::size_t(b)] + 1 >= int(vecBest.size()))
                break;
            for (int e = vecOutStart[std::size_t(b)]; e < vecOutStart[std::size_t(b) + 1]; ++e) {
                ++nSteps;
                const int w = vecOut[std::size_t(e)];
                const int nTo = diagram.vecWire[std::size_t(w)].nTo;
                if (!vecIn[std::size_t(nTo)])
                    continue;
                // Tested before the depth, because the start already has depth 0 and would pass as
                // visited. A self-wire closes here at once, as a cycle of one wire.
                if (nTo == nStart) {
                    nClosing = w;
                    break;
                }
                if (vecDepth[std::size_t(nTo)] < 0) {
                    vecDepth[std::size_t(nTo)] = vecDepth[std::size_t(b)] + 1;
                    vecParent[std::size_t(nTo)] = w;
                    vecQueue.push_back(nTo);
                }
            }
        }
        if (nClosing >= 0) {
            std::vector<int> vecCycle{nClosing};
            // Walks from the closing wire back to the start, hence the reversal below. Parents
            // left by earlier searches do no harm: each block on this path was reached, and its
            // parent rewritten, in this search.
            for (int b = diagram.vecWire[std::size_t(nClosing)].nFrom; b != nStart;) {
                const int w = vecParent[std::size_t(b)];
                vecCycle.push_back(w);
                b = diagram.vecWire[std::size_t(w)].nFrom;
            }
            std::reverse(vecCycle.begin(), vecCycle.end());
            // Only a strictly shorter cycle replaces the best, so among equals the one from the
            // lowest start stays.
            if (vecBest.empty() || vecCycle.size() < vecBest.size())
                vecBest = std::move(vecCycle);
        }
        // Every block given a depth is in the queue, so resetting those suffices and costs no pass
        // over the whole diagram.
        for (const int b : vecQueue)
            vecDepth[std::size_t(b)] = -1;
    }
    return vecBest;
}
