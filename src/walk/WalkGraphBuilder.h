// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_WALKGRAPHBUILDER_H
#define BLOCKORDER_WALKGRAPHBUILDER_H

#include "walk/WalkBudget.h"
#include "walk/WalkGraph.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace blockorder {

struct SDiagramArrays;

/**
 * @short Makes a CWalkGraph, in three stages: groups and coordinates
 * (WalkGroups.cpp), states (WalkStates.cpp), summaries (which states get
 * one in WalkChoice.cpp, the maps in WalkSummaries.cpp). Every piece of
 * scratch that making it needs lives here and dies with the builder; the
 * graph gets only what the pass and the loop report read. One builder makes one graph.
 */
class CWalkGraphBuilder
{
public:
    using ESummaries = CWalkGraph::ESummaries;

    /**
     * @param pWide groups of more than kMaxSmallGroup nodes to walk over
     *        states all the same (wideWanted of an earlier graph), or null.
     * @param nWorkBefore work already spent on this plan, charged first.
     * @param nBytesBefore memory held for this plan meanwhile, charged first.
     */
    CWalkGraphBuilder(const SDiagramArrays& plan, ESummaries eSummaries, const SWalkLimits& limits,
        const std::vector<char>* pWide = nullptr, std::int64_t nWorkBefore = 0, std::int64_t nBytesBefore = 0);
    ~CWalkGraphBuilder();
    CWalkGraphBuilder(const CWalkGraphBuilder&) = delete;
    CWalkGraphBuilder& operator=(const CWalkGraphBuilder&) = delete;

    /**
     * @short The graph, made; refused (CWalkGraph::refusal()) past the limits.
     * @param pWideWanted receives the groups walked with path marks that the
     *        walk would enter often from one state, with every group already
     *        walked over states: made again with these, the graph summarises
     *        them. Empty when there are none.
     */
    std::unique_ptr<const CWalkGraph> make(std::vector<char>* pWideWanted = nullptr);

private:
    using EKind = CWalkGraph::EKind;
    using EStage = CWalkGraph::EStage;
    using SState = CWalkGraph::SState;
    using SSummary = CWalkGraph::SSummary;
    static constexpr int kNoCoord = CWalkGraph::kNoCoord;
    static constexpr int kSummaryVisit = CWalkGraph::kSummaryVisit;
    static constexpr int kMaxSmallGroup = CWalkGraph::kMaxSmallGroup;
    static constexpr std::uint64_t kWideEntries = CWalkGraph::kWideEntries;
    static constexpr int kMaxDim = CWalkGraph::kMaxDim;
    static int largeRef(int nNode) { return CWalkGraph::largeRef(nNode); }
    static int largeNode(int nRef) { return CWalkGraph::largeNode(nRef); }

    void build();
    // Groups and coordinates.
    void findGroups(const SDiagramArrays& plan, const std::vector<char>* pWide);
    void classify(const SDiagramArrays& plan);
    bool findUpstreamCoords(const SDiagramArrays& plan);
    // States.
    bool discover(const SDiagramArrays& plan);
    int findState(int nNode, const reach::Word* pReach);
    static std::uint64_t hashOf(int nNode, const reach::Word* pReach, int nWords);
    int enterFrom(int nNode);
    void reachable(const SDiagramArrays& plan, int nNode);
    void expand(const SDiagramArrays& plan, int nState);
    void resolveLarge(const SDiagramArrays& plan);
    // Summaries.
    void choose(ESummaries eSummaries);
    void orderStates();
    std::vector<std::uint64_t> countVisits() const;
    void wantWide(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits);
    void pickSummaries(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits);
    void weigh(ESummaries eSummaries, const std::vector<std::uint64_t>& vecVisits);
    void dropSummaries();
    bool summarise();
    void countReaders();
    void orderMaking();
    bool makeSummary(int nState);
    void release(int nChild);
    bool refuse(ERefusal eRefusal);
    void makeVisits();
    void stateCoords(int nState, std::vector<int>& vecOut);

    int reachWords(int nGroup) const { return reach::words(m_g.groupSize(nGroup)); }
    const reach::Word* reachOf(const SState& state) const { return m_g.m_vecWord.data() + state.nReach; }
    /** @short Adds to the work and memory; past a limit, refuses at @p eStage. */
    bool charge(EStage eStage, std::int64_t nWork, std::int64_t nBytes = 0);

    const SDiagramArrays& m_plan;
    const ESummaries m_eSummaries;
    const std::vector<char>* const m_pWide;
    std::unique_ptr<CWalkGraph> m_pGraph;
    CWalkGraph& m_g; // the graph being made
    CWorkBudget m_budget;
    // The work that charge() allows now: the limit, less room kept for a walk.
    std::int64_t m_nWorkCap;
    // The walk over the states with no summary, or -1 when not known.
    std::int64_t m_nStateWalkWork = -1;
    std::vector<char> m_vecWideWanted;

    // Node -> its sources in its group as local numbers, at m_vecInGroupWord
    // [m_vecInGroupAt[node] ...], for groups of a few words; wider ones are
    // searched along the wires.
    std::vector<int> m_vecInGroupAt;
    std::vector<reach::Word> m_vecInGroupWord;
    // Scratch of expand() and reachable(): R less the node, the set found, the front.
    std::vector<reach::Word> m_vecAllowed;
    std::vector<reach::Word> m_vecSeen;
    std::vector<reach::Word> m_vecFront;
    std::vector<int> m_vecQueue;

    std::vector<int> m_vecNodeSnap; // node -> its own snapshot coordinate, or kNoCoord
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

    std::vector<int> m_vecPending; // states not yet expanded
    // The free nodes' states (one a node at most) and their inputs (at most
    // the node's wires): linear in the diagram, so not charged.
    std::size_t m_nFreeStates = 0;
    std::size_t m_nFreeChildren = 0;
    std::vector<char> m_vecLargeSeen; // large group -> its exits are known
    std::vector<int> m_vecLargePending;
    std::vector<char> m_vecCoordDrop; // per coordinate, scratch of stateCoords()
    std::vector<char> m_vecCoordShared; // per coordinate: a block's, raised in several groups
    std::vector<int> m_vecOwnCoords; // group -> its own coordinates, counted
    std::vector<int> m_vecOrder; // states, inputs before the states that read them
    std::vector<int> m_vecRootEntry; // states the roots' walks start from
    std::vector<int> m_vecLargeExit; // states entered from large groups
    // Scratch of summarise(): per state how many summaries still to be made
    // read its own, and whether the walk applies it; the states in the order
    // their summaries are made; the coordinates of one and where its
    // inputs' lie among them.
    std::vector<int> m_vecReaders;
    std::vector<char> m_vecKeep;
    std::vector<int> m_vecMake;
    std::vector<int> m_vecCoord;
    std::vector<int> m_vecAt;
    std::vector<double> m_vecRows; // room for each product's new rows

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
};

} // namespace blockorder

#endif // BLOCKORDER_WALKGRAPHBUILDER_H
