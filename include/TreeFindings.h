// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TREEFINDINGS_H
#define BLOCKORDER_TREEFINDINGS_H

#include <QString>
#include <QVector>

class CBlock;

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
        InputPointUnset,    ///< a block of type "input" or "inputf" without "InputKeyId"
        OutputPointUnset,   ///< a block of type "output" or "outputf" without "OutputKeyId"
        InputsUnwired,      ///< a block whose wired inputs do not match its port count
        NoRoot,             ///< every block feeds another: the level pass has nowhere to start
        LevelsOutOfRange,   ///< some level would not fit an int
        LevelsNotComputable ///< the level pass would take too long
    };

    EKind eKind = InputPointUnset;
    /** @short The block at fault; null for the tree-wide kinds (NoRoot and the level kinds). */
    CBlock* pBlock = nullptr;
    /** @short The entry exactly as it stands in the error text, its closing "^" included. */
    QString strText;
    /** @short InputsUnwired only: the block's declared input-port count. */
    int nInPorts = 0;
    /** @short InputsUnwired only: the input ports that are wired, ascending. */
    QVector<int> vecWiredPorts;
};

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
 * @short One feedback loop of a diagram: a group of blocks each of which
 * feeds every other through the group's wires (a block wired to itself is
 * a group of its own), as the level pass finds it.
 *
 * Groups are found on the tree's nodes; a block added twice counts as one
 * block of the group that its nodes belong to.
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
};

#endif // BLOCKORDER_TREEFINDINGS_H
