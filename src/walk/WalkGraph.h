// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_WALKGRAPH_H
#define BLOCKORDER_WALKGRAPH_H

#include "walk/MaxPlus.h"
#include "walk/ReachSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace blockorder {

struct SDiagramArrays;

/**
 * @short How much work and memory a level pass may take before it refuses
 * the diagram ("Levels can not be computed"). Work is one budget, in units
 * of about half a nanosecond on the machine docs/performance.md names
 * (1.7-2.1 units a nanosecond, measured alike on making summaries and on
 * walking): making the walk graph charges it, each part before it is done,
 * and each check's walk goes on from what the graph took (a visit walked
 * costs kStepWork, a summary applied its cells), so a first check, the
 * graph made anew, answers within about a second, and any later check
 * within less. Memory is counted where it is held: the
 * per-node arrays, the states and their inputs, the coordinate lists and
 * the summaries' cells held at once.
 */
struct SWalkLimits
{
    std::int64_t nMaxWork = 2000000000;
    std::int64_t nMaxBytes = std::int64_t(192) << 20;
};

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
 * weighed (weigh()): where walking every state without a summary fits the
 * budget and costs less than the summaries would, none is made; else they
 * are made within what leaves room for that walk, and dropped for it if
 * they run past. So a diagram is refused only where both ways are past the
 * budget. Groups of more than kMaxSmallGroup nodes are
 * walked with path marks and never summarised, unless the walk would enter
 * one often: then the graph is made again with that group walked over
 * states too (wideWanted()), as wide as it is.
 *
 * Everything here depends only on the diagram's structure, so it is made
 * once per change. Known limit: the states of one group can be exponential
 * in its size (sets, not paths); past SWalkLimits the diagram is refused.
 */
class CWalkGraph
{
public:
    /** @short Which states get a summary: where it is cheaper than walking, or for tests all or none. */
    enum class ESummaries { WhereCheaper, Everywhere, Nowhere };

    enum class EStatus {
        Ok,
        OutOfRange, // some summary already holds a level past int
        TooLarge, // more states, work or memory than SWalkLimits allows
    };
    enum class EKind : char { Plain, Free, Stateful };
    /** @short Where making the graph went past its limits, if it did. */
    enum class EStage : char { None, Coordinates, States, Summaries };

    /** @short The work of one visit walked, in the budget's units. */
    static constexpr std::int64_t kStepWork = 12;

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

    /**
     * @param pWide groups of more than kMaxSmallGroup nodes to walk over
     *        states all the same (wideWanted() of an earlier graph), or null.
     * @param nWorkBefore work already spent on this plan, charged first.
     * @param nBytesBefore memory held for this plan meanwhile, charged first.
     */
    CWalkGraph(const SDiagramArrays& plan, ESummaries eSummaries, const SWalkLimits& limits,
        const std::vector<char>* pWide = nullptr, std::int64_t nWorkBefore = 0, std::int64_t nBytesBefore = 0);

    /** @short Whether some state of a group walked over states got a summary, of those in @p vecGroups. */
    bool summarisesAny(const std::vector<char>& vecGroups) const;
    /** @short The memory counted against SWalkLimits::nMaxBytes, held now. */
    std::int64_t bytes() const { return m_nBytes; }

    /**
     * @short Groups walked with path marks that the walk would enter often
     * from one state, with every group already walked over states: made again
     * with these, the graph summarises them. Empty when there are none.
     */
    const std::vector<char>& wideWanted() const { return m_vecWideWanted; }

    EStatus status() const { return m_status; }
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
    void findGroups(const SDiagramArrays& plan, const std::vector<char>* pWide);
    void classify(const SDiagramArrays& plan);
    bool findUpstreamCoords(const SDiagramArrays& plan);
    bool discover(const SDiagramArrays& plan);
    void choose(ESummaries eSummaries);
    void weigh(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits);
    bool summarise();
    void makeVisits();
    void stateCoords(int nState, std::vector<int>& vecOut);

    int findState(int nNode, const reach::Word* pReach);
    static std::uint64_t hashOf(int nNode, const reach::Word* pReach, int nWords);
    int enterFrom(int nNode);
    void reachable(const SDiagramArrays& plan, int nNode);
    void expand(const SDiagramArrays& plan, int nState);
    int reachWords(int nGroup) const { return reach::words(groupSize(nGroup)); }
    const reach::Word* reachOf(const SState& state) const { return m_vecWord.data() + state.nReach; }

    /** @short Adds to the work and memory; past a limit, refuses at @p eStage. */
    bool charge(EStage eStage, std::int64_t nWork, std::int64_t nBytes = 0);

    EStatus m_status = EStatus::Ok;
    EStage m_eRefusedIn = EStage::None;
    SWalkLimits m_limits;
    std::int64_t m_nWorkCap; // the work that charge() allows now: the limit, less room kept for a walk
    std::int64_t m_nStateWalkWork = -1; // the walk over states with no summary, or -1: not known
    bool m_bSummariesDropped = false;
    std::int64_t m_nWork = 0; // work so far, counted against m_limits.nMaxWork
    std::int64_t m_nBytes = 0; // memory held now, counted against m_limits.nMaxBytes
    std::int64_t m_arrWorkThrough[4] = {};
    std::int64_t m_arrPeakBytes[4] = {};
    std::vector<char> m_vecKind; // EKind, as char: no library type in an exported template
    std::vector<int> m_vecGroup; // node -> group, -1 for plain nodes
    std::vector<int> m_vecLocal; // node -> its number within its group
    std::vector<int> m_vecGroupStart; // group -> first of its nodes in m_vecGroupNode
    std::vector<int> m_vecGroupNode;
    std::vector<char> m_vecMarked; // group -> walked with path marks
    std::vector<char> m_vecWideWanted;
    // Node -> its sources in its group as local numbers, at m_vecInGroupWord
    // [m_vecInGroupAt[node] ...], for groups of a few words; wider ones are
    // searched along the wires.
    std::vector<int> m_vecInGroupAt;
    std::vector<reach::Word> m_vecInGroupWord;
    std::vector<reach::Word> m_vecWord; // the states' R, each as wide as its group
    // Scratch of expand() and reachable(): R less the node, the set found, the front.
    std::vector<reach::Word> m_vecAllowed;
    std::vector<reach::Word> m_vecSeen;
    std::vector<reach::Word> m_vecFront;
    std::vector<int> m_vecQueue;

    int m_nCoords = 0;
    std::vector<int> m_vecBlockCoord; // block -> coordinate, or kNoCoord
    std::vector<int> m_vecNodeSnap; // node -> its own snapshot coordinate, or kNoCoord
    std::vector<int> m_vecSnapCoord; // node -> its snapshot, or its block's coordinate
    // Group -> the coordinates at or upstream of it, sorted: an index into
    // m_vecUpList, shared by a group without coordinates of its own that
    // reads one group only (a chain); kNoCoord when too many.
    std::vector<int> m_vecUpId;
    std::vector<std::vector<int>> m_vecUpList;
    const std::vector<int>& upCoords(int nGroup) const
    {
        return m_vecUpList[std::size_t(m_vecUpId[std::size_t(nGroup)])];
    }
    bool upLarge(int nGroup) const { return m_vecUpId[std::size_t(nGroup)] == kNoCoord; }

    std::vector<int> m_vecEntry; // node -> its state from outside its group
    std::vector<SState> m_vecState;
    std::vector<int> m_vecChild; // per state, in input-port order
    std::vector<int> m_vecPending; // states not yet expanded
    std::vector<char> m_vecLargeSeen; // large group -> its exits are known
    std::vector<int> m_vecLargePending;
    std::vector<int> m_vecLargeStart; // node -> first of its inputs in m_vecLargeRef
    std::vector<int> m_vecLargeRef;
    struct SSummary
    {
        CMaxPlusMap map;
        std::vector<int> vecCoord;
    };
    std::vector<std::shared_ptr<SSummary>> m_vecSummary; // per state while kept; shared along a chain
    std::vector<std::int64_t> m_vecShift; // per state: its chain's length above the map
    std::vector<char> m_vecCoordDrop; // per coordinate, scratch of stateCoords()
    std::vector<char> m_vecCoordShared; // per coordinate: a block's, raised in several groups
    std::vector<int> m_vecOwnCoords; // group -> its own coordinates, counted
    std::vector<SVisit> m_vecVisit;
    std::vector<int> m_vecOrder; // states, inputs before the states that read them
    std::vector<int> m_vecRootEntry; // states the roots' walks start from
    std::vector<int> m_vecLargeExit; // states entered from large groups
    int m_nSummaries = 0;

    // (node, R) -> state, for stateful nodes of small groups: open
    // addressing in one array, at most half full, dropped after discovery.
    struct SSlot
    {
        std::uint64_t nHash; // of the node and R, kept for when the index doubles
        reach::Word nFirst; // R's first word, compared before the rest
        int nNode;
        int nState; // -1: empty
    };
    std::vector<SSlot> m_vecSlot;
    std::size_t m_nSlotsUsed = 0;

public:
    CWalkGraph(const CWalkGraph&) = delete;
    CWalkGraph& operator=(const CWalkGraph&) = delete;
};

} // namespace blockorder

#endif // BLOCKORDER_WALKGRAPH_H
