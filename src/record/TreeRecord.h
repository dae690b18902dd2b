// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TREERECORD_H
#define BLOCKORDER_TREERECORD_H

#include "record/PtrIndex.h"

#include <cstdint>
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
    /** @short Appends the tree's node @p pNode for @p pBlock; needs reserveNode() first. */
    void addNode(CBlock* pBlock, STreeNode* pNode);
    /** @short Points node @p nNode at @p pNode, its place in a copy of the tree's list. */
    void rebind(int nNode, STreeNode* pNode) { m_vecNodePtr[std::size_t(nNode)] = pNode; }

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
    STreeNode* node(int nNode) const { return m_vecNodePtr[std::size_t(nNode)]; }
    /** @short Appends a wire from output @p nOutPort of node @p nSrc into input @p nInPort of node @p nDst; needs
     * reserveWire() first. */
    void addWire(int nDst, int nInPort, int nOutPort, int nSrc);

    /** @short An empty record, as for an empty tree; the room stays. */
    void clear();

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

    // While every block has one node, node n is block n, and the columns
    // that tell nodes from blocks stay empty: most diagrams never need them.
    bool m_bOneNodeEach = true;
    std::vector<CBlock*> m_vecNodeBlock;
    std::vector<int> m_vecNextSame; // node -> the next node of its block, or -1
    std::vector<int> m_vecFirstNode; // block -> its first node
    std::vector<int> m_vecLastNode; // block -> its last node
    std::vector<STreeNode*> m_vecNodePtr;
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

} // namespace blockorder

#endif // BLOCKORDER_TREERECORD_H
