// SPDX-License-Identifier: BSD-3-Clause
// The level pass's one budget and its one refusal: what making the walk
// graph and walking it may spend, the unit costs each part charges, and
// how a pass that could not answer says why. The graph, the pass, the
// tree's state and sortTree() all speak in these.
#ifndef BLOCKORDER_WALKBUDGET_H
#define BLOCKORDER_WALKBUDGET_H

#include <cstddef>
#include <cstdint>

namespace blockorder {

/** @short Why a level pass gave no levels; None when it did. */
enum class ERefusal : char {
    None,
    NoRoot, // no block feeds nothing
    OutOfRange, // some level past what an int holds
    TooLarge, // more work than SWalkLimits allows: too many paths or states
    OutOfMemory, // more memory than SWalkLimits allows beyond the diagram's own arrays
};

/** @short Whether @p eRefusal is one of the budget's (work or memory), not an answer about the levels. */
inline bool overBudget(ERefusal eRefusal)
{
    return eRefusal == ERefusal::TooLarge || eRefusal == ERefusal::OutOfMemory;
}

/**
 * @short How much work and memory a level pass may take before it refuses
 * the diagram ("Levels can not be computed"). Work is one budget, in units
 * of about half a nanosecond on the machine docs/performance.md names
 * (1.7-2.1 units a nanosecond, measured alike on making summaries and on
 * walking): making the walk graph charges it, each part before it is done,
 * and each check's walk goes on from what the graph took (a visit walked
 * costs kStepWork, a summary applied its cells), so a first check, the
 * graph made anew, answers within about a second, and any later check
 * within less. Memory is counted where it is held: the states and their
 * inputs, the coordinate lists and the summaries' cells held at once.
 * What is linear in the diagram (the per-node arrays and their work, the
 * free nodes' states, one a node, with their inputs) is not counted: a plant of any size with small loops is levelled,
 * and both limits bound only what grows beyond the diagram itself.
 */
struct SWalkLimits
{
    std::int64_t nMaxWork = 2000000000;
    std::int64_t nMaxBytes = std::int64_t(192) << 20;
};

/** @short Work and memory counted against SWalkLimits, with the unit costs, as measured. */
class CWorkBudget
{
public:
    /** @short One visit walked. */
    static constexpr std::int64_t kStepWork = 12;
    /** @short A state found and expanded; a state in the choice's passes. */
    static constexpr std::int64_t kStateWork = 32;
    /** @short An input looked up; an input in the choice's passes. */
    static constexpr std::int64_t kInputWork = 16;
    /** @short A summary's setup: its allocations and coordinates. */
    static constexpr std::int64_t kSummaryWork = 256;
    /** @short One coordinate placed (a binary search), or one entry of a list sorted. */
    static constexpr std::int64_t kPlaceWork = 16;
    /** @short A look-up that misses the caches, measured at 100-200 ns. */
    static constexpr std::int64_t kMissWork = 120;
    /** @short The states' index outgrows the caches past this size. */
    static constexpr std::size_t kCachedBytes = std::size_t(4) << 20;
    /**
     * @short Bytes held per state (itself, its index slots, its visit and
     * summary handle, the choice's keys and counts).
     */
    static constexpr std::int64_t kStateBytes = 96;

    explicit CWorkBudget(const SWalkLimits& limits, std::int64_t nWork = 0, std::int64_t nBytes = 0)
        : m_limits(limits)
        , m_nWork(nWork)
        , m_nBytes(nBytes)
    { }

    /** @short Adds work and memory held. @return whether both are still within their limits. */
    bool charge(std::int64_t nWork, std::int64_t nBytes = 0)
    {
        m_nWork += nWork;
        m_nBytes += nBytes;
        return m_nWork <= m_limits.nMaxWork && m_nBytes <= m_limits.nMaxBytes;
    }
    /** @short Adds work that the next charge() checks. */
    void spend(std::int64_t nWork) { m_nWork += nWork; }
    /** @short Memory no longer held. */
    void release(std::int64_t nBytes) { m_nBytes -= nBytes; }

    std::int64_t work() const { return m_nWork; }
    std::int64_t bytes() const { return m_nBytes; }
    const SWalkLimits& limits() const { return m_limits; }
    /** @short Why a charge() failed: the memory past its limit, else the work. */
    ERefusal overWhich() const { return m_nBytes > m_limits.nMaxBytes ? ERefusal::OutOfMemory : ERefusal::TooLarge; }

private:
    SWalkLimits m_limits;
    std::int64_t m_nWork;
    std::int64_t m_nBytes;
};

} // namespace blockorder

#endif // BLOCKORDER_WALKBUDGET_H
