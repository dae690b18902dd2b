#ifndef BLOCKORDER_LEVELPASS_H
#define BLOCKORDER_LEVELPASS_H

#include "Arena.h"
#include "CTree.h"
#include "PtrIndex.h"

#include <list>
#include <memory>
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
 * Known limit: every node below a cycle (between it and a root) is non-plain,
 * and where many parallel paths run there the walk still makes one visit per
 * path, as the levels on a cycle depend on how often it is entered.
 */
class CLevelPass
{
public:
    explicit CLevelPass(std::list<STreeNode>& listNode);

    CLevelPass(const CLevelPass&) = delete;
    CLevelPass& operator=(const CLevelPass&) = delete;

    /** @short The number of root nodes; root(i) is the i-th in list order. */
    int rootCount() const { return m_nRoots; }
    int root(int i) const { return m_pRoot[i]; }

    STreeNode* node(int nNode) const { return m_pNode[nNode]; }
    int indexOf(const STreeNode* pNode) const { return m_pNodeIndex->value(pNode); }
    bool isPlain(int nNode) const { return m_pPlain[nNode] != 0; }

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

    struct SPending
    {
        int nNode;
        int nEdge; // next source to look at
    };

    void indexNodes(std::list<STreeNode>& listNode);
    void findPlain();
    void enter(int nNode, int nLevel);

    int m_nNodes = 0;
    int m_nBlocks = 0;
    int m_nRoots = 0;
    int m_nPlain = 0;
    int m_nMaxLevel = 0;

    CArena m_arena;
    std::unique_ptr<CPtrIndex> m_pNodeIndex;
    STreeNode** m_pNode = nullptr;
    CBlock** m_pBlock = nullptr;
    int* m_pBlockOf = nullptr;     // node -> block
    int* m_pNodeCount = nullptr;   // block -> number of its nodes
    int* m_pInStart = nullptr;     // node -> first of its sources in m_pSrc
    int* m_pSrc = nullptr;         // source nodes, input ports ascending
    int* m_pRoot = nullptr;
    char* m_pPlain = nullptr;
    int* m_pPlainOrder = nullptr;  // plain nodes, sources before their targets
    int* m_pLevel = nullptr;       // block -> walk level
    int* m_pEntry = nullptr;       // plain node -> highest level reaching it, plus one
    char* m_pState = nullptr;      // scratch of the searches
    SPending* m_pPending = nullptr; // the upstream search's stack

    std::vector<char> m_vecOnPath; // node -> on the walk's current path
    std::vector<SFrame> m_vecStack;
};

#endif // BLOCKORDER_LEVELPASS_H
