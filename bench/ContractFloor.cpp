// SPDX-License-Identifier: BSD-3-Clause
#include "ContractFloor.h"

#include "DiagramHost.h"

#include "CBlock.h"

#include <QVariant>

#include <algorithm>
#include <map>

namespace {

// Sizes are compared first, so a type of another length never reaches the character comparison.
bool isOneOf(const QString& strType, QLatin1String first, QLatin1String second)
{
    return (strType.size() == first.size() && strType == first)
        || (strType.size() == second.size() && strType == second);
}

} // namespace

// Resolves the diagram once into arrays indexed by block number, so that run() can be repeated
// without deriving the wiring again. The block pointers are kept, so the blocks must outlive this
// object; pDelayed, when given, needs an entry for each block.
CContractFloor::CContractFloor(
    const SDiagram& diagram, const CDiagramHost& host, ELevels eLevels, const std::vector<char>* pDelayed)
    : m_eLevels(eLevels)
{
    const std::size_t nBlocks = diagram.vecBlock.size();
    for (std::size_t b = 0; b < nBlocks; ++b)
        m_vecBlock.push_back(host.block(int(b)));
    // One wire per input port, the first one given, as the tree keeps them.
    std::vector<std::map<int, int>> vecInput(nBlocks);
    for (const SWirePlan& wire : diagram.vecWire)
        vecInput[std::size_t(wire.nDst)].emplace(wire.nInPort, wire.nSrc);
    m_vecWired.resize(nBlocks);
    m_vecInStart.assign(nBlocks + 1, 0);
    m_vecOutStart.assign(nBlocks + 1, 0);
    m_vecInDegree.assign(nBlocks, 0);
    std::vector<char> vecFeeds(nBlocks, 0);
    for (std::size_t b = 0; b < nBlocks; ++b) {
        m_vecWired[b] = int(vecInput[b].size());
        // Wires into a delaying block still count in m_vecWired and still mark their sources as
        // feeding something, but they add no edge, so kahn() starts with that block ready.
        const bool bDelayed = pDelayed != nullptr && (*pDelayed)[b];
        m_vecInDegree[b] = bDelayed ? 0 : m_vecWired[b];
        for (const auto& entry : vecInput[b]) {
            vecFeeds[std::size_t(entry.second)] = 1;
            if (bDelayed)
                continue;
            m_vecIn.push_back(entry.second);
            // Counted one slot late, so that the running sum below yields start offsets:
            // out-counts 2, 0, 1 are held as 0, 2, 0, 1 and become 0, 2, 2, 3.
            ++m_vecOutStart[std::size_t(entry.second) + 1];
        }
        m_vecInStart[b + 1] = int(m_vecIn.size());
    }
    for (std::size_t b = 0; b < nBlocks; ++b)
        m_vecOutStart[b + 1] += m_vecOutStart[b];
    m_vecOut.resize(m_vecIn.size());
    // Write cursors, one per source, are a copy because filling m_vecOut advances them while
    // m_vecOutStart must keep the offsets.
    std::vector<int> vecAt(m_vecOutStart.begin(), m_vecOutStart.end() - 1);
    for (std::size_t b = 0; b < nBlocks; ++b)
        for (int e = m_vecInStart[b]; e < m_vecInStart[b + 1]; ++e)
            m_vecOut[std::size_t(vecAt[std::size_t(m_vecIn[std::size_t(e)])]++)] = int(b);
    // Roots are the blocks that feed nothing; walk() goes upstream from them.
    for (std::size_t b = 0; b < nBlocks; ++b)
        if (!vecFeeds[b])
            m_vecRoot.push_back(int(b));
    m_vecLevel.resize(nBlocks);
    m_vecPending.resize(nBlocks);
    m_vecQueue.reserve(nBlocks);
    m_vecOnPath.assign(nBlocks, 0);
}

bool CContractFloor::run()
{
    bool bOk = true;
    const std::size_t nBlocks = m_vecBlock.size();
    for (std::size_t b = 0; b < nBlocks; ++b) {
        CBlock* pBlock = m_vecBlock[b];
        const QString strType = pBlock->getBlockType();
        // bOk stands last in each of these conditions, so the calls on a block are still made
        // after an earlier failure.
        if (isOneOf(strType, QLatin1String("input"), QLatin1String("inputf")))
            bOk = !pBlock->property("InputKeyId").toString().isEmpty() && bOk;
        else if (isOneOf(strType, QLatin1String("output"), QLatin1String("outputf")))
            bOk = !pBlock->property("OutputKeyId").toString().isEmpty() && bOk;
        bOk = m_vecWired[b] == pBlock->getInPortSize() && bOk;
    }
    if (m_eLevels == ELevels::Kahn)
        kahn();
    else
        walk();
    for (std::size_t b = 0; b < nBlocks; ++b)
        m_vecBlock[b]->setLevelInTree(int(m_vecLevel[b]));
    return bOk;
}

void CContractFloor::kahn()
{
    const std::size_t nBlocks = m_vecBlock.size();
    // The pass uses the counts up, so it works on a copy and leaves m_vecInDegree for the next
    // run().
    std::copy(m_vecInDegree.begin(), m_vecInDegree.end(), m_vecPending.begin());
    std::fill(m_vecLevel.begin(), m_vecLevel.end(), 1);
    m_vecQueue.clear();
    for (std::size_t b = 0; b < nBlocks; ++b)
        if (m_vecPending[b] == 0)
            m_vecQueue.push_back(int(b));
    const int* pOutStart = m_vecOutStart.data();
    const int* pOut = m_vecOut.data();
    long long* pLevel = m_vecLevel.data();
    int* pPending = m_vecPending.data();
    // A block is queued when its last incoming edge is settled, so its level is final once read
    // here. With edges 0-1, 0-2 and 1-2, block 2 is first raised to 2, then to 3 by block 1.
    // Blocks on a loop never get down to zero and pass nothing on.
    for (std::size_t nHead = 0; nHead < m_vecQueue.size(); ++nHead) {
        const int nBlock = m_vecQueue[nHead];
        const long long nNext = pLevel[nBlock] + 1;
        for (int e = pOutStart[nBlock]; e < pOutStart[nBlock + 1]; ++e) {
            const int nTarget = pOut[e];
            pLevel[nTarget] = std::max(pLevel[nTarget], nNext);
            if (--pPending[nTarget] == 0)
                m_vecQueue.push_back(nTarget);
        }
    }
}

void CContractFloor::walk()
{
    std::fill(m_vecLevel.begin(), m_vecLevel.end(), 0);
    const int* pInStart = m_vecInStart.data();
    const int* pIn = m_vecIn.data();
    long long* pLevel = m_vecLevel.data();
    char* pOnPath = m_vecOnPath.data();
    long long nMax = 0;
    for (const int nRoot : m_vecRoot)
        pLevel[nRoot] = 1;
    for (const int nRoot : m_vecRoot) {
        pOnPath[nRoot] = 1;
        m_vecStack.push_back({nRoot, pInStart[nRoot], 1});
        while (!m_vecStack.empty()) {
            SFrame& frame = m_vecStack.back();
            if (frame.nEdge == pInStart[frame.nNode + 1]) {
                // Unmarking on the way out lets another path enter the block again, and leaves the
                // marks clear for the next root and the next run().
                pOnPath[frame.nNode] = 0;
                m_vecStack.pop_back();
                continue;
            }
            // The cursor moves before the push below, which may reallocate the stack and
            // invalidate frame.
            const int nSrc = pIn[frame.nEdge++];
            if (pOnPath[nSrc])
                continue;
            const long long nLevel = std::max(pLevel[nSrc], frame.nLevel + 1);
            pLevel[nSrc] = nLevel;
            nMax = std::max(nMax, nLevel);
            pOnPath[nSrc] = 1;
            m_vecStack.push_back({nSrc, pInStart[nSrc], nLevel});
        }
    }
    // Depths counted from the roots are turned round: a chain a, b, c has depths 3, 2, 1 and gets
    // levels 1, 2, 3.
    for (long long& nLevel : m_vecLevel)
        nLevel = nMax + 1 - nLevel;
}
