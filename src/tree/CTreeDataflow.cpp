// SPDX-License-Identifier: BSD-3-Clause
// The dataflow check's frame: the inputs the host names as not feeding
// through, the shared checks on the blocks, then the levels of the
// dataflow pass stored into the blocks, or its algebraic loops reported.
#include "CTree.h"

#include "CBlock.h"
#include "tree/ConnectionCheck.h"
#include "tree/TreeStore.h"

#include <QCoreApplication>
#include <QObject>

using namespace blockorder;

namespace {
const char* const kAlgebraicLoop = QT_TRANSLATE_NOOP("QObject", " 构成代数环，无法排序");
} // namespace

bool CTree::SetDelayedInputs(CBlock* pBlock)
{
    CTreeState& state = TreeStore::of(this);
    const int nBlock = state.record().blockNumber(pBlock);
    if (nBlock < 0)
        return false;
    state.delays().setBlock(nBlock);
    return true;
}

bool CTree::SetDelayedInput(CBlock* pBlock, int nInPort)
{
    CTreeState& state = TreeStore::of(this);
    const int nBlock = state.record().blockNumber(pBlock);
    if (nBlock < 0)
        return false;
    state.delays().setPort(nBlock, nInPort);
    return true;
}

bool CTree::ClearDelayedInputs(CBlock* pBlock)
{
    CTreeState& state = TreeStore::of(this);
    const int nBlock = state.record().blockNumber(pBlock);
    return nBlock >= 0 && state.delays().clearBlock(nBlock);
}

bool CTree::ClearDelayedInput(CBlock* pBlock, int nInPort)
{
    CTreeState& state = TreeStore::of(this);
    const int nBlock = state.record().blockNumber(pBlock);
    return nBlock >= 0 && state.delays().clearPort(nBlock, nInPort);
}

bool CTree::CheckDataflow(QSet<CBlock*>& setErrBlock)
{
    CTreeState& state = TreeStore::of(this);
    // Mended levels need no plan: the holes stay until they take too much room.
    if (!state.dataflowMended())
        state.settle();
    state.refillMendBudget();
    state.setOrder(CTreeState::EOrder::Dataflow);
    if (!checkBlocks(state, m_strErrMsg, setErrBlock))
        return false;
    if (state.dataflowMended()) {
        state.storeDataflowLevels(m_nMaxLevel);
        state.noteOrdered();
        return true;
    }

    const SDataflowPlan& plan = state.dataflow();
    const std::vector<CBlock*>& vecBlock = state.record().blocks();
    if (plan.bLevelled) {
        Q_ASSERT(plan.vecLevel.size() == vecBlock.size());
        for (std::size_t b = 0; b < vecBlock.size(); ++b)
            vecBlock[b]->setLevelInTree(plan.vecLevel[b]);
        m_nMaxLevel = plan.nMaxLevel;
        state.noteOrdered();
        return true;
    }

    // As after any failed pass, every block at 0; one entry per loop.
    for (CBlock* pBlock : vecBlock)
        pBlock->setLevelInTree(0);
    m_nMaxLevel = 0;
    const QString strMessage = QObject::tr(kAlgebraicLoop);
    for (const SDataflowPlan::SLoop& loop : plan.vecLoop) {
        SCheckFinding finding;
        finding.eKind = SCheckFinding::AlgebraicLoop;
        for (const int b : loop.vecBlock) {
            CBlock* pBlock = vecBlock[std::size_t(b)];
            if (!finding.vecBlock.isEmpty())
                finding.strText += QLatin1String(", ");
            finding.strText += pBlock->getCustomShowName();
            finding.vecBlock.append(pBlock);
            setErrBlock.insert(pBlock);
        }
        for (const int w : loop.vecCycle)
            finding.vecCycle.append(state.record().loopWire(w));
        finding.strText += strMessage;
        finding.strText += QLatin1Char('^');
        m_strErrMsg += finding.strText;
        state.findings().append(std::move(finding));
    }
    return false;
}
