// SPDX-License-Identifier: BSD-3-Clause
// Tree bound on the module: its calls, their parameters and their help.
// What a Tree is and does is CTreeHandle's (TreeHandle.h).
#include "Arguments.h"
#include "Bindings.h"
#include "Block.h"
#include "Findings.h"
#include "TreeHandle.h"

#include <memory>
#include <string>

namespace blockorder {
namespace python {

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
    {
        // The signatures as the stubs type them, not as the C++ types would show them.
        py::options options;
        options.disable_function_signatures();
        tree.def(py::init([](const py::object& objLang) {
            return std::make_unique<CTreeHandle>(languageArgument(objLang));
        }),
            py::kw_only(), py::arg("lang") = py::none(),
            ("__init__(self, *, lang: " + literalType(languageNames())
                + " | None = None) -> None\n\n"
                  "An empty tree; lang (\"zh\" or \"en\", None: from the locale) is the language of its messages.")
                .c_str());
        tree.def("check", &CTreeHandle::check, py::kw_only(), py::arg("order") = "walk",
            ("check(self, *, order: " + literalType(orderNames()) + R"doc( = 'walk') -> bool

Checks the diagram and, when it is clean, writes every block's level.
True when every check passed and a root was found; otherwise message,
findings and failed say why. order: "walk", the library's walk from the
roots; "dataflow", levels by the flow of data within one step, where a
loop through an input named with set_delayed_inputs() is no fault (an
algebraic-loop finding is). Runs without the GIL.
)doc")
                .c_str());
    }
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
    tree.def("positions", &CTreeHandle::positions,
        "Every node's place in sequence (from 0), in the order added, as an array('i'); None when there is no "
        "sequence.");
    tree.def("rows", &CTreeHandle::rows,
        "One dict per node, in the order added: name, type, level and position (None without a sequence), as "
        "pandas.DataFrame takes them.");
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
