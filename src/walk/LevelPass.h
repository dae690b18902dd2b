// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_LEVELPASS_H
#define BLOCKORDER_LEVELPASS_H

#include "walk/LevelPlan.h"

#include <cstdint>
#include <vector>

namespace blockorder {

/**
 * @short Room that level passes reuse from one check to the next, so that
 * a repeated check allocates nothing and touches no fresh page.
 */
struct SPassBuffers
{
    /** @short One visit on the walk's stack. */
    struct SFrame
    {
        int nRef; // a state, or CWalkGraph::largeRef() of a node of a large group
        int nNext; // next child, or next input of the node
        int nEnd; // past the last child or input
        std::int64_t nLevel; // the level this visit passes on
    };

    std::vector<std::int64_t> vecLevel; // per block
    std::vector<std::int64_t> vecEntry; // per node
    std::vector<std::int64_t> vecCoord; // per walk coordinate
    std::vector<char> vecOnPath; // per node: of a large group, on the path; all 0 between passes
    std::vector<SFrame> vecStack;
    std::vector<std::int64_t> vecScratch;
};

/**
 * @short Working state of one level pass over a tree's nodes: the levels,
 * nothing of the diagram's structure, which the plan holds.
 *
 * Plain nodes (nothing upstream of them lies on a cycle or belongs to a
 * block with several nodes) get longest-path levels. The other nodes are
 * walked from each root over the plan's walk graph (CWalkGraph), where a
 * state that the walk would repeat many times is applied through its
 * summary; the free nodes' levels then follow from the nodes they feed.
 *
 * Levels are kept in 64 bits; a level that an int cannot hold, or a walk
 * that would take too long, ends the pass with a refusal instead.
 */
class CLevelPass
{
public:
    /**
     * @param plan the diagram's structure; it must outlive the pass.
     * @param pBuffers room to reuse, or null for the pass's own.
     */
    explicit CLevelPass(const SLevelPlan& plan, SPassBuffers* pBuffers = nullptr);

    CLevelPass(const CLevelPass&) = delete;
    CLevelPass& operator=(const CLevelPass&) = delete;

    /** @short The number of root nodes. */
    int rootCount() const { return int(m_plan.vecRoot.size()); }
    bool isPlain(int nNode) const { return m_plan.vecPlain[std::size_t(nNode)] != 0; }

    /**
     * @short The whole pass: a walk from each root that is not plain, in
     * list order, then finish(); without a root, clear() and ERefusal::NoRoot.
     */
    ERefusal run(int& nMaxLevel);

    /**
     * @short Levels the free and plain nodes, inverts and stores every
     * block's level; on a refusal stores 0 in every block instead.
     * @param nMaxLevel receives the highest walk level, or 0 on a refusal.
     */
    ERefusal finish(int& nMaxLevel);

    /** @short Stores level 0 in every block, as a failed pass leaves it. */
    void clear();

private:
    using SFrame = SPassBuffers::SFrame;

    /** @short The walk from root @p nRoot, which is not plain. */
    void walk(int nRoot);

    ERefusal finishPlain(int& nMaxLevel);
    ERefusal store(int& nMaxLevel);

    const SLevelPlan& m_plan;
    const CWalkGraph* m_pWalk;
    ERefusal m_eRefusal = ERefusal::None;
    CWorkBudget m_budget; // the plan's work, then each visit's

    SPassBuffers m_ownBuffers;
    SPassBuffers& m_buffers;
    std::vector<std::int64_t>& m_vecCoord; // stateful levels and snapshots
    std::vector<char>& m_vecOnPath;
    std::vector<SFrame>& m_vecStack;
    std::vector<std::int64_t>& m_vecScratch;
};

} // namespace blockorder

#endif // BLOCKORDER_LEVELPASS_H
