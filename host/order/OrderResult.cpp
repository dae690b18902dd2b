// SPDX-License-Identifier: BSD-3-Clause
#include "order/OrderResult.h"

#include <CBlock.h>
#include <CTree.h>

#include <QSet>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

QStringList SOrderOptions::defaultDelayTypes()
{
    return ::defaultDelayTypes();
}

std::vector<int> SOrderResult::order() const
{
    std::vector<int> vecOrder(vecLevel.size());
    if (vecLevel.empty())
        return vecOrder;
    const auto range = std::minmax_element(vecLevel.begin(), vecLevel.end());
    const long long nSpan = static_cast<long long>(*range.second) - *range.first;
    if (nSpan >= static_cast<long long>(vecLevel.size())) {
        for (std::size_t i = 0; i < vecOrder.size(); ++i)
            vecOrder[i] = int(i);
        std::stable_sort(vecOrder.begin(), vecOrder.end(),
            [this](int a, int b) { return vecLevel[std::size_t(a)] < vecLevel[std::size_t(b)]; });
        return vecOrder;
    }
    // Levels of a levelled diagram lie within its block count: counted, in linear time.
    std::vector<int> vecStart(std::size_t(nSpan) + 2, 0);
    for (const int nLevel : vecLevel)
        ++vecStart[std::size_t(nLevel - *range.first) + 1];
    for (std::size_t l = 1; l < vecStart.size(); ++l)
        vecStart[l] += vecStart[l - 1];
    for (std::size_t i = 0; i < vecLevel.size(); ++i)
        vecOrder[std::size_t(vecStart[std::size_t(vecLevel[i] - *range.first)]++)] = int(i);
    return vecOrder;
}

std::vector<int> SOrderResult::levelChain(const SToolDiagram& diagram, int nBlock) const
{
    // Each level wire comes from a block one level below: the chain ends at level 1.
    std::vector<int> vecChain;
    if (!bStages || vecLevelWire.empty())
        return vecChain;
    for (int w = vecLevelWire[std::size_t(nBlock)]; w >= 0; w = vecLevelWire[std::size_t(nBlock)]) {
        vecChain.push_back(w);
        nBlock = diagram.vecWire[std::size_t(w)].nFrom;
    }
    std::reverse(vecChain.begin(), vecChain.end());
    return vecChain;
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
    vecDelays.reserve(diagram.blockCount());
    for (std::size_t b = 0; b < diagram.blockCount(); ++b) {
        const blockorder::SKeptProperties* pKept = diagram.properties(b);
        vecDelays.push_back(pKept != nullptr && pKept->delays.eType == blockorder::SKeptValue::Bool
                ? pKept->delays.dNumber != 0
                : options.listDelayTypes.contains(diagram.type(b)));
    }
    return vecDelays;
}

// Block types are few and repeat: each is made once and shared by its blocks.
class CTypeTexts
{
public:
    const QString& operator()(std::string_view bytes)
    {
        const auto it = m_mapText.find(bytes);
        if (it != m_mapText.end())
            return it->second;
        return m_mapText.emplace(bytes, SToolDiagram::text(bytes)).first->second;
    }

private:
    std::unordered_map<std::string_view, QString> m_mapText; // views into the diagram
};

std::vector<std::unique_ptr<CBlock>> makeBlocks(const SToolDiagram& diagram)
{
    std::vector<std::unique_ptr<CBlock>> vecBlock;
    vecBlock.reserve(diagram.blockCount());
    CTypeTexts types;
    for (std::size_t b = 0; b < diagram.blockCount(); ++b) {
        auto pBlock = std::make_unique<CBlock>();
        pBlock->setBlockType(types(diagram.typeBytes(b)));
        pBlock->setCustomShowName(diagram.name(b));
        pBlock->setInPortSize(diagram.inPorts(b));
        // Only what the check reads goes onto the block: setting a dynamic
        // property costs time in proportion to those already set.
        if (const blockorder::SKeptProperties* pKept = diagram.properties(b)) {
            if (pKept->inputKey.eType != blockorder::SKeptValue::None)
                pBlock->setProperty("InputKeyId", diagram.value(pKept->inputKey));
            if (pKept->outputKey.eType != blockorder::SKeptValue::None)
                pBlock->setProperty("OutputKeyId", diagram.value(pKept->outputKey));
        }
        vecBlock.push_back(std::move(pBlock));
    }
    return vecBlock;
}

// Blocks by pointer and wires by input port, made only when a finding or a
// loop names one.
class CDiagramIndex
{
public:
    CDiagramIndex(const SToolDiagram& diagram, const std::vector<std::unique_ptr<CBlock>>& vecBlock)
        : m_diagram(diagram)
        , m_vecBlock(vecBlock)
    { }

    int indexOf(const CBlock* pBlock)
    {
        if (m_mapIndex.empty()) {
            m_mapIndex.reserve(m_vecBlock.size());
            for (std::size_t b = 0; b < m_vecBlock.size(); ++b)
                m_mapIndex.emplace(m_vecBlock[b].get(), int(b));
        }
        const auto it = m_mapIndex.find(pBlock);
        return it == m_mapIndex.end() ? -1 : it->second;
    }

    // The reader lets one wire into each input port, so a port names its wire.
    std::vector<int> wiresOf(const QVector<SLoopWire>& vecWire)
    {
        if (m_mapWire.empty() && !vecWire.isEmpty()) {
            m_mapWire.reserve(m_diagram.vecWire.size());
            for (std::size_t w = 0; w < m_diagram.vecWire.size(); ++w)
                m_mapWire.emplace(portKey(m_diagram.vecWire[w].nTo, m_diagram.vecWire[w].nInPort), int(w));
        }
        std::vector<int> vecOut;
        for (const SLoopWire& wire : vecWire)
            vecOut.push_back(m_mapWire.at(portKey(indexOf(wire.pDstBlock), wire.nInPort)));
        return vecOut;
    }

private:
    static std::uint64_t portKey(int nBlock, int nPort)
    {
        return (std::uint64_t(unsigned(nBlock)) << 32) | unsigned(nPort);
    }

    const SToolDiagram& m_diagram;
    const std::vector<std::unique_ptr<CBlock>>& m_vecBlock;
    std::unordered_map<const CBlock*, int> m_mapIndex;
    std::unordered_map<std::uint64_t, int> m_mapWire;
};

// The findings and loops that the library reported, told by block and wire numbers.
// Each block's level wire and slack, where they are shown.
void takeWhy(const SToolDiagram& diagram, CTree& tree, const std::vector<std::unique_ptr<CBlock>>& vecBlock,
    const SOrderOptions& options, SOrderResult& result)
{
    if (!options.bWhy)
        return;
    const std::size_t nBlocks = vecBlock.size();
    result.vecLevelWire.assign(nBlocks, -1);
    result.vecSlack.assign(nBlocks, 0);
    // The wires into each block, so that a port names its wire (the reader
    // lets one wire into each input port).
    std::vector<int> vecInStart(nBlocks + 1, 0);
    for (const SToolWire& wire : diagram.vecWire)
        ++vecInStart[std::size_t(wire.nTo) + 1];
    for (std::size_t b = 0; b < nBlocks; ++b)
        vecInStart[b + 1] += vecInStart[b];
    std::vector<int> vecIn(diagram.vecWire.size());
    {
        std::vector<int> vecAt(vecInStart.begin(), vecInStart.end() - 1);
        for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
            vecIn[std::size_t(vecAt[std::size_t(diagram.vecWire[w].nTo)]++)] = int(w);
    }
    for (std::size_t b = 0; b < nBlocks; ++b) {
        SBlockOrder order;
        if (!tree.getBlockOrder(vecBlock[b].get(), order))
            continue;
        result.vecSlack[b] = order.nSlack;
        if (!order.bLevelWire)
            continue;
        for (int e = vecInStart[b]; e < vecInStart[b + 1]; ++e)
            if (diagram.vecWire[std::size_t(vecIn[std::size_t(e)])].nInPort == order.levelWire.nInPort)
                result.vecLevelWire[b] = vecIn[std::size_t(e)];
        Q_ASSERT(result.vecLevelWire[b] >= 0);
    }
}

// The sequence, its warnings, the stages and the schedule as the library
// gives them, by the tool's block and wire numbers.
void takeSequence(const SToolDiagram& diagram, CTree& tree, const std::vector<std::unique_ptr<CBlock>>& vecBlock,
    CDiagramIndex& index, const SOrderOptions& options, SOrderResult& result)
{
    const auto indexOf = [&index](const CBlock* pBlock) { return index.indexOf(pBlock); };
    const auto wiresOf = [&index](const QVector<SLoopWire>& vecWire) { return index.wiresOf(vecWire); };
    const std::size_t nBlocks = vecBlock.size();
    result.vecPosition.assign(nBlocks, -1);
    result.vecPriority.assign(nBlocks, 0);
    const QVector<CBlock*> vecSequence = tree.getSequence();
    result.vecSequence.reserve(std::size_t(vecSequence.size()));
    for (const CBlock* pBlock : vecSequence) {
        const int b = indexOf(pBlock);
        result.vecPosition[std::size_t(b)] = int(result.vecSequence.size());
        result.vecSequence.push_back(b);
    }
    for (const SCheckFinding& finding : tree.getWarnings()) {
        SToolWarning warning;
        warning.nBlock = indexOf(finding.pBlock);
        warning.nSource = indexOf(finding.vecBlock.value(0));
        warning.nWire = wiresOf(finding.vecCycle).at(0);
        warning.strText = finding.strText;
        if (warning.strText.endsWith(QLatin1Char('^')))
            warning.strText.chop(1);
        result.vecWarning.push_back(std::move(warning));
    }
    for (std::size_t b = 0; b < nBlocks; ++b)
        result.vecPriority[b] = tree.getPriority(vecBlock[b].get());
    const STreeStages stages = tree.getStages();
    if (!stages.bValid)
        return;
    result.bStages = true;
    takeWhy(diagram, tree, vecBlock, options, result);
    result.vecWidth.assign(stages.vecWidth.begin(), stages.vecWidth.end());
    for (const CBlock* pBlock : stages.vecCriticalPath)
        result.vecCritical.push_back(indexOf(pBlock));
    result.nCriticalLength = stages.nCriticalLength;
    result.nWork = stages.nWork;
    if (options.nCores <= 0)
        return;
    const STreeSchedule schedule = tree.getSchedule(options.nCores);
    if (!schedule.bValid)
        return;
    for (const QVector<SScheduledBlock>& core : schedule.vecCore) {
        std::vector<SToolScheduled> vecCore;
        for (const SScheduledBlock& entry : core)
            vecCore.push_back(SToolScheduled{indexOf(entry.pBlock), entry.nStart, entry.nEnd});
        result.vecCore.push_back(std::move(vecCore));
    }
    result.nScheduleLength = schedule.nLength;
    result.nScheduleBound = schedule.nLowerBound;
}

class CResultReader
{
public:
    CResultReader(const SToolDiagram& diagram, const std::vector<std::unique_ptr<CBlock>>& vecBlock, bool bAnyDelay)
        : m_diagram(diagram)
        , m_index(diagram, vecBlock)
        , m_bAnyDelay(bAnyDelay)
    { }

    int indexOf(const CBlock* pBlock) { return m_index.indexOf(pBlock); }
    void readErrors(const QVector<SCheckFinding>& vecFinding, SOrderResult& result);
    void readLoops(const QVector<SFeedbackLoop>& vecFeedback, const SOrderOptions& options, SOrderResult& result);

private:
    const SToolDiagram& m_diagram;
    CDiagramIndex m_index;
    const bool m_bAnyDelay;
};

void CResultReader::readErrors(const QVector<SCheckFinding>& vecFinding, SOrderResult& result)
{
    for (const SCheckFinding& finding : vecFinding) {
        SToolError error;
        error.eKind = finding.eKind;
        error.nBlock = finding.pBlock == nullptr ? -1 : m_index.indexOf(finding.pBlock);
        error.strText = finding.strText;
        const bool bClosed = error.nBlock >= 0 || finding.eKind == SCheckFinding::AlgebraicLoop;
        if (bClosed && error.strText.endsWith(QLatin1Char('^')))
            error.strText.chop(1);
        error.nInPorts = finding.nInPorts;
        error.vecWiredPorts.assign(finding.vecWiredPorts.begin(), finding.vecWiredPorts.end());
        for (const CBlock* pBlock : finding.vecBlock)
            error.vecBlock.push_back(m_index.indexOf(pBlock));
        error.vecCycle = m_index.wiresOf(finding.vecCycle);
        result.bSuggestDataflow = result.bSuggestDataflow
            || (m_bAnyDelay
                && (finding.eKind == SCheckFinding::LevelsOutOfRange
                    || finding.eKind == SCheckFinding::LevelsNotComputable));
        result.vecError.push_back(std::move(error));
    }
}

void CResultReader::readLoops(
    const QVector<SFeedbackLoop>& vecFeedback, const SOrderOptions& options, SOrderResult& result)
{
    const SToolDiagram& diagram = m_diagram;
    result.vecLoopOf.assign(diagram.vecBlock.size(), -1);
    result.vecClosing.assign(diagram.vecWire.size(), false);
    result.vecAlgebraic.assign(diagram.vecWire.size(), false);
    for (const SFeedbackLoop& feedback : vecFeedback) {
        SToolLoop loop;
        for (const CBlock* pBlock : feedback.vecBlock) {
            const int b = m_index.indexOf(pBlock);
            loop.vecBlock.push_back(b);
            result.vecLoopOf[std::size_t(b)] = int(result.vecLoop.size());
        }
        for (const CBlock* pBlock : feedback.vecDelayingBlock)
            loop.vecDelay.push_back(m_index.indexOf(pBlock));
        loop.nEntry = m_index.indexOf(feedback.pEntryBlock);
        loop.vecCycle = m_index.wiresOf(feedback.vecCycle);
        loop.bCycleShortest = feedback.bCycleShortest;
        loop.vecCutWire = m_index.wiresOf(feedback.vecCutWire);
        loop.bCutKnown = feedback.bExact;
        loop.vecLateWire = m_index.wiresOf(feedback.vecLateWire);
        loop.bLateKnown = feedback.bLateWiresKnown;
        // The picture marks where the order breaks the loop.
        for (const int w : options.eOrder == EOrder::Dataflow ? loop.vecLateWire : loop.vecCutWire)
            result.vecClosing[std::size_t(w)] = true;
        loop.bAlgebraic = feedback.bAlgebraic;
        loop.vecAlgebraicCycle = m_index.wiresOf(feedback.vecAlgebraicCycle);
        loop.bAlgebraicShortest = feedback.bAlgebraicCycleShortest;
        for (const int w : loop.vecAlgebraicCycle)
            result.vecAlgebraic[std::size_t(w)] = true;
        result.vecLoop.push_back(std::move(loop));
    }
}

} // namespace

SOrderResult orderDiagram(const SToolDiagram& diagram, const SOrderOptions& options, CTree* pTree)
{
    const std::vector<std::unique_ptr<CBlock>> vecBlock = makeBlocks(diagram);
    if (pTree == nullptr)
        pTree = CTree::instance();
    pTree->Init();
    for (const auto& pBlock : vecBlock)
        pTree->AddNode(pBlock.get());
    for (const SToolWire& wire : diagram.vecWire)
        pTree->AddConnnection(vecBlock[std::size_t(wire.nTo)].get(), vecBlock[std::size_t(wire.nFrom)].get(),
            wire.nInPort, wire.nOutPort);
    // What the host knows of the blocks goes to the library, which tells
    // the loops apart by it in either order.
    const std::vector<bool> vecDelays = delayingBlocks(diagram, options);
    bool bAnyDelay = false;
    std::vector<bool> vecDelaying(vecBlock.size(), false);
    for (std::size_t b = 0; b < vecBlock.size(); ++b) {
        vecDelaying[b] = vecDelays[b] || !diagram.vecBlock[b].vecDelayedInput.empty();
        if (vecDelays[b])
            pTree->SetDelayedInputs(vecBlock[b].get());
        for (const int nPort : diagram.vecBlock[b].vecDelayedInput)
            pTree->SetDelayedInput(vecBlock[b].get(), nPort);
        bAnyDelay = bAnyDelay || vecDelays[b] || !diagram.vecBlock[b].vecDelayedInput.empty();
        if (const blockorder::SKeptProperties* pKept = diagram.properties(b)) {
            if (pKept->priority.eType == blockorder::SKeptValue::Number)
                pTree->SetPriority(vecBlock[b].get(), int(pKept->priority.dNumber));
            if (pKept->cost.eType == blockorder::SKeptValue::Number)
                pTree->SetCost(vecBlock[b].get(), int(pKept->cost.dNumber));
        }
    }

    SOrderResult result;
    result.eOrder = options.eOrder;
    result.vecDelaying = std::move(vecDelaying);
    QSet<CBlock*> setErr;
    result.bOk = options.eOrder == EOrder::Dataflow ? pTree->CheckDataflow(setErr) : pTree->CheckConnection(setErr);
    result.strMessage = pTree->getErrMsg();
    const QVector<SCheckFinding> vecFinding = pTree->getFindings();
    const QVector<SFeedbackLoop> vecFeedback = pTree->getFeedbackLoops();
    const QVector<CBlock*> vecRoot = pTree->getRootBlocks();
    if (result.bOk) {
        CDiagramIndex index(diagram, vecBlock);
        takeSequence(diagram, *pTree, vecBlock, index, options, result);
    }
    pTree->Init(); // the blocks die with this function

    CResultReader reader(diagram, vecBlock, bAnyDelay);
    for (const CBlock* pBlock : setErr)
        result.vecFailed.push_back(reader.indexOf(pBlock));
    std::sort(result.vecFailed.begin(), result.vecFailed.end());
    for (const CBlock* pBlock : vecRoot)
        result.vecRoot.push_back(reader.indexOf(pBlock));
    for (const auto& pBlock : vecBlock)
        result.vecLevel.push_back(pBlock->getLevelInTree());
    reader.readErrors(vecFinding, result);
    reader.readLoops(vecFeedback, options, result);
    return result;
}
