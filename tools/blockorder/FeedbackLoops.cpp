// SPDX-License-Identifier: BSD-3-Clause
#include "FeedbackLoops.h"

#include <algorithm>

// Groups the blocks by one depth-first search that keeps its own call stack, so a long chain of
// wires cannot exhaust the thread's stack. The constructor does all the work: it turns the wires
// into target lists, walks them, and stores the loops, each block's loop number and the back edges
// for later queries. Each wire's ends must be valid block indexes, since they are used unchecked.
CFeedbackLoops::CFeedbackLoops(const SToolDiagram& diagram)
{
    const std::size_t nBlocks = diagram.vecBlock.size();
    std::vector<std::vector<int>> vecTargets(nBlocks);
    std::vector<bool> vecSelf(nBlocks, false);
    for (const SToolWire& wire : diagram.vecWire) {
        vecTargets[std::size_t(wire.nFrom)].push_back(wire.nTo);
        if (wire.nFrom == wire.nTo)
            vecSelf[std::size_t(wire.nFrom)] = true;
    }

    std::vector<int> vecIndex(nBlocks, -1);
    std::vector<int> vecLow(nBlocks, 0);
    std::vector<bool> vecOnStack(nBlocks, false);
    std::vector<bool> vecOnPath(nBlocks, false); // the search's current path
    std::vector<int> vecStack;
    std::vector<std::pair<int, std::size_t>> vecCall; // block, next target
    int nNext = 0;
    m_vecLoopOf.assign(nBlocks, -1);

    for (int nStart = 0; nStart < int(nBlocks); ++nStart) {
        if (vecIndex[std::size_t(nStart)] >= 0)
            continue;
        vecCall.emplace_back(nStart, 0);
        vecOnPath[std::size_t(nStart)] = true;
        vecIndex[std::size_t(nStart)] = vecLow[std::size_t(nStart)] = nNext++;
        vecStack.push_back(nStart);
        vecOnStack[std::size_t(nStart)] = true;
        while (!vecCall.empty()) {
            const int nBlock = vecCall.back().first;
            const std::vector<int>& targets = vecTargets[std::size_t(nBlock)];
            if (vecCall.back().second < targets.size()) {
                // The position moves on before any descent, so a block resumes at its next target
                // when the search returns to it.
                const int nTarget = targets[vecCall.back().second++];
                if (vecIndex[std::size_t(nTarget)] < 0) {
                    vecIndex[std::size_t(nTarget)] = vecLow[std::size_t(nTarget)] = nNext++;
                    vecStack.push_back(nTarget);
                    vecOnStack[std::size_t(nTarget)] = true;
                    vecCall.emplace_back(nTarget, 0);
                    vecOnPath[std::size_t(nTarget)] = true;
                } else if (vecOnStack[std::size_t(nTarget)]) {
                    // A target still on the stack may lie off the path. With wires 0-1, 1-0, 0-2,
                    // 2-1, the last lowers block 2 to 1 and so joins the loop, but only 1-0 is a
                    // back edge.
                    if (vecOnPath[std::size_t(nTarget)])
                        m_setBack.insert({nBlock, nTarget});
                    vecLow[std::size_t(nBlock)] = std::min(vecLow[std::size_t(nBlock)], vecIndex[std::size_t(nTarget)]);
                }
                continue;
            }
            vecCall.pop_back();
            vecOnPath[std::size_t(nBlock)] = false;
            if (!vecCall.empty()) {
                int& nParentLow = vecLow[std::size_t(vecCall.back().first)];
                nParentLow = std::min(nParentLow, vecLow[std::size_t(nBlock)]);
            }
            // A lower value means an earlier block is reachable, so this one stays stacked until
            // that block's group is taken off.
            if (vecLow[std::size_t(nBlock)] != vecIndex[std::size_t(nBlock)])
                continue;
            std::vector<int> vecGroup;
            int nMember;
            do {
                nMember = vecStack.back();
                vecStack.pop_back();
                vecOnStack[std::size_t(nMember)] = false;
                vecGroup.push_back(nMember);
            } while (nMember != nBlock);
            if (vecGroup.size() > 1 || vecSelf[std::size_t(nBlock)]) {
                std::sort(vecGroup.begin(), vecGroup.end());
                m_vecLoop.push_back(vecGroup);
            }
        }
    }
    // Groups finish downstream first: self-wired blocks 0 and 1 with a wire 0-1 yield {1}, then
    // {0}. Loop numbers are therefore given only after sorting.
    std::sort(m_vecLoop.begin(), m_vecLoop.end());
    for (std::size_t nLoop = 0; nLoop < m_vecLoop.size(); ++nLoop)
        for (const int nBlock : m_vecLoop[nLoop])
            m_vecLoopOf[std::size_t(nBlock)] = int(nLoop);
}

bool CFeedbackLoops::isBackWire(const SToolWire& wire) const
{
    // Parallel wires between the same two blocks share one entry and get the same answer.
    return m_setBack.count({wire.nFrom, wire.nTo}) > 0;
}
