#ifndef BLOCKORDER_LEVELPASS_H
#define BLOCKORDER_LEVELPASS_H

#include "CTree.h"
#include "PtrIndex.h"

#include <list>
#include <vector>

/**
 * @short Working state of one level pass over a tree's nodes.
 *
 * The pass gives every block the level of the upstream walk from the root
 * nodes, without its exponential number of visits where it can:
 *
 * A node is @e plain when nothing upstream of it, itself included, lies on a
 * cycle or belongs to a block with several nodes. Every visit of a plain node
 * walks the same acyclic subtree, so its level is a longest-path value: one
 * above the highest level that reaches it. Only the non-plain nodes need the
 * exact walk with its per-path cycle cuts, and nothing upstream of a plain
 * node is non-plain, so the two parts meet only where the walk steps from a
 * non-plain node into a plain one.
 *
 * Known limit: where a cycle lies downstream of many parallel paths (between
 * them and a root), those paths are non-plain and the walk there still makes
 * one visit per path, as the levels on a cycle depend on how often it is
 * entered.
 */
class CLevelPass
{
public:
    explicit CLevelPass(std::list<STreeNode>& listNode);

    CLevelPass(const CLevelPass&) = delete;
    CLevelPass& operator=(const CLevelPass&) = delete;

    /** @short The root nodes' indices, in list order. */
    const std::vector<int>& roots() const { return m_vecRoot; }

    STreeNode* node(int nNode) const { return m_vecNode[std::size_t(nNode)]; }
    int indexOf(const STreeNode* pNode) const;
    bool isPlain(int nNode) const { return m_vecPlain[std::size_t(nNode)] != 0; }

    /**
     * @short The exact walk from @p nNode, reached from level @p nLevel, over
     * the non-plain nodes; steps into plain nodes are only recorded.
     */
    void walk(int nNode, int nLevel);

    /**
     * @short Levels the plain nodes, inverts and stores every block's level.
     * @return the highest walk level.
     */
    int finish();

    /** @short Stores level 0 in every block, as a pass without root leaves it. */
    void clear();

    /** @short The pass that sortTree() is running on this thread, if any. */
    static CLevelPass* current();

    /** @short Makes a pass current for its lifetime. */
    class CScope
    {
    public:
        explicit CScope(CLevelPass& pass);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CLevelPass* m_pPrevious;
    };

private:
    struct SFrame
    {
        int nNode;
        int nLevel;
        int nEdge;
    };

    void indexNodes(std::list<STreeNode>& listNode);
    void findPlain();
    void enter(int nNode, int nLevel);

    CPtrIndex m_nodeIndex;
    std::vector<STreeNode*> m_vecNode;
    std::vector<CBlock*> m_vecBlock;
    std::vector<int> m_vecBlockOf;     // node -> block
    std::vector<int> m_vecNodeCount;   // block -> number of its nodes
    std::vector<int> m_vecInStart;     // node -> first of its sources in m_vecSrc
    std::vector<int> m_vecSrc;         // source nodes, input ports ascending
    std::vector<int> m_vecRoot;
    std::vector<char> m_vecPlain;
    std::vector<int> m_vecPlainOrder;  // plain nodes, sources before their targets

    std::vector<int> m_vecLevel;       // block -> walk level
    std::vector<int> m_vecEntry;       // plain node -> highest level reaching it, plus one
    std::vector<char> m_vecOnPath;     // node -> on the walk's current path
    std::vector<SFrame> m_vecStack;
    int m_nMaxLevel = 0;
};

#endif // BLOCKORDER_LEVELPASS_H
