// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_DELAYEDINPUTS_H
#define BLOCKORDER_DELAYEDINPUTS_H

// The input ports that a host named as not feeding through within a step,
// by the record's block numbers: whole blocks (a delay's inputs) or single
// ports. The dataflow pass and the loop report ask it about each wire; its
// revision tells when what was derived from it is out of date.

#include "record/TreeRecord.h"

#include <cstdint>
#include <set>
#include <vector>

namespace blockorder {

class CDelayedInputs
{
public:
    /** @short Every input of block @p nBlock; may throw, then nothing changed. */
    void setBlock(int nBlock)
    {
        grow(nBlock);
        m_vecBlock[std::size_t(nBlock)] = kAll;
        ++m_nRevision;
    }

    /** @short Input @p nInPort of block @p nBlock; may throw, then nothing changed. */
    void setPort(int nBlock, int nInPort)
    {
        grow(nBlock);
        m_setPort.insert(key(nBlock, nInPort));
        if (m_vecBlock[std::size_t(nBlock)] == kNone)
            m_vecBlock[std::size_t(nBlock)] = kSome;
        ++m_nRevision;
    }

    /**
     * @short Takes back every name of block @p nBlock, whole or by port;
     * never allocates.
     * @return false when it had none.
     */
    bool clearBlock(int nBlock)
    {
        if (std::size_t(nBlock) >= m_vecBlock.size() || m_vecBlock[std::size_t(nBlock)] == kNone)
            return false;
        m_vecBlock[std::size_t(nBlock)] = kNone;
        m_setPort.erase(m_setPort.lower_bound(key(nBlock, 0)), m_setPort.lower_bound(key(nBlock + 1, 0)));
        ++m_nRevision;
        return true;
    }

    /**
     * @short Takes back the name of input @p nInPort of block @p nBlock
     * given by port; a name of the whole block stays. Never allocates.
     * @return false when that port was not named by itself.
     */
    bool clearPort(int nBlock, int nInPort)
    {
        if (m_setPort.erase(key(nBlock, nInPort)) == 0)
            return false;
        // A block's ports lie together in the ordered set.
        const auto it = m_setPort.lower_bound(key(nBlock, 0));
        if (m_vecBlock[std::size_t(nBlock)] == kSome && (it == m_setPort.end() || (*it >> 32) != unsigned(nBlock)))
            m_vecBlock[std::size_t(nBlock)] = kNone;
        ++m_nRevision;
        return true;
    }

    /**
     * @short The same names with each block @p b numbered
     * @p vecNewBlock[b] (blocks at -1 have none), at a revision past every
     * one of these. May throw; these stay as they are.
     */
    CDelayedInputs renumbered(const std::vector<int>& vecNewBlock) const
    {
        CDelayedInputs fresh;
        for (std::size_t b = 0; b < m_vecBlock.size(); ++b)
            if (m_vecBlock[b] == kAll && vecNewBlock[b] >= 0)
                fresh.setBlock(vecNewBlock[b]);
        for (const std::uint64_t nKey : m_setPort) {
            const int nNew = vecNewBlock[std::size_t(nKey >> 32)];
            if (nNew >= 0)
                fresh.setPort(nNew, int(unsigned(nKey & 0xFFFFFFFFu)));
        }
        fresh.m_nRevision = m_nRevision + 1;
        return fresh;
    }

    /** @short Whether input @p nInPort of block @p nBlock does not feed through. */
    bool delays(int nBlock, int nInPort) const
    {
        if (std::size_t(nBlock) >= m_vecBlock.size())
            return false;
        const char cMark = m_vecBlock[std::size_t(nBlock)];
        return cMark == kAll || (cMark == kSome && m_setPort.count(key(nBlock, nInPort)) != 0);
    }

    bool empty() const { return m_setPort.empty() && m_vecBlock.empty(); }

    void clear()
    {
        m_vecBlock.clear();
        m_setPort.clear();
        ++m_nRevision;
    }

    /** @short A number that changes with every change. */
    std::uint64_t revision() const { return m_nRevision; }

private:
    static constexpr char kNone = 0;
    static constexpr char kAll = 1;
    static constexpr char kSome = 2;

    static std::uint64_t key(int nBlock, int nInPort)
    {
        return (std::uint64_t(unsigned(nBlock)) << 32) | unsigned(nInPort);
    }

    void grow(int nBlock)
    {
        if (std::size_t(nBlock) >= m_vecBlock.size())
            m_vecBlock.resize(std::size_t(nBlock) + 1, kNone);
    }

    std::vector<char> m_vecBlock; // block -> kNone, kAll or kSome
    std::set<std::uint64_t> m_setPort; // ordered: a block's ports lie together
    std::uint64_t m_nRevision = 0;
};

/** @short Whether recorded wire @p nWire constrains the order within a step: its input feeds through. */
inline bool constrains(const CTreeRecord& record, const CDelayedInputs& delays, int nWire)
{
    const SRecordWire& wire = record.wires()[std::size_t(nWire)];
    return !delays.delays(record.blockOf()[std::size_t(wire.nDst)], wire.nInPort);
}

} // namespace blockorder

#endif // BLOCKORDER_DELAYEDINPUTS_H
