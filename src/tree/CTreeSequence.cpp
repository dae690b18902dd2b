// SPDX-License-Identifier: BSD-3-Clause
// The sequence's frame: the host's priorities and costs, and the sequence,
// stages, schedule and warnings of the last successful check as the
// interface tells them (SequencePass.cpp makes them).
#include "CTree.h"

#include "CBlock.h"
#include "dataflow/DataflowPass.h"
#include "tree/TreeStore.h"

#include <QCoreApplication>
#include <QObject>

using namespace blockorder;

namespace {
const char* const kPriorityOverridden =
    QT_TRANSLATE_NOOP("QObject", " 的优先级被数据流覆盖：%1 经输入 %2 馈入，须先运行");
constexpr int kMaxCores = 65536;
} // namespace

bool CTree::SetPriority(CBlock* pBlock, int nPriority)
{
    CTreeState& state = TreeStore::of(this);
    const int nBlock = state.record().blockNumber(pBlock);
    if (nBlock < 0)
        return false;
    state.weights().setPriority(nBlock, nPriority);
    return true;
}

int CTree::getPriority(CBlock* pBlock) const
{
    const CTreeState& state = TreeStore::of(this);
    const int nBlock = state.record().blockNumber(pBlock);
    return nBlock < 0 ? 0 : state.weights().priority(nBlock);
}

bool CTree::SetCost(CBlock* pBlock, int nCost)
{
    CTreeState& state = TreeStore::of(this);
    const int nBlock = state.record().blockNumber(pBlock);
    if (nBlock < 0 || nCost < 0)
        return false;
    state.weights().setCost(nBlock, nCost);
    return true;
}

QVector<CBlock*> CTree::getSequence() const
{
    CTreeState& state = TreeStore::of(this);
    QVector<CBlock*> vecBlock;
    const SSequence* pSequence = state.sequence();
    if (pSequence == nullptr)
        return vecBlock;
    const std::vector<CBlock*>& vecAll = state.record().blocks();
    vecBlock.resize(int(pSequence->vecOrder.size()));
    CBlock** pOut = vecBlock.data();
    for (const int b : pSequence->vecOrder)
        *pOut++ = vecAll[std::size_t(b)];
    return vecBlock;
}

bool CTree::getBlockOrder(CBlock* pBlock, SBlockOrder& order) const
{
    CTreeState& state = TreeStore::of(this);
    const SSequence* pSequence = state.sequence();
    const int nBlock = state.record().blockNumber(pBlock);
    if (pSequence == nullptr || nBlock < 0)
        return false;
    const std::size_t b = std::size_t(nBlock);
    order = SBlockOrder();
    order.nPosition = pSequence->vecPosition[b];
    order.nPriority = state.weights().priority(nBlock);
    if (!pSequence->bDataflow) {
        // The walk's levels as it stored them: the host may have written the block since.
        order.nLevel = state.walkLevels()[b];
        return true;
    }
    order.nLevel = state.dataflow().vecLevel[b];
    order.nSlack = state.details()->vecSlack[b];
    const int w = pSequence->vecLevelWire[b];
    order.bLevelWire = w >= 0;
    if (w >= 0)
        order.levelWire = state.record().loopWire(w);
    return true;
}

STreeStages CTree::getStages() const
{
    CTreeState& state = TreeStore::of(this);
    STreeStages stages;
    const SSequence* pSequence = state.sequence();
    if (pSequence == nullptr || !pSequence->bDataflow)
        return stages;
    stages.bValid = true;
    stages.vecWidth = QVector<int>(pSequence->vecWidth.begin(), pSequence->vecWidth.end());
    const std::vector<CBlock*>& vecAll = state.record().blocks();
    // Without costs the path and the work follow from the sequence alone.
    const bool bWeighted = state.weights().hasCosts();
    const SSequenceDetails* pDetails = bWeighted ? state.details() : nullptr;
    const std::vector<int>& vecPath = bWeighted ? pDetails->vecCritical : pSequence->vecChain;
    for (const int b : vecPath)
        stages.vecCriticalPath.append(vecAll[std::size_t(b)]);
    stages.nCriticalLength = bWeighted ? pDetails->nCriticalLength : qint64(vecPath.size());
    stages.nWork = bWeighted ? pDetails->nWork : qint64(vecAll.size());
    return stages;
}

STreeSchedule CTree::getSchedule(int nCores) const
{
    CTreeState& state = TreeStore::of(this);
    STreeSchedule schedule;
    const SSequenceDetails* pDetails = state.details();
    if (pDetails == nullptr || nCores < 1 || nCores > kMaxCores)
        return schedule;
    const SSequence& sequence = *state.sequence();
    std::int64_t nLength = 0;
    const std::vector<std::vector<SScheduled>> vecCore = listSchedule(sequence, *pDetails, nCores, nLength);
    const std::vector<CBlock*>& vecAll = state.record().blocks();
    schedule.bValid = true;
    schedule.vecCore.resize(nCores);
    for (std::size_t c = 0; c < vecCore.size(); ++c)
        for (const SScheduled& entry : vecCore[c]) {
            SScheduledBlock block;
            block.pBlock = vecAll[std::size_t(entry.nBlock)];
            block.nStart = entry.nStart;
            block.nEnd = entry.nStart + pDetails->vecCost[std::size_t(entry.nBlock)];
            schedule.vecCore[int(c)].append(block);
        }
    schedule.nLength = nLength;
    schedule.nLowerBound = std::max((pDetails->nWork + nCores - 1) / nCores, pDetails->nCriticalLength);
    return schedule;
}

QVector<SCheckFinding> CTree::getWarnings() const
{
    CTreeState& state = TreeStore::of(this);
    QVector<SCheckFinding> vecFinding;
    const SSequence* pSequence = state.sequence();
    if (pSequence == nullptr)
        return vecFinding;
    for (const int w : pSequence->vecOverride) {
        const SLoopWire wire = state.record().loopWire(w);
        SCheckFinding finding;
        finding.eKind = SCheckFinding::PriorityOverridden;
        finding.pBlock = wire.pDstBlock;
        finding.vecBlock = {wire.pSrcBlock, wire.pDstBlock};
        finding.vecCycle = {wire};
        // One arg() call: a display name is the host's text and may hold "%1".
        finding.strText = wire.pDstBlock->getCustomShowName()
            + QObject::tr(kPriorityOverridden).arg(wire.pSrcBlock->getCustomShowName(), QString::number(wire.nInPort))
            + QLatin1Char('^');
        vecFinding.append(std::move(finding));
    }
    return vecFinding;
}
