// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TREERECORD_H
#define BLOCKORDER_TREERECORD_H

#include "record/PtrIndex.h"

#include <QtGlobal>

#include <cstdint>
#include <list>
#include <vector>

class CBlock;
struct SLoopWire;
struct STreeNode;

namespace blockorder {

/** @short One recorded wire: node numbers in list order, and both ports. */
struct SRecordWire
{
    int nDst;
    int nInPort;
    int nSrc;
    int nOutPort;
};

/**
 * @short A compact copy of a tree's wiring, kept up to date by AddNode and
 * AddConnnection, so that a check reads arrays instead of the node list and
 * its input maps; its revision tells when the level plan made from it
 * (CTreeState) is out of date.
 *
 * Nodes are numbered in list order, blocks in the order of their first node.
 * Growth is reserved before the tree changes, so that a failed allocation
 * leaves both the tree and the record as they were.
 *
 * Removing leaves holes: a removed block keeps its number with no nodes, a
 * removed wire keeps its place with no source, and chains of the wires into
 * and out of each node find what a removal touches without a scan. Until
 * compacted() closes them (renumbering in the same order, so the record
 * equals one made by the remaining calls alone) only the building calls,
 * the removals and the checks that store mended levels (which skip the
 * removed nodes) may use a record with holes; whatever makes a plan from
 * it closes them first.
 */
class CTreeRecord
{
public:
    std::size_t nodeCount() const { return m_vecBlockOf.size(); }

    /** @short Per node: its block, its block's number, its number of wired inputs. */
    const std::vector<CBlock*>& nodeBlocks() const { return m_bOneNodeEach ? m_vecBlock : m_vecNodeBlock; }
    const std::vector<int>& blockOf() const { return m_vecBlockOf; }
    const std::vector<int>& wiredCounts() const { return m_vecWired; }
    /** @short Per block: its pointer, its number of nodes, whether it feeds any input. */
    const std::vector<CBlock*>& blocks() const { return m_vecBlock; }
    const std::vector<int>& nodeCounts() const { return m_vecNodeCount; }
    const std::vector<char>& feeds() const { return m_vecFeeds; }
    /** @short Every wire, in the order it was recorded. */
    const std::vector<SRecordWire>& wires() const { return m_vecWire; }
    /** @short Wire number @p nWire as the interface tells it: blocks and both ports. */
    SLoopWire loopWire(int nWire) const;
    /** @short Whether each node's wires were recorded in ascending port order. */
    bool portsAscending() const { return m_bAscending; }

    /** @short Makes room for one more node, of @p pBlock; may throw, changes nothing else. */
    void reserveNode(const CBlock* pBlock);
    /** @short Makes room for one more wire; may throw, changes nothing else. */
    void reserveWire();
    /** @short Appends the tree's node @p itNode for @p pBlock; needs reserveNode() first. */
    void addNode(CBlock* pBlock, std::list<STreeNode>::iterator itNode);
    /** @short Points the record at the nodes of @p listNode, a copy of its tree's list. */
    void rebind(std::list<STreeNode>& listNode);

    /**
     * @short The nodes that a wire from @p pSrcBlock into @p pDstBlock
     * attaches to, as the list walk from the first node finds them: the
     * walk stops at the first node by which both blocks have been seen,
     * and each block takes its last node up to and including that stop.
     * @return false when either block has no node.
     */
    bool resolve(const CBlock* pDstBlock, const CBlock* pSrcBlock, int& nDst, int& nSrc) const;
    /** @short The number of @p pBlock's block, or -1 when it has no node. */
    int blockNumber(const CBlock* pBlock) const { return pBlock == nullptr ? -1 : m_blockIndex.value(pBlock); }
    /** @short The tree's node number @p nNode. */
    STreeNode* node(int nNode) const;
    /** @short Where node @p nNode sits in its tree's list. */
    std::list<STreeNode>::iterator nodeAt(int nNode) const { return m_vecNodeAt[std::size_t(nNode)]; }
    /** @short Appends a wire from output @p nOutPort of node @p nSrc into input @p nInPort of node @p nDst; needs
     * reserveWire() first. */
    void addWire(int nDst, int nInPort, int nOutPort, int nSrc);

    /** @short An empty record, as for an empty tree; the room stays. */
    void clear();

    /** @short Whether every block has one node, so that node n is block n. */
    bool oneNodeEach() const { return m_bOneNodeEach; }
    /** @short The number of nodes not removed. */
    std::size_t liveNodeCount() const { return nodeCount() - m_nDeadNodes; }
    /** @short Whether node @p nNode was not removed. */
    bool nodeLive(int nNode) const { return m_vecNodeCount[std::size_t(m_vecBlockOf[std::size_t(nNode)])] > 0; }
    /** @short Calls @p f with the number of each node of block @p nBlock, in list order. */
    template <typename F> void forEachNodeOf(int nBlock, F f) const
    {
        if (m_bOneNodeEach) {
            f(nBlock);
            return;
        }
        for (int n = m_vecFirstNode[std::size_t(nBlock)]; n >= 0; n = m_vecNextSame[std::size_t(n)])
            f(n);
    }
    /**
     * @short Makes the chains of the wires into and out of each node, which
     * removals follow, unless they are made already. They are made on the
     * first removal, at the cost of the adds before it, and kept up from
     * then on, so that a tree that is never edited carries none. May throw;
     * then nothing changed.
     */
    void makeChains();
    /** @short Whether the chains are made. */
    bool chained() const { return m_bChains; }
    /** @short Calls @p f with the number of each wire into node @p nNode that was not removed; needs the chains. */
    template <typename F> void forEachWireInto(int nNode, F f) const
    {
        Q_ASSERT(m_bChains);
        for (int w = m_vecInHead[std::size_t(nNode)]; w >= 0; w = m_vecNextIn[std::size_t(w)])
            if (m_vecWire[std::size_t(w)].nSrc >= 0)
                f(w);
    }
    /** @short Calls @p f with the number of each wire out of node @p nNode that was not removed; needs the chains. */
    template <typename F> void forEachWireOutOf(int nNode, F f) const
    {
        Q_ASSERT(m_bChains);
        for (int w = m_vecOutHead[std::size_t(nNode)]; w >= 0; w = m_vecNextOut[std::size_t(w)])
            if (m_vecWire[std::size_t(w)].nSrc >= 0)
                f(w);
    }
    /**
     * @short Removes the wire into input @p nInPort of node @p nDst, which
     * has one; needs makeChains() first, never allocates.
     * @return the node the wire came from.
     */
    int removeWire(int nDst, int nInPort);
    /**
     * @short Removes block @p nBlock with its nodes and every wire into or
     * out of them; needs makeChains() first, never allocates. @p f is called with the node and input
     * port of each removed wire into a node of another block, whose input
     * map the caller mends.
     */
    template <typename F> void removeBlock(int nBlock, F f);
    /** @short Whether a removal left holes that compacted() closes. */
    bool hasHoles() const { return m_nDeadNodes + m_nDeadWires > 0; }
    /** @short Whether the holes take so much room that closing them pays, amortised over the removals. */
    bool wasteful() const { return m_nDeadNodes + m_nDeadWires > 64 + (nodeCount() + m_vecWire.size()) / 8; }
    /**
     * @short The record without holes: as the remaining nodes and wires,
     * added again in their order, make it, at a revision past every one of
     * this record's. May throw; this record stays as it is.
     */
    CTreeRecord compacted() const;

    /** @short A number that changes with every change of the record. */
    std::uint64_t revision() const { return m_nRevision; }
    /**
     * @short The revision of the last change that was not the append of a
     * node for a new block: a wire, a block's second node, or clear().
     */
    std::uint64_t shapeRevision() const { return m_nShapeRevision; }
    /**
     * @short The revision of the last change that was not an append, of a
     * node for a new block or of a wire: a block's second node, or clear().
     * Up to it, nodes and wires only ever grew at their ends.
     */
    std::uint64_t baseRevision() const { return m_nBaseRevision; }
    /** @short The revision of the last clear(): before it, node numbers meant other nodes. */
    std::uint64_t clearRevision() const { return m_nClearRevision; }

private:
    void changed() { ++m_nRevision; }
    void reshaped() { m_nShapeRevision = ++m_nRevision; }
    void rebased() { m_nBaseRevision = m_nShapeRevision = ++m_nRevision; }

    void splitNodesFromBlocks();
    void link(int nWire, int nDst, int nSrc);

    // While every block has one node, node n is block n, and the columns
    // that tell nodes from blocks stay empty: most diagrams never need them.
    bool m_bOneNodeEach = true;
    std::vector<CBlock*> m_vecNodeBlock;
    std::vector<int> m_vecNextSame; // node -> the next node of its block, or -1
    std::vector<int> m_vecFirstNode; // block -> its first node
    std::vector<int> m_vecLastNode; // block -> its last node
    std::vector<std::list<STreeNode>::iterator> m_vecNodeAt;
    // Chains of the wires into and out of each node, newest first, -1 at the
    // end; empty until the first removal.
    bool m_bChains = false;
    std::vector<int> m_vecInHead;
    std::vector<int> m_vecOutHead;
    std::vector<int> m_vecNextIn;
    std::vector<int> m_vecNextOut;
    std::size_t m_nDeadNodes = 0;
    std::size_t m_nDeadWires = 0;
    std::vector<int> m_vecBlockOf;
    std::vector<int> m_vecWired;
    std::vector<int> m_vecLastPort; // node -> port of its last wire
    std::vector<CBlock*> m_vecBlock;
    std::vector<int> m_vecNodeCount;
    std::vector<char> m_vecFeeds;
    CPtrIndex m_blockIndex;
    std::vector<SRecordWire> m_vecWire;
    bool m_bAscending = true;
    std::uint64_t m_nRevision = 0;
    std::uint64_t m_nShapeRevision = 0;
    std::uint64_t m_nBaseRevision = 0;
    std::uint64_t m_nClearRevision = 0;
};

template <typename F> void CTreeRecord::removeBlock(int nBlock, F f)
{
    Q_ASSERT(m_bChains && m_vecNodeCount[std::size_t(nBlock)] > 0);
    const auto kill = [this](int w) {
        SRecordWire& wire = m_vecWire[std::size_t(w)];
        if (wire.nSrc < 0)
            return false;
        wire.nSrc = -1;
        --m_vecWired[std::size_t(wire.nDst)];
        ++m_nDeadWires;
        return true;
    };
    forEachNodeOf(nBlock, [&](int n) {
        for (int w = m_vecOutHead[std::size_t(n)]; w >= 0; w = m_vecNextOut[std::size_t(w)]) {
            const SRecordWire wire = m_vecWire[std::size_t(w)];
            if (kill(w) && m_vecBlockOf[std::size_t(wire.nDst)] != nBlock)
                f(wire.nDst, wire.nInPort);
        }
        for (int w = m_vecInHead[std::size_t(n)]; w >= 0; w = m_vecNextIn[std::size_t(w)])
            kill(w);
    });
    m_nDeadNodes += std::size_t(m_vecNodeCount[std::size_t(nBlock)]);
    m_vecNodeCount[std::size_t(nBlock)] = 0;
    m_vecFeeds[std::size_t(nBlock)] = 0;
    m_blockIndex.erase(m_vecBlock[std::size_t(nBlock)]);
    rebased();
}

} // namespace blockorder

#endif // BLOCKORDER_TREERECORD_H
