// SPDX-License-Identifier: BSD-3-Clause
#include "tree/TreeState.h"

#include "walk/LevelPlan.h"

#include "CBlock.h"
#include "record/Growth.h"

namespace blockorder {

CTreeState::CTreeState(const CTreeState& other)
    : m_record(other.m_record)
    , m_pPlan(other.m_pPlan)
    , m_nPlanRevision(other.m_nPlanRevision)
    , m_eRefusal(other.m_eRefusal)
    , m_vecKnownLevel(other.m_vecKnownLevel)
    , m_nKnownMaxLevel(other.m_nKnownMaxLevel)
    , m_nLevelsRevision(other.m_nLevelsRevision)
    , m_nRefusalRevision(other.m_nRefusalRevision)
    , m_vecFinding(other.m_vecFinding)
    , m_delays(other.m_delays)
    , m_pDataflow(other.m_pDataflow)
    , m_nDataflowRevision(other.m_nDataflowRevision)
    , m_nDataflowDelays(other.m_nDataflowDelays)
    , m_eOrder(other.m_eOrder)
    , m_nWalkLevelledRevision(other.m_nWalkLevelledRevision)
    , m_weights(other.m_weights)
    , m_bOrdered(other.m_bOrdered)
    , m_nOrderedRevision(other.m_nOrderedRevision)
    , m_nOrderedDelays(other.m_nOrderedDelays)
    , m_nOrderedWeights(other.m_nOrderedWeights)
    , m_vecWalkLevel(other.m_vecWalkLevel)
    , m_pSequence(other.m_pSequence)
    , m_nSequenceRevision(other.m_nSequenceRevision)
    , m_nSequenceDelays(other.m_nSequenceDelays)
    , m_nSequenceWeights(other.m_nSequenceWeights)
    , m_pDetails(other.m_pDetails)
{ }

CTreeState::~CTreeState() = default;

void CTreeState::compact()
{
    // Both made aside, then swapped in: a failure leaves the tree as it was.
    CTreeRecord record = m_record.compacted();
    std::vector<int> vecNewBlock(m_record.blocks().size(), -1);
    for (std::size_t b = 0; b < vecNewBlock.size(); ++b)
        if (m_record.nodeCounts()[b] > 0)
            vecNewBlock[b] = record.blockNumber(m_record.blocks()[b]);
    CDelayedInputs delays = m_delays.renumbered(vecNewBlock);
    CBlockWeights weights = m_weights.renumbered(vecNewBlock);
    std::vector<int> vecWalkLevel;
    const bool bOrdered = m_bOrdered && m_nOrderedRevision == m_record.revision()
        && m_nOrderedDelays == m_delays.revision() && m_nOrderedWeights == m_weights.revision();
    if (bOrdered) {
        vecWalkLevel.reserve(std::size_t(record.blocks().size()));
        for (std::size_t b = 0; b < m_vecWalkLevel.size(); ++b)
            if (vecNewBlock[b] >= 0)
                vecWalkLevel.push_back(m_vecWalkLevel[b]);
    }

    // Nothing below throws. The diagram is the same, numbered closer: what
    // describes it still does, renumbered alike.
    const std::uint64_t nOld = m_record.revision();
    const bool bWalkMended = m_walkMend.current(nOld);
    const bool bFlowMended = flowCurrent(nOld);
    const bool bWalkLevelled = m_nWalkLevelledRevision == nOld;
    std::swap(m_record, record);
    std::swap(m_delays, delays);
    std::swap(m_weights, weights);
    const std::uint64_t nNew = m_record.revision();
    // Mended only while every block has one node: node numbers are block numbers.
    if (bWalkMended) {
        m_walkMend.renumber(vecNewBlock);
        m_walkMend.at(nNew);
    }
    if (bFlowMended) {
        m_flowMend.renumber(vecNewBlock);
        m_flowMend.at(nNew);
        m_nFlowMendDelays = m_delays.revision();
    }
    if (bWalkLevelled)
        m_nWalkLevelledRevision = nNew;
    if (bOrdered) {
        m_vecWalkLevel.swap(vecWalkLevel);
        noteOrdered();
    }
    m_pSequence.reset();
    m_pDetails.reset();
}

const SLevelPlan& CTreeState::plan()
{
    Q_ASSERT(!m_record.hasHoles());
    if (m_pPlan && m_nPlanRevision == m_record.revision())
        return *m_pPlan;
    if (m_pPlan && m_pPlan.use_count() == 1 && m_record.baseRevision() <= m_nPlanRevision
        && m_pPlan->appendNodes(m_record)) {
        m_nPlanRevision = m_record.revision();
        return *m_pPlan;
    }
    // Dropped first, so that the old plan's memory is free for the new one.
    m_pPlan.reset();
    m_pPlan = std::make_shared<SLevelPlan>(m_record);
    m_nPlanRevision = m_record.revision();
    return *m_pPlan;
}

void CTreeState::roomForLevels()
{
    Q_ASSERT(m_pPlan && m_nPlanRevision == m_record.revision());
    m_nLevelsRevision = ~std::uint64_t(0);
    refill(m_vecKnownLevel, m_pPlan->vecBlock.size(), 0);
}

void CTreeState::noteLevels(int nMaxLevel)
{
    Q_ASSERT(m_pPlan && m_nPlanRevision == m_record.revision());
    const std::vector<CBlock*>& vecBlock = m_pPlan->vecBlock;
    Q_ASSERT(m_vecKnownLevel.size() == vecBlock.size()); // roomForLevels() came first
    for (std::size_t b = 0; b < vecBlock.size(); ++b)
        m_vecKnownLevel[b] = vecBlock[b]->getLevelInTree();
    m_nKnownMaxLevel = nMaxLevel;
    m_nLevelsRevision = m_nPlanRevision;
}

const SDataflowPlan& CTreeState::dataflow()
{
    Q_ASSERT(!m_record.hasHoles());
    if (m_pDataflow && m_nDataflowRevision == m_record.revision() && m_nDataflowDelays == m_delays.revision())
        return *m_pDataflow;
    // New blocks wired from levelled ones are taken in without a whole pass.
    if (m_pDataflow && m_pDataflow.use_count() == 1 && m_nDataflowDelays == m_delays.revision()
        && m_record.clearRevision() < m_nDataflowRevision && m_pDataflow->appendBlocks(m_record, m_delays)) {
        m_nDataflowRevision = m_record.revision();
        return *m_pDataflow;
    }
    m_pDataflow.reset();
    m_pDataflow = std::make_shared<SDataflowPlan>(m_record, m_delays);
    m_nDataflowRevision = m_record.revision();
    m_nDataflowDelays = m_delays.revision();
    return *m_pDataflow;
}

void CTreeState::noteOrdered()
{
    m_bOrdered = true;
    m_nOrderedRevision = m_record.revision();
    m_nOrderedDelays = m_delays.revision();
    m_nOrderedWeights = m_weights.revision();
}

const SSequence* CTreeState::sequence()
{
    settle();
    if (!m_bOrdered || m_nOrderedRevision != m_record.revision() || m_nOrderedDelays != m_delays.revision()
        || m_nOrderedWeights != m_weights.revision())
        return nullptr;
    const bool bDataflow = m_eOrder == EOrder::Dataflow;
    const std::uint64_t nRevision = m_record.revision();
    if (m_pSequence && m_pSequence->bDataflow == bDataflow && m_nSequenceRevision == nRevision
        && m_nSequenceDelays == m_delays.revision() && m_nSequenceWeights == m_weights.priorityRevision())
        return m_pSequence.get();
    const std::vector<int>& vecLevel = bDataflow ? dataflow().vecLevel : m_vecWalkLevel;
    const SSequenceInput in{m_record, m_delays, m_weights, vecLevel, bDataflow};
    // New blocks wired from older ones are taken in without a whole pass.
    const bool bTakenIn = m_pSequence && m_pSequence.use_count() == 1 && m_nSequenceDelays == m_delays.revision()
        && m_nSequenceWeights == m_weights.priorityRevision() && m_record.baseRevision() <= m_nSequenceRevision
        && m_pSequence->appendBlocks(in);
    if (!bTakenIn) {
        m_pSequence.reset();
        m_pSequence = std::make_shared<SSequence>(in);
    }
    m_pDetails.reset();
    m_nSequenceRevision = nRevision;
    m_nSequenceDelays = m_delays.revision();
    m_nSequenceWeights = m_weights.priorityRevision();
    return m_pSequence.get();
}

const SSequenceDetails* CTreeState::details()
{
    const SSequence* pSequence = sequence();
    if (pSequence == nullptr || !pSequence->bDataflow)
        return nullptr;
    if (!m_pDetails)
        m_pDetails = std::make_shared<const SSequenceDetails>(
            SSequenceInput{m_record, m_delays, m_weights, dataflow().vecLevel, true}, *pSequence);
    return m_pDetails.get();
}

} // namespace blockorder
