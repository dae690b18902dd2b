// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TREESTATE_H
#define BLOCKORDER_TREESTATE_H

#include "TreeFindings.h"
#include "dataflow/DataflowPass.h"
#include "graph/LevelMend.h"
#include "record/DelayedInputs.h"
#include "record/TreeRecord.h"
#include "sequence/BlockWeights.h"
#include "sequence/SequencePass.h"
#include "walk/LevelPass.h"

#include <cstdint>
#include <memory>

namespace blockorder {

/**
 * @short Everything a tree keeps beside its exported members: the record
 * of its wiring, the level plan made from it, the room its passes reuse,
 * and the last check's findings.
 *
 * The plan is made on first use after the record changed and kept until
 * the next change, so a repeated check only computes levels; nodes of new
 * blocks appended without wires are taken into it instead. Copies of a
 * state share the plan, which is then never changed.
 */
class CTreeState
{
public:
    CTreeState() = default;
    /** @short A copy shares the plans; the room for passes is its own. */
    CTreeState(const CTreeState& other);
    CTreeState& operator=(const CTreeState&) = delete;
    ~CTreeState();

    CTreeRecord& record() { return m_record; }
    const CTreeRecord& record() const { return m_record; }

    /**
     * @short Closes the holes that removals left in the record, renumbering
     * the delayed inputs and the weights with it, so that what is made from them equals
     * what a tree built by the remaining calls alone makes. Before a plan,
     * a sequence or a report is made from the record; a check that stores
     * mended levels reads it with its holes. The mended levels and the last
     * check's standing are renumbered with it. May throw; then nothing changed.
     */
    void settle()
    {
        if (m_record.hasHoles())
            compact();
    }

    /** @short The level plan of the record as it is now; needs settle() first. */
    const SLevelPlan& plan();

    /** @short The last check's error entries as data, in the order of its error text. */
    QVector<SCheckFinding>& findings() { return m_vecFinding; }
    const QVector<SCheckFinding>& findings() const { return m_vecFinding; }

    /**
     * @short A refusal of the level pass on the plan as it is now, if one
     * was met: the pass's path through the plan depends on nothing else, so
     * it would be met again.
     */
    ERefusal knownRefusal() const
    {
        return m_nRefusalRevision == m_nPlanRevision && m_pPlan ? m_eRefusal : ERefusal::None;
    }
    void noteRefusal(ERefusal eRefusal)
    {
        m_eRefusal = eRefusal;
        m_nRefusalRevision = m_nPlanRevision;
    }

    /**
     * @short The levels that the pass stored into the blocks on the plan as
     * it is now, by block, and the highest; null when the plan changed since
     * or no pass levelled it. The levels depend on the plan alone, so a
     * repeated check only stores them again.
     */
    const std::vector<int>* knownLevels(int& nMaxLevel) const
    {
        if (!m_pPlan || m_nLevelsRevision != m_nPlanRevision)
            return nullptr;
        nMaxLevel = m_nKnownMaxLevel;
        return &m_vecKnownLevel;
    }
    /** @short Makes room to keep the plan's levels; may throw, then nothing is kept. */
    void roomForLevels();
    /** @short Keeps the levels that the blocks of the plan now hold, as a pass stored them; needs roomForLevels()
     * first. */
    void noteLevels(int nMaxLevel);

    /** @short The inputs that the host named as not feeding through. */
    CDelayedInputs& delays() { return m_delays; }
    const CDelayedInputs& delays() const { return m_delays; }

    /** @short The dataflow order of the record and the delayed inputs as they are now. */
    const SDataflowPlan& dataflow();

    /** @short Which check ran last: the loops are told as it orders. */
    enum class EOrder { Walk, Dataflow };
    EOrder order() const { return m_eOrder; }
    /** @short A check of this order starts; the walk's levels are no longer known to be current. */
    void setOrder(EOrder eOrder)
    {
        m_eOrder = eOrder;
        m_nWalkLevelledRevision = ~std::uint64_t(0);
        m_bOrdered = false;
        if (eOrder != EOrder::Dataflow)
            m_pSequence.reset(); // a dataflow sequence may be taken on by the next one
        m_pDetails.reset();
        m_vecWalkLevel.clear();
    }
    /** @short The walk levelled the record as it is now. */
    void noteWalkLevelled() { m_nWalkLevelledRevision = m_record.revision(); }
    /** @short Whether the blocks hold the walk's levels of the record as it is now. */
    bool walkLevelled() const { return m_eOrder == EOrder::Walk && m_nWalkLevelledRevision == m_record.revision(); }

    /** @short The priorities and costs the host set. */
    CBlockWeights& weights() { return m_weights; }
    const CBlockWeights& weights() const { return m_weights; }

    /**
     * @short The check that started last succeeded: the sequence describes
     * the diagram until it, its delays or its weights change. After the
     * walk, walkLevels() holds the levels it stored, per block.
     */
    void noteOrdered();
    /** @short Room for the walk's levels, per block; kept between checks so a repeated one allocates nothing. */
    std::vector<int>& walkLevels() { return m_vecWalkLevel; }
    /** @short The sequence of the last successful check, made on first use; null when none describes the diagram. */
    const SSequence* sequence();
    /** @short Its slack, critical path and graph; null when sequence() is, or after the walk. */
    const SSequenceDetails* details();

    /** @short Room that this tree's level passes reuse. */
    SPassBuffers& buffers() { return m_buffers; }

    // Levels mended through edits (TreeMend.cpp): while the diagram is
    // acyclic with one node per block, an edit changes only the levels it
    // touches, and the next check stores them without a plan or a pass.

    /** @short Whether the walk's levels of the record as it is now are held, holes and all. */
    bool walkMended() const;
    /** @short Whether the dataflow levels of the record and delays as they are now are held. */
    bool dataflowMended() const;
    /** @short A check starts: the edits up to the next one may mend so much again. */
    void refillMendBudget();
    /** @short Stores the held walk levels into the live blocks; needs walkMended(). */
    void storeWalkLevels(int& nMaxLevel) const;
    /** @short Stores the held dataflow levels into the live blocks; needs dataflowMended(). */
    void storeDataflowLevels(int& nMaxLevel) const;
    /**
     * @short Before an edit of the record at revision @p nBefore: takes the
     * levels the last passes left, where they can be mended, and makes room
     * for one more node. May throw; then the tree is as it was.
     */
    void beforeEdit(std::uint64_t nBefore, bool bRemoval);
    /** @short After AddNode() appended node @p nNode. */
    void mendAddedNode(std::uint64_t nBefore, int nNode);
    /** @short After AddConnnection() recorded wire @p nWire. */
    void mendAddedWire(std::uint64_t nBefore, int nWire);
    /** @short After the wire from node @p nSrc into input @p nInPort of node @p nDst was removed. */
    void mendRemovedWire(std::uint64_t nBefore, int nDst, int nInPort, int nSrc);
    /** @short Before block @p nBlock is removed: its dependents may fall. */
    void mendBeforeRemovingBlock(std::uint64_t nBefore, int nBlock);
    /** @short After block @p nBlock was removed; @p nDelaysBefore is the delays' revision before its names went. */
    void mendRemovedBlock(std::uint64_t nBefore, std::uint64_t nDelaysBefore, int nBlock);

private:
    void compact();
    bool flowCurrent(std::uint64_t nRevision) const
    {
        return m_flowMend.current(nRevision) && m_nFlowMendDelays == m_delays.revision();
    }

    CTreeRecord m_record;
    std::shared_ptr<SLevelPlan> m_pPlan; // shared with copies; changed only while unshared
    std::uint64_t m_nPlanRevision = 0; // the record's revision that m_pPlan was made from
    ERefusal m_eRefusal = ERefusal::None;
    std::vector<int> m_vecKnownLevel; // block -> its level, as the last pass on the plan stored it
    int m_nKnownMaxLevel = 0;
    std::uint64_t m_nLevelsRevision = ~std::uint64_t(0); // the plan revision they are of
    std::uint64_t m_nRefusalRevision = ~std::uint64_t(0);
    QVector<SCheckFinding> m_vecFinding;
    SPassBuffers m_buffers; // not copied: room only
    CDelayedInputs m_delays;
    std::shared_ptr<SDataflowPlan> m_pDataflow; // shared with copies; changed only while unshared
    std::uint64_t m_nDataflowRevision = ~std::uint64_t(0); // the record's revision it was made from
    std::uint64_t m_nDataflowDelays = 0; // and the delays' revision
    EOrder m_eOrder = EOrder::Walk;
    std::uint64_t m_nWalkLevelledRevision = ~std::uint64_t(0);
    CBlockWeights m_weights;
    bool m_bOrdered = false; // the last check succeeded, on the revisions below
    std::uint64_t m_nOrderedRevision = 0;
    std::uint64_t m_nOrderedDelays = 0;
    std::uint64_t m_nOrderedWeights = 0;
    std::vector<int> m_vecWalkLevel; // after the walk: its levels, per block
    std::shared_ptr<SSequence> m_pSequence; // shared with copies; changed only while unshared
    std::uint64_t m_nSequenceRevision = 0; // the record's, delays' and priorities' revisions it was made from
    std::uint64_t m_nSequenceDelays = 0;
    std::uint64_t m_nSequenceWeights = 0;
    std::shared_ptr<const SSequenceDetails> m_pDetails;
    CLevelMend m_walkMend; // node -> 1 + its longest path down to a root, while the walk's plan is plain
    CLevelMend m_flowMend; // block -> its dataflow level, while the dataflow plan is levelled
    std::uint64_t m_nFlowMendDelays = 0; // the delays' revision m_flowMend is of
    std::int64_t m_nMendBudget = 0; // edges the edits may still visit, counted down from the last check
};

} // namespace blockorder

#endif // BLOCKORDER_TREESTATE_H
