// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_WALKGRAPH_H
#define BLOCKORDER_WALKGRAPH_H

#include "walk/MaxPlus.h"
#include "walk/ReachSet.h"
#include "walk/WalkBudget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace blockorder {

class CWalkGraphBuilder;

/**
 * @short The level walk over the nodes that are not plain, folded into the
 * distinct situations it can be in, and summaries of the ones it would
 * otherwise repeat an exponential number of times.
 *
 * The walk has no value-dependent control flow: a visit of node v depends
 * on its path only through R, the nodes of v's strongly connected group
 * that v can still reach without touching the path (a path node upstream
 * of v lies in v's group). So (v, R) is a @e state, and the walk is a walk
 * over a DAG of states; entering a group from outside, R is the whole group.
 *
 * A node is @e stateful when it is no root and lies in a group of two or
 * more nodes or belongs to a block with several nodes; other nodes are
 * @e free. Free nodes carry no memory: passing (visiting level + 1) on at
 * each visit, instead of their stored level, changes no stateful level, and
 * their final levels follow from those of the nodes they feed. Stateful
 * levels live in coordinates: one per block with a stateful node, plus a
 * snapshot per stateful node of a block with several nodes.
 *
 * A state's visit is then a max-plus affine map of the coordinates and the
 * visiting level (CMaxPlusMap), composed from its inputs' maps. States that
 * the walk would repeat often get such a summary, applied in O(dim^2) per
 * visit; the rest are walked. Before either is spent, the two ways are
 * weighed (CWalkGraphBuilder::weigh()): where walking every state without a
 * summary fits the budget and costs less than the summaries would, none is
 * made; else they are made within what leaves room for that walk, and
 * dropped for it if they run past. So a diagram is refused only where both
 * ways are past the budget. Groups of more than kMaxSmallGroup nodes are
 * walked with path marks and never summarised, unless the walk would enter
 * one often: then the graph is made again with that group walked over
 * states too (wideWanted()), as wide as it is.
 *
 * Everything here depends only on the diagram's structure, so it is made
 * once per change, by CWalkGraphBuilder, which keeps every piece of its
 * scratch to itself: this holds only what the pass and the loop report
 * read, and never changes once made. Known limit: the states of one group
 * can be exponential in its size (sets, not paths); past SWalkLimits the
 * diagram is refused.
 */
class CWalkGraph
{
public:
    /** @short Which states get a summary: where it is cheaper than walking, or for tests all or none. */
    enum class ESummaries { WhereCheaper, Everywhere, Nowhere };

    enum class EKind : char { Plain, Free, Stateful };
    /** @short Where making the graph went past its limits, if it did. */
    enum class EStage : char { None, Coordinates, States, Summaries };

    /** Groups larger than this are walked with path marks unless entered often. */
    static constexpr int kMaxSmallGroup = 128;
    /** A group that large entered this often from one state is walked over states. */
    static constexpr std::uint64_t kWideEntries = 64;
    /**
     * Summaries are over at most this many coordinates: one over more would
     * cost a million cells a visit, and the lists of coordinates upstream
     * grow with groups × this along a chain of loops.
     */
    static constexpr int kMaxDim = 1024;
    static constexpr int kNoCoord = -1;

    struct SState
    {
        int nNode;
        int nReach; // R, of the group's local numbers: its words' start, or -1 (free)
        int nChildBegin; // into children()
        int nChildEnd;
        bool bSummary; // applied through summary(), never walked
    };

    /** @short Whether some state of a group walked over states got a summary, of those in @p vecGroups. */
    bool summarisesAny(const std::vector<char>& vecGroups) const;
    /** @short The memory counted against SWalkLimits::nMaxBytes, held now. */
    std::int64_t bytes() const { return m_nBytes; }

    /** @short Why making the graph stopped short (TooLarge or OutOfRange), or None. */
    ERefusal refusal() const { return m_eRefusal; }
    EStage refusedIn() const { return m_eRefusedIn; }
    /** @short The work that making the graph took: where each check's walk starts counting. */
    std::int64_t work() const { return m_nWork; }
    /** @short The work counted by the end of @p eStage (not None), and the memory held at its highest in it. */
    std::int64_t workThrough(EStage eStage) const { return m_arrWorkThrough[std::size_t(eStage)]; }
    std::int64_t peakBytesIn(EStage eStage) const { return m_arrPeakBytes[std::size_t(eStage)]; }

    EKind kind(int nNode) const { return EKind(m_vecKind[std::size_t(nNode)]); }
    /** @short The group of a non-plain node; groups are numbered upstream first. */
    int group(int nNode) const { return m_vecGroup[std::size_t(nNode)]; }
    int groupCount() const { return int(m_vecGroupStart.size()) - 1; }
    /** @short A node's number within its group: its bit in a state's R. */
    int localIndex(int nNode) const { return m_vecLocal[std::size_t(nNode)]; }
    const int* groupNodes(int nGroup) const { return m_vecGroupNode.data() + m_vecGroupStart[std::size_t(nGroup)]; }
    int groupSize(int nGroup) const
    {
        return m_vecGroupStart[std::size_t(nGroup) + 1] - m_vecGroupStart[std::size_t(nGroup)];
    }
    /** @short Walked with path marks, not over states. */
    bool isLargeGroup(int nGroup) const { return m_vecMarked[std::size_t(nGroup)] != 0; }
    /** @short Whether @p nLocal is in the R of state @p nState. */
    bool reaches(int nState, int nLocal) const
    {
        const int nReach = m_vecState[std::size_t(nState)].nReach;
        return nReach >= 0 && reach::has(m_vecWord.data() + nReach, nLocal);
    }

    int coordCount() const { return m_nCoords; }
    /** @short The level coordinate of a stateful node's block. */
    int blockCoord(int nNode) const { return m_vecBlockCoord[std::size_t(nNode)]; }
    /** @short The coordinate holding a stateful node's level as its visit passes it on. */
    int snapCoord(int nNode) const { return m_vecSnapCoord[std::size_t(nNode)]; }

    /** @short The reference to node @p nNode of a large group, walked with path marks. */
    static int largeRef(int nNode) { return -(nNode + 1); }
    /** @short The node of a reference below zero (largeRef()). */
    static int largeNode(int nRef) { return -nRef - 1; }

    /**
     * @short Where the walk goes when it enters @p nNode from outside its
     * group: a state (>= 0), or largeRef(nNode) for a node of a large group.
     */
    int entry(int nNode) const { return m_vecEntry[std::size_t(nNode)]; }

    const SState& state(int nState) const { return m_vecState[std::size_t(nState)]; }

    /**
     * @short Whether the walk ever takes the wire from @p nSrc into @p nNode:
     * not from a plain node (its level follows from its targets'), nor from
     * the node itself (always on the path).
     */
    bool takes(int nNode, int nSrc) const { return nSrc != nNode && kind(nSrc) != EKind::Plain; }
    /**
     * @short The walk's rule for a wire: a visit of state @p nState follows
     * its node's source @p nSrc when it takes the wire at all and the source
     * is not on the path, which for a stateful node is a source of its own
     * group outside R.
     */
    bool follows(int nState, int nSrc) const
    {
        const int nNode = m_vecState[std::size_t(nState)].nNode;
        return takes(nNode, nSrc)
            && (kind(nNode) != EKind::Stateful || group(nSrc) != group(nNode) || reaches(nState, localIndex(nSrc)));
    }

    /**
     * @short What one visit of a state needs, in one place: its children,
     * and the coordinates it raises (kNoCoord for a free node), or
     * kSummaryVisit when the state is applied through its summary.
     */
    struct SVisit
    {
        int nChildBegin;
        int nChildEnd;
        int nBlockCoord;
        int nSnapCoord;
    };
    static constexpr int kSummaryVisit = -2;
    const SVisit* visits() const { return m_vecVisit.data(); }
    int stateCount() const { return int(m_vecState.size()); }
    const std::vector<int>& children() const { return m_vecChild; }
    /**
     * @short For the nodes of large groups: where their inputs lead, in port
     * order, as entry() says, or largeRef(source) for a source of the node's
     * own group; node n's run is largeRefs()[largeStarts()[n] .. largeStarts()[n + 1]).
     */
    const int* largeRefs() const { return m_vecLargeRef.data(); }
    const int* largeStarts() const { return m_vecLargeStart.data(); }
    const CMaxPlusMap& summary(int nState) const { return m_vecSummary[std::size_t(nState)]->map; }
    /**
     * @short The coordinates that the summary of @p nState is over: those of
     * every group upstream, and of its own group only the coordinates of the
     * nodes in its R, as no other node of the group can be reached.
     */
    const std::vector<int>& summaryCoords(int nState) const { return m_vecSummary[std::size_t(nState)]->vecCoord; }
    /**
     * @short What the visiting level is raised by before summary() is
     * applied: a chain of free nodes with one input each shares the map of
     * the state below it, one higher per node.
     */
    std::int64_t summaryShift(int nState) const { return m_vecShift[std::size_t(nState)]; }

    /** @short How many states have a summary. */
    int summaryCount() const { return m_nSummaries; }
    /**
     * @short Whether the states that would have had summaries are walked
     * instead, as making the summaries would cost more than walking them,
     * or took more than the budget left beside the walk.
     */
    bool summariesDropped() const { return m_bSummariesDropped; }

private:
    friend class CWalkGraphBuilder;
    CWalkGraph() = default;

    ERefusal m_eRefusal = ERefusal::None;
    EStage m_eRefusedIn = EStage::None;
    std::int64_t m_nWork = 0; // counted against SWalkLimits::nMaxWork, this graph's making included
    std::int64_t m_nBytes = 0; // held once made, counted against SWalkLimits::nMaxBytes
    std::int64_t m_arrWorkThrough[4] = {};
    std::int64_t m_arrPeakBytes[4] = {};
    std::vector<char> m_vecKind; // EKind, as char: no library type in an exported template
    std::vector<int> m_vecGroup; // node -> group, -1 for plain nodes
    std::vector<int> m_vecLocal; // node -> its number within its group
    std::vector<int> m_vecGroupStart; // group -> first of its nodes in m_vecGroupNode
    std::vector<int> m_vecGroupNode;
    std::vector<char> m_vecMarked; // group -> walked with path marks
    std::vector<reach::Word> m_vecWord; // the states' R, each as wide as its group

    int m_nCoords = 0;
    std::vector<int> m_vecBlockCoord; // block -> coordinate, or kNoCoord
    std::vector<int> m_vecSnapCoord; // node -> its snapshot, or its block's coordinate

    std::vector<int> m_vecEntry; // node -> its state from outside its group
    std::vector<SState> m_vecState;
    std::vector<int> m_vecChild; // per state, in input-port order
    std::vector<int> m_vecLargeStart; // node -> first of its inputs in m_vecLargeRef
    std::vector<int> m_vecLargeRef;
    struct SSummary
    {
        CMaxPlusMap map;
        std::vector<int> vecCoord;
    };
    std::vector<std::shared_ptr<SSummary>> m_vecSummary; // per state while kept; shared along a chain
    std::vector<std::int64_t> m_vecShift; // per state: its chain's length above the map
    std::vector<SVisit> m_vecVisit;
    int m_nSummaries = 0;
    bool m_bSummariesDropped = false;

public:
    CWalkGraph(const CWalkGraph&) = delete;
    CWalkGraph& operator=(const CWalkGraph&) = delete;
};

} // namespace blockorder

#endif // BLOCKORDER_WALKGRAPH_H
