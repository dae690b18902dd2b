#ifndef BLOCKORDER_LEVELPASS_H
#define BLOCKORDER_LEVELPASS_H

#include "LevelPlan.h"

#include <vector>

struct STreeNode;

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
 * Within the walk, a visit of a node none of whose cycle lies on the current
 * path walks a subtree that depends only on the levels stored upstream of the
 * node. When none of those changed since such a walk from the node that
 * itself raised no level, walking it again raises nothing either (raising an
 * entry into a plain node again is a no-op), and it is skipped. That keeps
 * many parallel paths below a cycle from being walked one by one once their
 * levels settle.
 *
 * Known limit: until levels settle, and where the paths themselves run
 * through cycles, the walk still makes its visits one by one; the levels
 * on a cycle depend on how often and from where it is entered.
 */
class CLevelPass
{
public:
    /** @param plan the diagram's structure; it must outlive the pass. */
    explicit CLevelPass(const SLevelPlan& plan);

    CLevelPass(const CLevelPass&) = delete;
    CLevelPass& operator=(const CLevelPass&) = delete;

    /** @short The number of root nodes; root(i) is the i-th in list order. */
    int rootCount() const { return int(m_plan.vecRoot.size()); }
    int root(int i) const { return m_plan.vecRoot[std::size_t(i)]; }
    bool isPlain(int nNode) const { return m_pPlain[nNode] != 0; }

    /**
     * @short Names the node that the next calcTreeLevel() call visits, so
     * that its address need not be looked up.
     */
    void expect(int nNode, const STreeNode* pNode);
    /** @return the number given to expect() for @p pNode, or -1. */
    int expected(const STreeNode* pNode) const { return pNode == m_pExpected ? m_nExpected : -1; }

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
        bool bOutside;               // no node of its cycle on the path
        unsigned long long nChanges; // m_nChanges when its subtree started
    };

    void enter(int nNode, int nLevel);
    void prepareWalk();
    void raised(int nBlock);
    /** @short Whether a walk from the node raised nothing and nothing upstream rose since. */
    bool isSettled(int nNode) const;

    const SLevelPlan& m_plan;
    const int m_nNodes;
    const int m_nBlocks;
    int m_nMaxLevel = 0;
    const STreeNode* m_pExpected = nullptr;
    int m_nExpected = -1;

    // Views of the plan, for the hot loops.
    const int* m_pBlockOf;
    const int* m_pInStart;
    const int* m_pSrc;
    const char* m_pPlain;

    std::vector<int> m_vecWork;    // the two arrays below, in one allocation
    int* m_pLevel = nullptr;       // block -> walk level
    int* m_pEntry = nullptr;       // plain node -> highest level reaching it, plus one

    std::vector<char> m_vecOnPath; // node -> on the walk's current path
    std::vector<SFrame> m_vecStack;
    std::vector<int> m_vecCycle;       // non-plain node -> its cycle, or -1
    std::vector<int> m_vecCycleOnPath; // cycle -> its nodes on the path
    std::vector<unsigned long long> m_vecSettled; // node -> m_nChanges after a walk that raised nothing
    std::vector<unsigned long long> m_vecDirty;   // node -> last raise at or upstream of it
    std::vector<int> m_vecOutStart;    // non-plain node -> first of its targets
    std::vector<int> m_vecTarget;      // non-plain targets of non-plain nodes
    std::vector<int> m_vecBlockStart;  // block -> first of its nodes in m_vecBlockNode
    std::vector<int> m_vecBlockNode;
    std::vector<int> m_vecQueue;
    unsigned long long m_nChanges = 1; // counts every raise of a level
};

#endif // BLOCKORDER_LEVELPASS_H
