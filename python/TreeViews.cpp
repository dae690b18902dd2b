// SPDX-License-Identifier: BSD-3-Clause
// What a Tree reads back: its blocks, their levels in bulk, the feedback
// loops, the sequence and its warnings, stages, a block's order and a
// schedule. What the library makes on demand is made without the GIL, as a
// check is, and refused while the tree's check runs.
#include "TreeHandle.h"

#include "Findings.h"
#include "Language.h"
#include "WithoutGil.h"

#include "format/ResultFormat.h"

#include <utility>

namespace blockorder {
namespace python {

py::list CTreeHandle::feedbackLoops()
{
    QVector<SFeedbackLoop> vecLoop;
    {
        const CRunning running(*this);
        withoutGil([&] { vecLoop = m_pTree->getFeedbackLoops(); });
    }
    py::list list;
    for (const SFeedbackLoop& loop : vecLoop) {
        SLoop out;
        out.blocks = objects(loop.vecBlock);
        out.entry = object(loop.pEntryBlock);
        out.entered = loop.bEntered;
        out.cycle = wires(loop.vecCycle);
        out.cycle_shortest = loop.bCycleShortest;
        out.cut_wires = wires(loop.vecCutWire);
        out.exact = loop.bExact;
        out.algebraic = loop.bAlgebraic;
        out.algebraic_cycle = wires(loop.vecAlgebraicCycle);
        out.algebraic_cycle_shortest = loop.bAlgebraicCycleShortest;
        out.delaying_blocks = objects(loop.vecDelayingBlock);
        out.late_wires = wires(loop.vecLateWire);
        out.late_wires_known = loop.bLateWiresKnown;
        list.append(py::cast(std::move(out)));
    }
    return list;
}

// The library's sequence of the last successful check.
py::list CTreeHandle::sequence()
{
    QVector<CBlock*> vecBlock;
    {
        const CRunning running(*this);
        withoutGil([&] { vecBlock = m_pTree->getSequence(); });
    }
    py::list list;
    for (const CBlock* pBlock : vecBlock)
        list.append(object(pBlock));
    return list;
}

py::list CTreeHandle::warnings()
{
    QVector<SCheckFinding> vecFinding;
    {
        const CRunning running(*this);
        withoutGil([&] {
            const CLanguageLock lock(m_strLang);
            vecFinding = m_pTree->getWarnings();
        });
    }
    // Each names both blocks (the one that must run first, then the one
    // whose priority it overrides) and the wire between them.
    py::list list;
    for (const SCheckFinding& finding : vecFinding) {
        py::list blocks, cycle;
        for (const CBlock* pBlock : finding.vecBlock)
            blocks.append(object(pBlock));
        for (const SLoopWire& wire : finding.vecCycle)
            cycle.append(py::cast(SWire{object(wire.pSrcBlock), wire.nOutPort, object(wire.pDstBlock), wire.nInPort}));
        list.append(py::cast(SFinding{findingCode(finding.eKind), object(finding.pBlock), toPython(finding.strText), 0,
            std::vector<int>(), blocks, cycle}));
    }
    return list;
}

py::object CTreeHandle::stages()
{
    STreeStages stages;
    {
        const CRunning running(*this);
        withoutGil([&] { stages = m_pTree->getStages(); });
    }
    if (!stages.bValid)
        return py::none();
    py::list path;
    for (const CBlock* pBlock : stages.vecCriticalPath)
        path.append(object(pBlock));
    py::dict dict;
    dict["widths"] = py::cast(std::vector<int>(stages.vecWidth.begin(), stages.vecWidth.end()));
    dict["critical_path"] = path;
    dict["critical_length"] = stages.nCriticalLength;
    dict["work"] = stages.nWork;
    return std::move(dict);
}

py::object CTreeHandle::blockOrder(CBlockHandle& block)
{
    SBlockOrder order;
    bool bKnown = false;
    {
        const CRunning running(*this);
        withoutGil([&] { bKnown = m_pTree->getBlockOrder(&block, order); });
    }
    if (!bKnown)
        return py::none();
    py::dict dict;
    dict["position"] = order.nPosition;
    dict["level"] = order.nLevel;
    dict["priority"] = order.nPriority;
    dict["slack"] = order.nSlack;
    const SLoopWire& wire = order.levelWire;
    dict["level_wire"] = order.bLevelWire
        ? py::cast(SWire{object(wire.pSrcBlock), wire.nOutPort, object(wire.pDstBlock), wire.nInPort})
        : py::object(py::none());
    return std::move(dict);
}

py::object CTreeHandle::schedule(int nCores)
{
    STreeSchedule schedule;
    {
        const CRunning running(*this);
        withoutGil([&] { schedule = m_pTree->getSchedule(nCores); });
    }
    if (!schedule.bValid)
        return py::none();
    py::list cores;
    for (const QVector<SScheduledBlock>& core : schedule.vecCore) {
        py::list list;
        for (const SScheduledBlock& entry : core)
            list.append(py::make_tuple(object(entry.pBlock), entry.nStart, entry.nEnd));
        cores.append(list);
    }
    py::dict dict;
    dict["cores"] = cores;
    dict["length"] = schedule.nLength;
    dict["lower_bound"] = schedule.nLowerBound;
    return std::move(dict);
}

py::list CTreeHandle::blocks() const
{
    py::list list;
    for (const py::object& obj : m_content.vecObject)
        if (obj)
            list.append(obj);
    return list;
}

namespace {

// How far ahead levels() asks for the blocks it reads next.
constexpr std::size_t kAhead = 64;

} // namespace

// One value per node, in the order added (the places a removal left null
// skipped), as an array('i'): one buffer written in place, no Python
// object per value.
template <typename Value> py::object CTreeHandle::nodeArray(Value value) const
{
    const std::vector<CBlockHandle*>& vecBlock = m_content.vecBlock;
    py::bytes objBytes(nullptr, size() * sizeof(int));
    auto* pValue = reinterpret_cast<int*>(PyBytes_AS_STRING(objBytes.ptr()));
    for (std::size_t b = 0; b < vecBlock.size(); ++b)
        if (vecBlock[b] != nullptr)
            *pValue++ = value(b);
    Q_ASSERT(pValue == reinterpret_cast<int*>(PyBytes_AS_STRING(objBytes.ptr())) + size());
    return py::module_::import("array").attr("array")("i", objBytes);
}

// The blocks lie apart in the heap, each among its names and properties:
// asking for the ones ahead keeps many reads in flight instead of waiting
// for each in turn. The line asked for is the one that holds the level,
// CBlock's last member (a hint: a wrong guess costs a read, never a result).
py::object CTreeHandle::levels() const
{
    ensureIdle();
    const std::vector<CBlockHandle*>& vecBlock = m_content.vecBlock;
    return nodeArray([&](std::size_t b) {
        if (b + kAhead < vecBlock.size() && vecBlock[b + kAhead] != nullptr)
            __builtin_prefetch(reinterpret_cast<const char*>(vecBlock[b + kAhead]) + sizeof(CBlock) - sizeof(int));
        return vecBlock[b]->getLevelInTree();
    });
}

// The sequence names each block once: its place is marked on the block,
// then read back node by node; two passes and no lookup.
py::object CTreeHandle::positions()
{
    QVector<CBlock*> vecSequence;
    {
        const CRunning running(*this);
        withoutGil([&] { vecSequence = m_pTree->getSequence(); });
    }
    if (vecSequence.isEmpty())
        return py::none();
    Q_ASSERT(std::size_t(vecSequence.size()) <= size());
    const std::size_t nSequence = std::size_t(vecSequence.size());
    for (std::size_t n = 0; n < nSequence; ++n)
        CBlockHandle::of(vecSequence[int(n)])->m_nMark = int(n);
    const std::vector<CBlockHandle*>& vecBlock = m_content.vecBlock;
    return nodeArray([&](std::size_t b) { return vecBlock[b]->m_nMark; });
}

py::list CTreeHandle::rows()
{
    const py::object objPositions = positions();
    py::list list;
    std::size_t nNode = 0;
    for (CBlockHandle* pBlock : m_content.vecBlock) {
        if (pBlock == nullptr)
            continue;
        py::dict row;
        row["name"] = toPython(pBlock->getCustomShowName());
        row["type"] = toPython(pBlock->getBlockType());
        row["level"] = pBlock->getLevelInTree();
        row["position"] = objPositions.is_none() ? py::object(py::none()) : objPositions[py::int_(nNode)];
        list.append(row);
        ++nNode;
    }
    return list;
}

// Where the tree holds a block first, if it does; the index grows as
// blocks are added, and a failed allocation leaves it as it was.
const std::size_t* CTreeHandle::find(const CBlock& block) const
{
    const SContent& content = m_content;
    content.vecNextSame.reserve(content.vecBlock.size());
    for (; content.nIndexed < content.vecBlock.size(); ++content.nIndexed) {
        const std::size_t nAt = content.nIndexed;
        const CBlockHandle* pBlock = content.vecBlock[nAt];
        if (pBlock != nullptr) {
            const auto placed = content.mapIndex.emplace(pBlock, SContent::SPlaces{nAt, nAt});
            if (!placed.second) {
                content.vecNextSame[placed.first->second.nLast] = nAt;
                placed.first->second.nLast = nAt;
            }
        }
        content.vecNextSame.push_back(kNoPlace); // reserved: allocates nothing
    }
    const auto it = content.mapIndex.find(&block);
    return it == content.mapIndex.end() ? nullptr : &it->second.nFirst;
}

// The Python block of a block of this tree; None for one it no longer holds.
py::object CTreeHandle::object(const CBlock* pBlock)
{
    const std::size_t* pAt = pBlock == nullptr ? nullptr : find(*pBlock);
    return pAt == nullptr ? py::object(py::none()) : m_content.vecObject[*pAt];
}

py::list CTreeHandle::objects(const QVector<CBlock*>& vecBlock)
{
    py::list list;
    for (CBlock* pBlock : vecBlock)
        list.append(object(pBlock));
    return list;
}

py::list CTreeHandle::wires(const QVector<SLoopWire>& vecWire)
{
    py::list list;
    for (const SLoopWire& wire : vecWire)
        list.append(py::cast(SWire{object(wire.pSrcBlock), wire.nOutPort, object(wire.pDstBlock), wire.nInPort}));
    return list;
}

} // namespace python
} // namespace blockorder
