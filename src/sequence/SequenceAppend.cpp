// SPDX-License-Identifier: BSD-3-Clause
// The sequence following a diagram drawn on: new blocks and wires into
// them taken in without making the sequence anew.
//
// When every new wire feeds a new block from a block added before it, no
// older block waits for a new one, so the older blocks keep their levels,
// their level wires and, without priorities, their order: Kahn's algorithm
// takes the smallest add order among the ready blocks, a new block's add
// order is larger than every older block's, and while an older block is
// left one of them is ready. The new blocks then follow in the order they
// were added, since each new wire runs forward in it. The stage widths
// grow by the new blocks; the chain changes only when a new block lies
// above every older one, and then starts at the first such.
#include "sequence/SequencePass.h"

#include "record/DelayedInputs.h"
#include "record/Growth.h"
#include "record/TreeRecord.h"
#include "sequence/BlockWeights.h"

#include <QtGlobal>

#include <algorithm>

namespace blockorder {

bool SSequence::appendBlocks(const SSequenceInput& in)
{
    const std::vector<SRecordWire>& vecWire = in.record.wires();
    const std::vector<int>& vecBlockOf = in.record.blockOf();
    const std::vector<int>& vecLevel = in.vecLevel;
    const std::size_t nOld = vecOrder.size();
    const std::size_t nBlocks = in.record.blocks().size();
    if (!bDataflow || !in.bDataflow || in.weights.hasPriorities() || nBlocks < nOld || vecWire.size() < nWires
        || vecLevel.size() != nBlocks)
        return false;
    const auto srcOf = [&](std::size_t w) { return vecBlockOf[std::size_t(vecWire[w].nSrc)]; };
    const auto dstOf = [&](std::size_t w) { return vecBlockOf[std::size_t(vecWire[w].nDst)]; };
    for (std::size_t w = nWires; w < vecWire.size(); ++w)
        if (std::size_t(dstOf(w)) < nOld || (srcOf(w) >= dstOf(w) && constrains(in.record, in.delays, int(w))))
            return false;

    // Everything that may throw is made aside first: the new blocks' level
    // wires (the smallest port from one level below, the first recorded
    // of equal ports), the widths and the chain.
    std::vector<int> vecNewWire(nBlocks - nOld, -1);
    for (std::size_t w = nWires; w < vecWire.size(); ++w) {
        const int s = srcOf(w);
        const int d = dstOf(w);
        if (vecLevel[std::size_t(s)] != vecLevel[std::size_t(d)] - 1 || !constrains(in.record, in.delays, int(w)))
            continue;
        int& nBest = vecNewWire[std::size_t(d) - nOld];
        if (nBest < 0 || vecWire[w].nInPort < vecWire[std::size_t(nBest)].nInPort)
            nBest = int(w);
    }
    std::vector<int> vecNewWidth = vecWidth;
    int nTop = -1; // the first new block above every older one
    for (std::size_t b = nOld; b < nBlocks; ++b) {
        const int nLevel = vecLevel[b];
        Q_ASSERT(nLevel >= 1 && (vecNewWire[b - nOld] < 0) == (nLevel == 1));
        if (std::size_t(nLevel) > vecNewWidth.size()) {
            vecNewWidth.resize(std::size_t(nLevel), 0);
            nTop = int(b);
        }
        ++vecNewWidth[std::size_t(nLevel) - 1];
    }
    std::vector<int> vecNewChain;
    if (nTop >= 0) {
        for (int c = nTop; c >= 0;) {
            vecNewChain.push_back(c);
            const int w = std::size_t(c) >= nOld ? vecNewWire[std::size_t(c) - nOld] : vecLevelWire[std::size_t(c)];
            c = w < 0 ? -1 : srcOf(std::size_t(w));
        }
        std::reverse(vecNewChain.begin(), vecNewChain.end());
    }
    makeRoom(vecOrder, nBlocks - nOld);
    makeRoom(vecPosition, nBlocks - nOld);
    makeRoom(vecLevelWire, nBlocks - nOld);

    // Nothing below allocates.
    for (std::size_t b = nOld; b < nBlocks; ++b) {
        vecOrder.push_back(int(b));
        vecPosition.push_back(int(b));
        vecLevelWire.push_back(vecNewWire[b - nOld]);
    }
    vecWidth.swap(vecNewWidth);
    nMaxLevel = int(vecWidth.size());
    if (nTop >= 0)
        vecChain.swap(vecNewChain);
    Q_ASSERT(int(vecChain.size()) == nMaxLevel);
    nWires = vecWire.size();
    out = SBlockGraph(); // Kahn's graph of the blocks before; the details make it anew
    return true;
}

} // namespace blockorder
