// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_REFERENCETREE_H
#define BLOCKORDER_TESTS_REFERENCETREE_H

#include "Diagram.h"
#include "DiagramHost.h"

#include <QString>

#include <list>
#include <map>
#include <set>
#include <vector>

/**
 * @short The tree's behaviour, step by step with
 * nothing tuned: a linear search per connection, a scan of every input map
 * per root candidate, and the recursive walk with one copied path list per
 * branch. Blocks are indices into a diagram's block list; levels are kept in
 * a table here instead of in block objects.
 */
class CReferenceTree
{
public:
    struct SNode
    {
        int nBlock = -1;
        std::map<int, std::pair<int, SNode*>> mapInput;
    };

    explicit CReferenceTree(std::size_t nBlocks);

    void init();
    /** @short init(), then every AddNode and AddConnnection call of @p diagram; the connection results. */
    std::vector<bool> build(const SDiagram& diagram);
    /** @short As a destroyed and recreated tree: no nodes, no text; levels stay in the blocks. */
    void reset();
    void addNode(int nBlock);
    bool addConnection(int nDst, int nSrc, int nInPort, int nOutPort);

    /**
     * @short The check followed by the level pass.
     * @param vecBlock the blocks' types, keys, port counts and names.
     * @param setErr receives the failing blocks.
     * @return false also when the walk ran out of its visit budget.
     */
    bool check(const std::vector<SBlockPlan>& vecBlock, std::set<int>& setErr);

    /** @short The level pass alone, whatever the connection check would say. */
    bool levelsOnly() { return sortTree(); }

    /** @short Walks are cut short after this many visits (0: no limit). */
    void setVisitBudget(long long nBudget) { m_nBudget = nBudget; }
    bool budgetExceeded() const { return m_bOverBudget; }
    long long visits() const { return m_nVisits; }

    const QString& errMsg() const { return m_strErrMsg; }
    /** @short The last check's entries as data: the text split at each entry's end. */
    const std::vector<SOutcomeFinding>& findings() const { return m_vecFinding; }
    const std::vector<int>& levels() const { return m_vecLevel; }
    int maxLevel() const { return m_nMaxLevel; }
    const std::list<SNode>& nodes() const { return m_listNode; }

    /** @short The wires the last walk did not follow on some path, as (node, input port); nodes by list position. */
    std::set<std::pair<int, int>> cutWires() const;
    /** @short The nodes of the last walk in the order of their first visit that went ahead; by list position. */
    std::vector<int> firstVisits() const;

private:
    /** @short Each node's position in the list. */
    std::map<const SNode*, int> positions() const;
    bool sortTree();
    void calcTreeLevel(SNode* pNode, int nLevel, int nBranch);

    int m_nMaxLevel = -1;
    QString m_strErrMsg;
    std::vector<SOutcomeFinding> m_vecFinding;
    std::list<SNode> m_listNode;
    std::map<int, std::list<SNode*>> m_mapBranch;
    std::vector<int> m_vecLevel;
    std::set<std::pair<const SNode*, int>> m_setCut;
    std::vector<const SNode*> m_vecFirstVisit;
    std::set<const SNode*> m_setVisited;

    long long m_nBudget = 0;
    long long m_nVisits = 0;
    bool m_bOverBudget = false;
};

/**
 * @short Port counts that the connection check accepts: a block's count is
 * its nodes' wired inputs (as the reference attaches the wires); a block
 * added twice whose nodes disagree is added once instead.
 */
void matchPorts(SDiagram& diagram);

#endif // BLOCKORDER_TESTS_REFERENCETREE_H
