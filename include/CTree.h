// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_CTREE_H
#define BLOCKORDER_CTREE_H

#include "TreeFindings.h"
#include "TreeSequence.h"
#include "blockorder_global.h"

#include <QSet>
#include <QString>

#include <list>
#include <map>
#include <utility>

class CBlock;

/**
 * @short One node of the execution-order tree: a block and its wired inputs.
 *
 * The tree makes one node per AddNode() call. @c mapInput maps an input-port
 * number of @c pBlock to the pair (source output-port number, source node);
 * the source node belongs to the same tree and may be this node itself.
 */
struct STreeNode
{
    CBlock* pBlock = nullptr;
    std::map<int, std::pair<int, STreeNode*>> mapInput;
};

/**
 * @short Orders the blocks of a block diagram by their dependencies.
 *
 * A host obtains the singleton with instance(), starts a diagram with Init(),
 * adds one node per block with AddNode() and one connection per wire with
 * AddConnnection(), then calls CheckConnection(). On a clean diagram every
 * block then holds its execution level (CBlock::getLevelInTree()): a block
 * runs after every block that feeds it. Otherwise getErrMsg() and the set
 * passed to CheckConnection() say what failed.
 *
 * The tree never owns a block: the host keeps every added block alive until
 * the next Init() or destoryInstance(). A tree is used by one thread at a
 * time. Different trees, copies included, may be used on different threads
 * at once only if they share no block: a check stores levels into its
 * blocks, so trees that share blocks are checked from one thread at a time.
 *
 * Beside its members each tree keeps a compact record of its wiring, made as
 * nodes and connections are added, and after a check the structure that the
 * level pass derives from it and the room the pass reuses (together about
 * 130 bytes per block with two connections each, at a million blocks; more
 * where feedback loops need the walk's states and summaries), so that
 * checking an unchanged diagram again only computes the levels, and a block
 * added with the wires into it is taken into what was derived. After CheckDataflow() it keeps one
 * level per block (4 bytes), and the inputs named as not feeding through.
 * From its first removal on, a tree also keeps, per node and per wire, where
 * the next wire into and out of the same node lies (about 25 bytes per
 * block), so that a removal finds what it touches without a scan.
 */
class BLOCKORDER_EXPORT CTree
{
public:
    /**
     * @short The single instance, created on the first call. Never null.
     */
    static CTree* instance();

    /**
     * @short Destroys the single instance, if there is one, and forgets it.
     */
    static void destoryInstance();

    /**
     * @short Removes every node; the error text of the last check stays.
     */
    void Init();

    /**
     * @short Appends a node for @p pBlock (a block added twice gets two nodes).
     * @param pBlock the host's block; must stay alive until the next Init().
     * @return false only for a null block, which adds nothing.
     */
    bool AddNode(CBlock* pBlock);

    /**
     * @short Records that input @p nInPort of @p pDstBlock is fed by output
     * @p nOutPort of @p pSrcBlock.
     * @param pDstBlock the block whose input is wired.
     * @param pSrcBlock the block that feeds it; may be @p pDstBlock itself.
     * @param nInPort the input-port number, stored unchanged.
     * @param nOutPort the output-port number, stored unchanged.
     * @return false when either block has no node or the input is already fed.
     */
    bool AddConnnection(CBlock* pDstBlock, CBlock* pSrcBlock, int nInPort, int nOutPort);

    /**
     * @short Removes the wire into input @p nInPort of @p pDstBlock: from
     * each of the block's nodes whose input map has that port (a block
     * added twice may have it on both).
     *
     * The input maps follow at once; every other node and wire stays where
     * it is. The next check gives what a tree built by the remaining calls
     * alone, in their order, would give. Costs the wires into the block's
     * nodes, amortised; nothing else of the diagram is read.
     * @return false when no node of @p pDstBlock has that input wired;
     *         nothing changed then.
     */
    bool RemoveConnection(CBlock* pDstBlock, int nInPort);

    /**
     * @short Removes every node of @p pBlock (a block added twice has two),
     * every wire into or out of them, the inputs named for the block by
     * SetDelayedInputs() or SetDelayedInput(), and its priority and cost.
     *
     * @c m_listNode loses the block's nodes, the other nodes keep their
     * addresses, and every input map loses its wires from them. No check
     * calls the block again; the host may destroy it. Adding it again
     * starts it anew, after every node there is. The next check gives what
     * a tree built by the remaining calls alone, in their order, would
     * give. Costs the wires it removes, amortised.
     * @return false when @p pBlock has no node; nothing changed then.
     */
    bool RemoveNode(CBlock* pBlock);

    /**
     * @short Checks the diagram and, when it is clean, levels every block.
     * @param setErrBlock receives every block that failed a check; it is
     *        neither emptied nor read.
     * @return true when every check passed and a root block was found.
     */
    bool CheckConnection(QSet<CBlock*>& setErrBlock);

    /**
     * @short Names every input of @p pBlock as one that does not feed
     * through within a step: the block's output comes from its state (a
     * unit delay, a memory, an integrator), so CheckDataflow() lets it run
     * before the blocks that feed it.
     * @return false when @p pBlock has no node; nothing is named then.
     * Init() forgets every name; CheckConnection() ignores them.
     */
    bool SetDelayedInputs(CBlock* pBlock);

    /**
     * @short Names input @p nInPort of @p pBlock as one that does not feed
     * through within a step, the block's other inputs as they were (a block
     * with a reset that acts at once and a signal input that does not).
     * @return false when @p pBlock has no node; nothing is named then.
     */
    bool SetDelayedInput(CBlock* pBlock, int nInPort);

    /**
     * @short Takes back every name of @p pBlock's inputs as not feeding
     * through: SetDelayedInputs() and each SetDelayedInput() for it.
     * @return false when @p pBlock has no node or no name; nothing changed then.
     */
    bool ClearDelayedInputs(CBlock* pBlock);

    /**
     * @short Takes back SetDelayedInput() of input @p nInPort of @p pBlock.
     * A name of the whole block by SetDelayedInputs() stays: that is taken
     * back by ClearDelayedInputs().
     * @return false when that input was not named by SetDelayedInput();
     *         nothing changed then.
     */
    bool ClearDelayedInput(CBlock* pBlock, int nInPort);

    /**
     * @short Checks the diagram as CheckConnection() does and, when it is
     * clean, levels every block by the flow of data within one step.
     *
     * The checks on the blocks, their calls, the error entries and the
     * failed set are CheckConnection()'s. Then a wire into an input named
     * by SetDelayedInputs() or SetDelayedInput() constrains nothing; every
     * other wire puts its source block's level strictly below its target
     * block's. Levels are dense: 1 for a block with no constraining input,
     * else one above the highest of its constraining sources, so every
     * value from 1 to the highest is taken. A block added more than once is
     * one block with one level; no root block is needed.
     *
     * For a runtime: run the blocks in ascending level, those of one level
     * in any order. A block whose inputs do not feed through gives, at its
     * level, the value it holds from the step before, and takes its new
     * inputs when the step ends.
     *
     * A cycle of constraining wires is an algebraic loop: no order gives
     * its blocks their inputs of the same step. The check then fails, each
     * such group (blocks that reach each other through constraining wires)
     * gets one error entry (its blocks' display names and a message) and
     * one SCheckFinding::AlgebraicLoop with its blocks and a shortest
     * cycle, its blocks join @p setErrBlock, and every block is at 0.
     *
     * Time is linear in blocks and wires; a block's level is stored once.
     * A repeated check of an unchanged diagram only stores the levels.
     * @param setErrBlock as for CheckConnection().
     * @return true when every check passed and no algebraic loop was found.
     */
    bool CheckDataflow(QSet<CBlock*>& setErrBlock);

    /**
     * @short The error text of the last check: one entry per failed check,
     * each closed by "^", or the level pass's message; empty after success.
     */
    QString getErrMsg();

    /**
     * @short The last check's error entries as data, in the order of the
     * error text: each entry's kind, block and text. Joined, the texts are
     * getErrMsg(); empty after a successful check. Like the error text the
     * list survives Init(), but its block pointers are only identities.
     */
    QVector<SCheckFinding> getFindings() const;

    /**
     * @short The feedback loops of the diagram as it stands now, ordered by
     * the first block of each: their blocks, where the walk from the roots
     * enters them, a shortest cycle and the wires that the walk cuts;
     * whether each is algebraic under the inputs named not to feed through,
     * and the wires on which the order breaks it.
     *
     * Told as the last check orders: CheckDataflow() or CheckConnection()
     * (the walk; also before any check). Works whether or not the diagram
     * passed a check; it costs a check nothing, and after one it reuses
     * what the check derived.
     */
    QVector<SFeedbackLoop> getFeedbackLoops() const;

    /**
     * @short The blocks that feed no input of any block, in the order in
     * which they were added: the roots where the level pass starts. A
     * block wired to itself feeds a block. Told of the diagram as it stands
     * now, whether or not a check ran; costs the blocks.
     */
    QVector<CBlock*> getRootBlocks() const;

    /**
     * @short Sets the priority of @p pBlock: where the data flow leaves a
     * choice, the block with the smaller number runs first; negative
     * numbers are allowed, and a block never given one has 0.
     * @return false when @p pBlock has no node; nothing is set then.
     * Init() forgets every priority; the next check takes them in.
     */
    bool SetPriority(CBlock* pBlock, int nPriority);

    /** @short The priority of @p pBlock; 0 when never set or when it has no node. */
    int getPriority(CBlock* pBlock) const;

    /**
     * @short Sets the time that @p pBlock takes to run, for the critical
     * path and the schedule (1 for a block never given one).
     * @return false when @p pBlock has no node or @p nCost is negative.
     */
    bool SetCost(CBlock* pBlock, int nCost);

    /**
     * @short Every block once, in the order a single-threaded runtime runs
     * them, as the last successful check orders the diagram.
     *
     * A block comes after every block that feeds one of its constraining
     * inputs: after CheckDataflow() those that feed through, after
     * CheckConnection() every block of a lower level. Where that leaves a
     * choice, the block with the smaller priority comes first, then the
     * block added first; so without priorities a diagram whose blocks were
     * added in a valid order keeps that order. Empty when the last check
     * failed, or the diagram, its delayed inputs, its priorities or costs
     * changed since; made on first use and kept until then, in time linear
     * in blocks and wires (and a sort by priority when any is set).
     */
    QVector<CBlock*> getSequence() const;

    /**
     * @short The place of @p pBlock in the sequence, its level, and after
     * CheckDataflow() its slack and the wire that sets its level.
     * @return false when getSequence() is empty or @p pBlock has no node.
     */
    bool getBlockOrder(CBlock* pBlock, SBlockOrder& order) const;

    /** @short After CheckDataflow(): the stage widths, the critical path and the work. */
    STreeStages getStages() const;

    /**
     * @short After CheckDataflow(): a list schedule for @p nCores cores
     * (1 to 65536), the blocks of the critical path first; invalid
     * otherwise. Every block starts once all the blocks feeding its
     * constraining inputs have ended.
     */
    STreeSchedule getSchedule(int nCores) const;

    /**
     * @short What the last successful check found without failing: one
     * SCheckFinding::PriorityOverridden per constraining wire from a block
     * of larger priority number, which therefore runs first; ordered by the
     * sequence place of the block they concern, then by input port. Each
     * text is that block's display name, a message naming the other block,
     * and "^". Empty when getSequence() is.
     */
    QVector<SCheckFinding> getWarnings() const;

    ~CTree();

    /**
     * @short Copies the whole diagram; the copy's connections refer to the
     * copy's own nodes, so it outlives its source.
     */
    CTree(const CTree& other);
    CTree& operator=(const CTree& other);

private:
    CTree();

    bool sortTree();
    void calcTreeLevel(STreeNode* pNode, int nLevel, int nBranch);

    int m_nMaxLevel;
    QString m_strErrMsg;
    std::list<STreeNode> m_listNode;
    std::map<int, std::list<STreeNode*>> m_mapBranch;

    static CTree* m_pInstance;
};

#endif // BLOCKORDER_CTREE_H
