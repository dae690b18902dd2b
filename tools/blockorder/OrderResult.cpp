// SPDX-License-Identifier: BSD-3-Clause
#include "OrderResult.h"

#include "AlgebraicCycle.h"

#include <CBlock.h>
#include <CTree.h>

#include <QSet>

#include <algorithm>
#include <unordered_map>
#include <memory>

// Runs the library's order check on a diagram and brings its answer back in terms of the diagram.
// orderDiagram() makes one CBlock per diagram block, hands blocks, wires and delays to a CTree,
// runs the check for the chosen order, then turns the block pointers in the findings and loops
// into indices. Those indices stay usable after the blocks are gone, which the pointers would not.
// SOrderResult::order() later sorts the same indices by the levels stored here.
QStringList SOrderOptions::defaultDelayTypes()
{
    return {QStringLiteral("delay"), QStringLiteral("unitdelay"), QStringLiteral("memory")};
}

std::vector<int> SOrderResult::order() const
{
    std::vector<int> vecOrder(vecLevel.size());
    for (std::size_t i = 0; i < vecOrder.size(); ++i)
        vecOrder[i] = int(i);
    std::stable_sort(vecOrder.begin(), vecOrder.end(),
        [this](int a, int b) { return vecLevel[std::size_t(a)] < vecLevel[std::size_t(b)]; });
    return vecOrder;
}

bool SOrderResult::hasAlgebraicLoop() const
{
    return std::any_of(vecLoop.begin(), vecLoop.end(), [](const SToolLoop& loop) { return loop.bAlgebraic; });
}

namespace {

// Whether a block holds its output for a step: its own "delaysOutput", else its type.
std::vector<bool> delayingBlocks(const SToolDiagram& diagram, const SOrderOptions& options)
{
    std::vector<bool> vecDelays;
    vecDelays.reserve(diagram.vecBlock.size());
    for (const SToolBlock& block : diagram.vecBlock) {
        const auto it = block.mapProperties.constFind(QStringLiteral("delaysOutput"));
        vecDelays.push_back(it != block.mapProperties.constEnd() ? it.value().toBool()
                                                                 : options.listDelayTypes.contains(block.strType));
    }
    return vecDelays;
}

} // namespace

SOrderResult orderDiagram(const SToolDiagram& diagram, const SOrderOptions& options, CTree* pTree)
{
    std::vector<std::unique_ptr<CBlock>> vecBlock;
    vecBlock.reserve(diagram.vecBlock.size());
    for (const SToolBlock& source : diagram.vecBlock) {
        auto pBlock = std::make_unique<CBlock>();
        pBlock->setBlockType(source.strType);
        pBlock->setCustomShowName(source.strName);
        pBlock->setInPortSize(source.nInPorts);
        // Only what the check reads goes onto the block: setting a dynamic
        // property costs time in proportion to those already set.
        for (const char* pKey : {"InputKeyId", "OutputKeyId"}) {
            const auto it = source.mapProperties.constFind(QLatin1String(pKey));
            if (it != source.mapProperties.constEnd())
                pBlock->setProperty(pKey, it.value());
        }
        vecBlock.push_back(std::move(pBlock));
    }
    // Blocks by pointer, made only when a finding or a loop names one.
    std::unordered_map<const CBlock*, int> mapIndex;
    const auto indexOf = [&](const CBlock* pBlock) {
        if (mapIndex.empty()) {
            mapIndex.reserve(vecBlock.size());
            for (std::size_t b = 0; b < vecBlock.size(); ++b)
                mapIndex.emplace(vecBlock[b].get(), int(b));
        }
        const auto it = mapIndex.find(pBlock);
        return it == mapIndex.end() ? -1 : it->second;
    };
    // The reader lets one wire into each input port, so a port names its
    // wire; the index is made only where there are loops to tell.
    std::unordered_map<std::uint64_t, int> mapWire;
    const auto portKey = [](int nBlock, int nPort) { return (std::uint64_t(unsigned(nBlock)) << 32) | unsigned(nPort); };
    const auto wiresOf = [&](const QVector<SLoopWire>& vecWire) {
        if (mapWire.empty() && !vecWire.isEmpty()) {
            mapWire.reserve(diagram.vecWire.size());
            for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
                mapWire.emplace(portKey(diagram.vecWire[w].nTo, diagram.vecWire[w].nInPort), int(w));
        }
        std::vector<int> vecOut;
        for (const SLoopWire& wire : vecWire)
            vecOut.push_back(mapWire.at(portKey(indexOf(wire.pDstBlock), wire.nInPort)));
        return vecOut;
    };

    if (pTree == nullptr)
        pTree = CTree::instance();
    pTree->Init();
    for (const auto& pBlock : vecBlock)
        pTree->AddNode(pBlock.get());
    for (const SToolWire& wire : diagram.vecWire)
        pTree->AddConnnection(vecBlock[std::size_t(wire.nTo)].get(), vecBlock[std::size_t(wire.nFrom)].get(),
                              wire.nInPort, wire.nOutPort);

    SOrderResult result;
    QSet<CBlock*> setErr;
    result.bOk = pTree->CheckConnection(setErr);
    result.strMessage = pTree->getErrMsg();
    const QVector<SCheckFinding> vecFinding = pTree->getFindings();
    const QVector<SFeedbackLoop> vecFeedback = pTree->getFeedbackLoops();
    pTree->Init(); // the blocks die with this function

    for (const CBlock* pBlock : setErr)
        result.vecFailed.push_back(indexOf(pBlock));
    std::sort(result.vecFailed.begin(), result.vecFailed.end());
    for (const auto& pBlock : vecBlock)
        result.vecLevel.push_back(pBlock->getLevelInTree());
    for (const SCheckFinding& finding : vecFinding) {
        SToolError error;
        error.eKind = finding.eKind;
        error.nBlock = finding.pBlock == nullptr ? -1 : indexOf(finding.pBlock);
        error.strText = finding.strText;
        if (error.nBlock >= 0 && error.strText.endsWith(QLatin1Char('^')))
            error.strText.chop(1);
        error.nInPorts = finding.nInPorts;
        error.vecWiredPorts.assign(finding.vecWiredPorts.begin(), finding.vecWiredPorts.end());
        result.vecError.push_back(std::move(error));
    }

    // Which blocks delay their output matters only for loops.
    const std::vector<bool> vecDelays = vecFeedback.isEmpty() ? std::vector<bool>() : delayingBlocks(diagram, options);
    result.vecLoopOf.assign(diagram.vecBlock.size(), -1);
    result.vecClosing.assign(diagram.vecWire.size(), false);
    result.vecAlgebraic.assign(diagram.vecWire.size(), false);
    for (const SFeedbackLoop& feedback : vecFeedback) {
        SToolLoop loop;
        for (const CBlock* pBlock : feedback.vecBlock) {
            const int b = indexOf(pBlock);
            loop.vecBlock.push_back(b);
            result.vecLoopOf[std::size_t(b)] = int(result.vecLoop.size());
            if (vecDelays[std::size_t(b)])
                loop.vecDelay.push_back(b);
        }
        loop.nEntry = indexOf(feedback.pEntryBlock);
        loop.vecCycle = wiresOf(feedback.vecCycle);
        loop.vecCutWire = wiresOf(feedback.vecCutWire);
        for (const int w : loop.vecCutWire)
            result.vecClosing[std::size_t(w)] = true;
        loop.vecAlgebraicCycle = algebraicCycle(diagram, loop.vecBlock, vecDelays);
        loop.bAlgebraic = !loop.vecAlgebraicCycle.empty();
        for (const int w : loop.vecAlgebraicCycle)
            result.vecAlgebraic[std::size_t(w)] = true;
        result.vecLoop.push_back(std::move(loop));
    }
    return result;
}
