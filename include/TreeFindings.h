// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TREEFINDINGS_H
#define BLOCKORDER_TREEFINDINGS_H

#include <QString>
#include <QVector>

class CBlock;

/** @short One wire of the diagram: output @c nOutPort of @c pSrcBlock feeds input @c nInPort of @c pDstBlock. */
struct SLoopWire
{
    CBlock* pSrcBlock = nullptr;
    int nOutPort = 0;
    CBlock* pDstBlock = nullptr;
    int nInPort = 0;
};

inline bool operator==(const SLoopWire& a, const SLoopWire& b)
{
    return a.pSrcBlock == b.pSrcBlock && a.nOutPort == b.nOutPort && a.pDstBlock == b.pDstBlock
        && a.nInPort == b.nInPort;
}

/**
 * @short One entry of a check's error text, as data.
 *
 * CTree::getFindings() lists them in the order of the error text; their
 * texts joined with nothing between them are the error text itself.
 */
struct SCheckFinding
{
    /** @short What failed. */
    enum EKind {
        InputPointUnset, ///< a block of type "input" or "inputf" without "InputKeyId"
        OutputPointUnset, ///< a block of type "output" or "outputf" without "OutputKeyId"
        InputsUnwired, ///< a block whose wired inputs do not match its port count
        NoRoot, ///< every block feeds another: the level pass has nowhere to start
        LevelsOutOfRange, ///< some level would not fit an int
        LevelsNotComputable, ///< the level pass would take too long or too much memory (its text says which)
        AlgebraicLoop, ///< CheckDataflow(): blocks that feed each other within one step
        PriorityOverridden ///< a warning (CTree::getWarnings()): a wire makes a block of larger priority number run
                           ///< first
    };

    /**
     * @short The block types that the check binds to a measurement point:
     * "input" and "inputf" need "InputKeyId", "output" and "outputf"
     * "OutputKeyId". Types compare exactly; every other type is a middle block.
     */
    static constexpr const char* kCheckedTypes[] = {"input", "inputf", "output", "outputf"};

    EKind eKind = InputPointUnset;
    /**
     * @short The block at fault; null for the tree-wide kinds (NoRoot, the
     * level kinds, AlgebraicLoop); for PriorityOverridden the block whose
     * priority the data flow overrides.
     */
    CBlock* pBlock = nullptr;
    /** @short The entry exactly as it stands in the error text, its closing "^" included. */
    QString strText;
    /** @short InputsUnwired only: the block's declared input-port count. */
    int nInPorts = 0;
    /** @short InputsUnwired only: the input ports that are wired, ascending. */
    QVector<int> vecWiredPorts;
    /**
     * @short AlgebraicLoop: the loop's blocks, in the order in which they
     * were added. PriorityOverridden: the block that must run first, then
     * the block whose priority says otherwise.
     */
    QVector<CBlock*> vecBlock;
    /**
     * @short AlgebraicLoop only: a shortest cycle of its blocks through
     * inputs that feed through, wire by wire in the direction of the data;
     * in larger loops, where the search for a shorter one stops at its
     * budget (SFeedbackLoop::bCycleShortest), a real cycle that may not be
     * the shortest (getFeedbackLoops() then says so). PriorityOverridden:
     * the one wire between its two blocks.
     */
    QVector<SLoopWire> vecCycle;
};

/**
 * @short One feedback loop of a diagram: a group of blocks each of which
 * feeds every other through the group's wires (a block wired to itself is
 * a group of its own), as the level pass finds it.
 *
 * After CheckConnection(), or before any check, groups are found on the
 * tree's nodes, as the walk follows them; a block added twice counts as one
 * block of the group that its nodes belong to. After CheckDataflow() they
 * are found on the blocks, a block's nodes taken as one, since that is how
 * that check orders them; no walk enters them then (bEntered false,
 * pEntryBlock the group's first block, no cut wires, bExact false).
 */
struct SFeedbackLoop
{
    /** @short The group's blocks, in the order in which they were added. */
    QVector<CBlock*> vecBlock;
    /**
     * @short The block where the walk from the roots first enters the
     * group; the group's first block when no walk enters it.
     */
    CBlock* pEntryBlock = nullptr;
    /** @short Whether a walk from a root enters the group at all. */
    bool bEntered = false;
    /**
     * @short A shortest cycle through pEntryBlock, wire by wire in the
     * direction of the data: the first wire leaves pEntryBlock, the last
     * one feeds it.
     */
    QVector<SLoopWire> vecCycle;
    /**
     * @short Whether vecCycle is known to be a shortest cycle of the whole
     * group. False when a shorter one, not through pEntryBlock, exists, or
     * when the search for one stopped at its budget: each loop has its own,
     * enough for a loop of about 20 blocks and for a ring of any length,
     * and a few searches through a larger loop.
     */
    bool bCycleShortest = true;
    /**
     * @short The wires inside the group that the walk does not follow on
     * some path, because they lead back to a block on that path; in the
     * order in which the blocks they feed were added, then by input port.
     */
    QVector<SLoopWire> vecCutWire;
    /**
     * @short False where the walk's states could not say it exactly: a
     * group of more than 128 blocks, or one first entered through such a
     * group, or a diagram whose walk is too large to follow. The cut wires
     * are then left empty and pEntryBlock is where a search that ignores
     * the walk's path first meets the group; vecCycle is still a shortest
     * cycle through it.
     */
    bool bExact = true;
    /**
     * @short Whether a cycle of the group's wires remains through inputs
     * that feed through within a step (CTree::SetDelayedInputs() and
     * SetDelayedInput() name the others): then no order of the group gives
     * each of its blocks its inputs of the same step.
     */
    bool bAlgebraic = false;
    /** @short When bAlgebraic: a shortest such cycle, wire by wire in the direction of the data. */
    QVector<SLoopWire> vecAlgebraicCycle;
    /**
     * @short False when the search for vecAlgebraicCycle stopped at its
     * budget (as for bCycleShortest): the cycle is then a real one but a
     * shorter one may exist.
     */
    bool bAlgebraicCycleShortest = true;
    /**
     * @short The group's blocks that break it: those with an input that
     * does not feed through (CTree::SetDelayedInputs(), SetDelayedInput())
     * fed by a wire of the group, so on one of its cycles; in the order in
     * which they were added. A delaying block whose such inputs are all fed
     * from outside the group is not one of them.
     */
    QVector<CBlock*> vecDelayingBlock;
    /**
     * @short The group's wires on which the order breaks the loop: the
     * block they feed reads there the value of the step before. After
     * CheckDataflow(), the group's wires into inputs that do not feed
     * through; after CheckConnection() levelled the diagram, the group's
     * wires whose source is not levelled below their target. In the order
     * in which the blocks they feed were added, then by input port.
     */
    QVector<SLoopWire> vecLateWire;
    /** @short False when vecLateWire is not known: the walk's levels are not those of the diagram as it stands. */
    bool bLateWiresKnown = false;
};

#endif // BLOCKORDER_TREEFINDINGS_H
