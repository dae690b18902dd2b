// SPDX-License-Identifier: BSD-3-Clause
// Block and Tree: the library's own interface for programs that build their
// diagrams in Python. A Tree holds a reference to every block added to it,
// so a block lives while a tree can reach it. A check runs without the GIL;
// while it runs, nothing reads it half done: the tree's results are the last
// finished check's, and what the check is rewriting (its blocks' levels, the
// feedback loops) is refused, as is every change to the tree or its blocks.
#include "Bindings.h"
#include "Block.h"
#include "Findings.h"
#include "FreshTree.h"
#include "Language.h"
#include "PropertyValue.h"
#include "WithoutGil.h"

#include "format/ResultFormat.h"
#include "order/Vocabulary.h"
#include "read/PortRule.h"

#include <CBlock.h>
#include <CTree.h>

#include <pybind11/stl.h>

#include <QSet>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace blockorder {
namespace python {

namespace {

class CTreeHandle;

// The trees whose check is running: few at a time, touched with the GIL
// held. A check marks nothing per block, so it costs no more than the
// library's; a change to a block looks here instead.
std::vector<const CTreeHandle*>& runningTrees()
{
    static auto* const s_pRunning = new std::vector<const CTreeHandle*>; // never destroyed: no work at exit
    return *s_pRunning;
}

// How each order (Vocabulary.h) checks a tree.
bool checkAs(EOrder eOrder, CTree& tree, QSet<CBlock*>& setErr)
{
    switch (eOrder) {
    case EOrder::Walk: return tree.CheckConnection(setErr);
    case EOrder::Dataflow: return tree.CheckDataflow(setErr);
    }
    Q_ASSERT(false);
    return false;
}

class CTreeHandle
{
public:
    explicit CTreeHandle(QString strLang)
        : m_pTree(freshTree())
        , m_strLang(std::move(strLang))
    { }
    ~CTreeHandle() { letGo(m_content); }
    CTreeHandle(const CTreeHandle&) = delete;
    CTreeHandle& operator=(const CTreeHandle&) = delete;

    void add(const py::object& objBlock)
    {
        ensureIdle();
        CBlockHandle& block = objBlock.cast<CBlockHandle&>();
        // Held first, so that a failed allocation leaves the tree and the lists alike.
        m_content.vecObject.push_back(objBlock);
        try {
            m_content.vecBlock.push_back(&block);
            const bool bAdded = m_pTree->AddNode(&block.m_block);
            Q_ASSERT(bAdded);
            (void)bAdded;
            ++block.m_nHeld;
        } catch (...) {
            if (m_content.vecBlock.size() == m_content.vecObject.size())
                m_content.vecBlock.pop_back();
            m_content.vecObject.pop_back();
            throw;
        }
    }

    bool connect(CBlockHandle& dst, CBlockHandle& src, int nInPort, int nOutPort)
    {
        ensureIdle();
        requireInput(dst, nInPort);
        if (!isOutputPort(nOutPort))
            throw py::value_error("out_port " + std::to_string(nOutPort) + " must be at least 0");
        return m_pTree->AddConnnection(&dst.m_block, &src.m_block, nInPort, nOutPort);
    }

    // Every node of the block and every wire into or out of it; the block
    // object stays as it is, no longer held by this tree.
    bool remove(CBlockHandle& block)
    {
        ensureIdle();
        std::vector<py::object>& vecObject = m_content.vecObject;
        std::vector<CBlockHandle*>& vecBlock = m_content.vecBlock;
        // Room for the references let go, made first: nothing after the
        // library's removal allocates, so the lists follow the tree whole.
        std::vector<py::object> vecGone;
        vecGone.reserve(std::size_t(std::count(vecBlock.begin(), vecBlock.end(), &block)));
        if (!m_pTree->RemoveNode(&block.m_block))
            return false;
        std::size_t nKept = 0;
        for (std::size_t i = 0; i < vecBlock.size(); ++i) {
            if (vecBlock[i] == &block) {
                --block.m_nHeld;
                vecGone.push_back(std::move(vecObject[i]));
                continue;
            }
            vecBlock[nKept] = vecBlock[i];
            vecObject[nKept] = std::move(vecObject[i]);
            ++nKept;
        }
        vecBlock.resize(nKept);
        vecObject.resize(nKept);
        // The index numbers places that moved: made again on its next use.
        m_content.mapIndex.clear();
        m_content.nIndexed = 0;
        return true; // the references go last, with the tree whole again
    }

    bool setDelayedInputs(CBlockHandle& block, const py::object& objPort)
    {
        ensureIdle();
        if (objPort.is_none())
            return m_pTree->SetDelayedInputs(&block.m_block);
        const int nInPort = objPort.cast<int>();
        requireInput(block, nInPort);
        return m_pTree->SetDelayedInput(&block.m_block, nInPort);
    }

    bool clearDelayedInputs(CBlockHandle& block, const py::object& objPort)
    {
        ensureIdle();
        if (objPort.is_none())
            return m_pTree->ClearDelayedInputs(&block.m_block);
        return m_pTree->ClearDelayedInput(&block.m_block, objPort.cast<int>());
    }

    bool disconnect(CBlockHandle& dst, int nInPort)
    {
        ensureIdle();
        return m_pTree->RemoveConnection(&dst.m_block, nInPort);
    }

    bool check(const std::string& strOrder)
    {
        int nOrder = 0;
        if (!valueNamed(orderNames(), strOrder, &nOrder))
            throw py::value_error("unknown order \"" + strOrder + "\": use " + nameList(orderNames()).toStdString());
        QSet<CBlock*> setErr;
        bool bOk = false;
        {
            const CRunning running(*this);
            withoutGil([&] {
                const CLanguageLock lock(m_strLang);
                bOk = checkAs(EOrder(nOrder), *m_pTree, setErr);
            });
        }
        keepFindings(setErr);
        return bOk;
    }

    py::list feedbackLoops()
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

    bool setPriority(CBlockHandle& block, int nPriority)
    {
        ensureIdle();
        return m_pTree->SetPriority(&block.m_block, nPriority);
    }

    bool setCost(CBlockHandle& block, int nCost)
    {
        ensureIdle();
        return m_pTree->SetCost(&block.m_block, nCost);
    }

    // The library's sequence of the last successful check: made, if it is
    // not yet, without the GIL, as a check is.
    py::list sequence()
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

    py::list warnings()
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
                cycle.append(
                    py::cast(SWire{object(wire.pSrcBlock), wire.nOutPort, object(wire.pDstBlock), wire.nInPort}));
            list.append(py::cast(SFinding{findingCode(finding.eKind), object(finding.pBlock), toPython(finding.strText),
                0, std::vector<int>(), blocks, cycle}));
        }
        return list;
    }

    py::object stages()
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

    py::object blockOrder(CBlockHandle& block)
    {
        SBlockOrder order;
        bool bKnown = false;
        {
            const CRunning running(*this);
            withoutGil([&] { bKnown = m_pTree->getBlockOrder(&block.m_block, order); });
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

    py::object schedule(int nCores)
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

    // A new library tree and new contents: nothing of the old diagram, its
    // index or its last check remains.
    void clear()
    {
        ensureIdle();
        std::unique_ptr<CTree> pTree = freshTree();
        SContent content;
        m_pTree.swap(pTree);
        std::swap(m_content, content);
        pTree.reset(); // the old tree before the blocks it pointed at
        letGo(content);
    }

    py::list blocks() const
    {
        py::list list;
        for (const py::object& obj : m_content.vecObject)
            list.append(obj);
        return list;
    }

    std::size_t size() const { return m_content.vecObject.size(); }

    // One level per node, in the order added, as an array('i'): a single
    // pass over the blocks into one buffer, no Python object per block.
    py::object levels() const
    {
        ensureIdle();
        const std::vector<CBlockHandle*>& vecBlock = m_content.vecBlock;
        py::bytes objBytes(nullptr, vecBlock.size() * sizeof(int));
        auto* pLevel = reinterpret_cast<int*>(PyBytes_AS_STRING(objBytes.ptr()));
        // The blocks lie apart in the heap: asking for the ones ahead keeps
        // many reads in flight instead of waiting for each in turn.
        constexpr std::size_t kAhead = 32;
        for (std::size_t b = 0; b < vecBlock.size(); ++b) {
            if (b + kAhead < vecBlock.size())
                __builtin_prefetch(&vecBlock[b + kAhead]->m_block);
            pLevel[b] = vecBlock[b]->m_block.getLevelInTree();
        }
        return py::module_::import("array").attr("array")("i", objBytes);
    }
    const QString& message() const { return m_content.strMessage; }
    py::list failed() const { return m_content.failed.attr("copy")(); }
    py::list findings() const { return m_content.findings.attr("copy")(); }
    const QString& lang() const { return m_strLang; }
    bool holds(const CBlock& block) const { return find(block) != nullptr; }

private:
    // Marks the tree and its blocks as checked for the life of a check;
    // made and destroyed with the GIL held.
    class CRunning
    {
    public:
        explicit CRunning(CTreeHandle& tree)
            : m_tree(tree)
        {
            tree.ensureIdle();
            // Looked through only while another check runs.
            for (const CTreeHandle* pOther : runningTrees())
                for (const CBlockHandle* pBlock : tree.m_content.vecBlock)
                    if (pOther->holds(pBlock->m_block))
                        throw std::runtime_error("a block of this tree is in another tree whose check is running");
            runningTrees().push_back(&tree);
            tree.m_bRunning = true;
        }
        ~CRunning()
        {
            std::vector<const CTreeHandle*>& vecRunning = runningTrees();
            vecRunning.erase(std::find(vecRunning.begin(), vecRunning.end(), &m_tree));
            m_tree.m_bRunning = false;
        }
        CRunning(const CRunning&) = delete;
        CRunning& operator=(const CRunning&) = delete;

    private:
        CTreeHandle& m_tree;
    };

    static void requireInput(CBlockHandle& block, int nInPort)
    {
        const int nInPorts = block.m_block.getInPortSize();
        if (!isInputOf(nInPort, nInPorts))
            throw py::value_error("in_port " + std::to_string(nInPort) + " is not an input of \""
                + block.m_block.getCustomShowName().toStdString() + "\", which has " + std::to_string(nInPorts)
                + " input ports");
    }

    void ensureIdle() const
    {
        if (m_bRunning)
            throw std::runtime_error("the tree's check is running on another thread");
    }

    // Where the tree holds a block first, if it does; the index grows as blocks are added.
    const std::size_t* find(const CBlock& block) const
    {
        for (; m_content.nIndexed < m_content.vecBlock.size(); ++m_content.nIndexed)
            m_content.mapIndex.emplace(&m_content.vecBlock[m_content.nIndexed]->m_block, m_content.nIndexed);
        const auto it = m_content.mapIndex.find(&block);
        return it == m_content.mapIndex.end() ? nullptr : &it->second;
    }

    py::list wires(const QVector<SLoopWire>& vecWire)
    {
        py::list list;
        for (const SLoopWire& wire : vecWire)
            list.append(py::cast(SWire{object(wire.pSrcBlock), wire.nOutPort, object(wire.pDstBlock), wire.nInPort}));
        return list;
    }

    py::list objects(const QVector<CBlock*>& vecBlock)
    {
        py::list list;
        for (CBlock* pBlock : vecBlock)
            list.append(object(pBlock));
        return list;
    }

    // The Python block of a block of this tree; None for one it no longer holds.
    py::object object(const CBlock* pBlock)
    {
        const std::size_t* pAt = pBlock == nullptr ? nullptr : find(*pBlock);
        return pAt == nullptr ? py::object(py::none()) : m_content.vecObject[*pAt];
    }

    // The last check's text, failing blocks and entries, kept as they were then.
    void keepFindings(const QSet<CBlock*>& setErr)
    {
        m_content.strMessage = m_pTree->getErrMsg();
        m_content.failed = py::list();
        if (!setErr.isEmpty()) {
            QSet<const CBlock*> setSeen;
            for (std::size_t b = 0; b < m_content.vecBlock.size(); ++b) {
                const CBlock* pBlock = &m_content.vecBlock[b]->m_block;
                if (setErr.contains(const_cast<CBlock*>(pBlock)) && !setSeen.contains(pBlock)) {
                    setSeen.insert(pBlock);
                    m_content.failed.append(m_content.vecObject[b]);
                }
            }
        }
        m_content.findings = py::list();
        for (const SCheckFinding& finding : m_pTree->getFindings())
            m_content.findings.append(
                py::cast(SFinding{findingCode(finding.eKind), object(finding.pBlock), toPython(finding.strText),
                    finding.nInPorts, std::vector<int>(finding.vecWiredPorts.begin(), finding.vecWiredPorts.end()),
                    objects(finding.vecBlock), wires(finding.vecCycle)}));
    }

    // What a tree holds beside the library's tree; a new tree starts with
    // all of it empty, and so does a cleared one.
    struct SContent
    {
        std::vector<py::object> vecObject; // every block added, once per add: keeps them alive
        std::vector<CBlockHandle*> vecBlock; // the same blocks, to mark without reference counts
        mutable std::unordered_map<const CBlock*, std::size_t> mapIndex; // the first nIndexed of them
        mutable std::size_t nIndexed = 0;
        // The last finished check's results, read while the next one runs.
        QString strMessage;
        py::list failed;
        py::list findings;
    };

    // The blocks of content are no longer held by this tree.
    static void letGo(const SContent& content)
    {
        for (CBlockHandle* pBlock : content.vecBlock)
            --pBlock->m_nHeld;
    }

    std::unique_ptr<CTree> m_pTree;
    QString m_strLang;
    SContent m_content;
    bool m_bRunning = false;
};

} // namespace

bool anyTreeRunning()
{
    return !runningTrees().empty();
}

bool heldByRunningTree(const CBlockHandle& block)
{
    for (const CTreeHandle* pTree : runningTrees())
        if (pTree->holds(block.m_block))
            return true;
    return false;
}

void defineTree(py::module_& module)
{
    defineBlock(module);
    defineFindings(module);

    py::class_<CTreeHandle> tree(module, "Tree", R"doc(
A diagram to check: blocks added with add(), wires with connect(), then
check(). Each Tree is a tree of its own, independent of every other (and of
the C++ singleton). A Tree holds every block added to it, so a block lives
at least as long as a tree holds it. Trees that share no block may be
checked on different threads at once; the GIL is released while a check
runs. Meanwhile message, failed and findings are the last finished check's,
and a block's level, feedback_loops and every change to the tree or its
blocks raise RuntimeError until it ends.
)doc");
    tree.def(
        py::init([](const py::object& objLang) { return std::make_unique<CTreeHandle>(languageArgument(objLang)); }),
        py::kw_only(), py::arg("lang") = py::none(),
        "An empty tree; lang (\"zh\" or \"en\", None: from the locale) is the language of its messages.");
    tree.def("add", &CTreeHandle::add, py::arg("block"), "Adds a node for block (a block added twice gets two nodes).");
    tree.def("connect", &CTreeHandle::connect, py::arg("dst"), py::arg("src"), py::arg("in_port") = 0,
        py::arg("out_port") = 0,
        R"doc(
Records that input in_port of dst is fed by output out_port of src (src may
be dst): the wire src -> dst, named target first as the library names it.
False when either block has not been added or the input is already fed;
a block added twice is wired at its first node. ValueError for an input
that dst does not have (0 to in_ports - 1) or a negative out_port.
)doc");
    tree.def("check", &CTreeHandle::check, py::kw_only(), py::arg("order") = "walk", R"doc(
Checks the diagram and, when it is clean, writes every block's level.
True when every check passed and a root was found; otherwise message,
findings and failed say why. order: "walk", the library's walk from the
roots; "dataflow", levels by the flow of data within one step, where a
loop through an input named with set_delayed_inputs() is no fault (an
algebraic-loop finding is). Runs without the GIL.
)doc");
    tree.def("remove", &CTreeHandle::remove, py::arg("block"), R"doc(
Removes every node of block (one per add), every wire into or out of it and
the inputs named for it by set_delayed_inputs(); the tree lets go of it,
and the block object stays usable. False when the tree does not hold
block. The next check gives what a tree built without it gives.
)doc");
    tree.def("set_delayed_inputs", &CTreeHandle::setDelayedInputs, py::arg("block"), py::arg("in_port") = py::none(),
        R"doc(
Names the inputs of block (in_port: that input alone; None: all of them)
as ones that do not feed through within a step, as a unit delay's: a
dataflow check then lets the block run before the blocks that feed it.
False when block has not been added. clear() forgets every name.
)doc");
    tree.def("clear_delayed_inputs", &CTreeHandle::clearDelayedInputs, py::arg("block"),
        py::arg("in_port") = py::none(), R"doc(
Takes back set_delayed_inputs(): in_port None takes back every name of
block's inputs; a port, only set_delayed_inputs(block, in_port) (a name of
the whole block stays). False when there was no such name.
)doc");
    tree.def("disconnect", &CTreeHandle::disconnect, py::arg("dst"), py::arg("in_port") = 0,
        "Removes the wire into input in_port of dst; False when that input is not wired. The next check is a new "
        "tree's.");
    tree.def("levels", &CTreeHandle::levels,
        "Every node's level, in the order added, as an array('i') (one pass, no object per block).");
    tree.def(
        "__iter__", [](const CTreeHandle& t) { return py::iter(t.blocks()); }, "The blocks, once per add.");
    tree.def("clear", &CTreeHandle::clear,
        "Leaves the tree as a new one in its language: no nodes, no wires, no blocks held, no last check.");
    tree.def_property_readonly("blocks", &CTreeHandle::blocks, "The blocks, once per add, in the order added.");
    tree.def("__len__", &CTreeHandle::size, "The number of nodes.");
    tree.def_property_readonly(
        "lang", [](const CTreeHandle& t) { return toPython(t.lang()); }, "The language of the messages.");
    tree.def_property_readonly(
        "message", [](const CTreeHandle& t) { return toPython(t.message()); },
        "The last finished check's error text: one entry per failed check, each closed by \"^\"; empty after "
        "success.");
    tree.def_property_readonly("failed", &CTreeHandle::failed,
        "The blocks that failed the last finished check, in the order added, each once.");
    tree.def_property_readonly(
        "findings", &CTreeHandle::findings, "The last finished check's entries (Finding), in the order of message.");
    tree.def("set_priority", &CTreeHandle::setPriority, py::arg("block"), py::arg("priority"), R"doc(
Sets a block's priority: where the data flow leaves a choice, the block with
the smaller number runs first (0 for a block never given one). False when
the tree does not hold the block. The next check takes it in.
)doc");
    tree.def("set_cost", &CTreeHandle::setCost, py::arg("block"), py::arg("cost"),
        "Sets the time a block takes (1 when never set) for the critical path and the schedule; "
        "False when the tree does not hold it or cost is negative.");
    tree.def_property_readonly("sequence", &CTreeHandle::sequence, R"doc(
Every block once, in the order a single-threaded runtime runs them, as the
last successful check orders the diagram: after the blocks feeding its
constraining inputs, then by priority, then the block added first. Empty
when the last check failed or anything changed since.
)doc");
    tree.def_property_readonly("warnings", &CTreeHandle::warnings,
        "The priorities the data flow overrides (Finding, code \"priority-overridden\"), as the sequence orders them.");
    tree.def_property_readonly("stages", &CTreeHandle::stages,
        "After a successful dataflow check: widths (per level), critical_path (blocks), critical_length, work; "
        "else None.");
    tree.def("block_order", &CTreeHandle::blockOrder, py::arg("block"),
        "A block's position in the sequence, level, priority, slack and level_wire (Wire or None); None "
        "without a sequence.");
    tree.def("schedule", &CTreeHandle::schedule, py::arg("cores"),
        "After a successful dataflow check: a list schedule for cores cores, the critical path first: cores "
        "(per core, (block, start, end) in order), length, lower_bound; else None.");
    tree.def_property_readonly("feedback_loops", &CTreeHandle::feedbackLoops, R"doc(
The feedback loops of the diagram as it stands (FeedbackLoop), ordered by
their first block; checked or not. Runs without the GIL.
)doc");
    tree.def(
        "__repr__", [](const CTreeHandle& t) { return "<blockorder.Tree of " + std::to_string(t.size()) + " nodes>"; },
        "The tree's size.");
}

} // namespace python
} // namespace blockorder
