#ifndef BLOCKORDER_TREERECORD_H
#define BLOCKORDER_TREERECORD_H

#include "CTree.h"

#include <list>
#include <memory>
#include <vector>

struct SLevelPlan;

/** @short One recorded wire: node numbers in list order, and the input port. */
struct SRecordWire
{
    int nDst;
    int nInPort;
    int nSrc;
};

/**
 * @short A compact copy of a tree's wiring, kept up to date by AddNode and
 * AddConnnection, so that a check reads arrays instead of the node list and
 * its input maps, and reuses the level plan while the diagram is unchanged.
 *
 * A record is only ever a cache: when it may not match the tree (it is
 * invalid, or its node count differs) the tree rebuilds it from the nodes.
 * Growth is reserved before the tree changes, so that a failed allocation
 * leaves both the tree and the record as they were.
 */
class CTreeRecord
{
public:
    bool isValid() const { return m_bValid; }
    std::size_t nodeCount() const { return m_vecBlock.size(); }

    /** @short Per node, in list order: its block and its number of wired inputs. */
    const std::vector<CBlock*>& nodeBlocks() const { return m_vecBlock; }
    const std::vector<int>& wiredCounts() const { return m_vecWired; }
    /** @short Every wire, in the order it was recorded. */
    const std::vector<SRecordWire>& wires() const { return m_vecWire; }

    /** @short Makes room for one more node; may throw, changes nothing else. */
    void reserveNode();
    /** @short Makes room for one more wire; may throw, changes nothing else. */
    void reserveWire();
    /** @short Appends a node; needs reserveNode() first. */
    void addNode(CBlock* pBlock);
    /** @short Appends a wire into node @p nDst; needs reserveWire() first. */
    void addWire(int nDst, int nInPort, int nSrc);

    /** @short An empty, valid record, as for an empty tree. */
    void clear();
    /** @short Marks the record as not matching its tree any more. */
    void invalidate();
    /** @short Reads @p listNode anew; on failure the record is unchanged. */
    void rebuild(const std::list<STreeNode>& listNode);

    /** @short The structure that the level pass needs, made on first use after a change. */
    const SLevelPlan& plan();

private:
    void changed() { m_pPlan.reset(); }

    std::vector<CBlock*> m_vecBlock;
    std::vector<int> m_vecWired;
    std::vector<SRecordWire> m_vecWire;
    // Immutable once made: copies of a record share it.
    std::shared_ptr<const SLevelPlan> m_pPlan;
    bool m_bValid = true;
};

#endif // BLOCKORDER_TREERECORD_H
