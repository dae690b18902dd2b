// SPDX-License-Identifier: BSD-3-Clause
// Wire, Finding and FeedbackLoop: a Tree's check told as Python objects.
#include "Findings.h"

#include <pybind11/stl.h>

namespace blockorder {
namespace python {

void defineFindings(py::module_& module)
{
    py::class_<SWire>(module, "Wire", "A wire of a feedback loop: output out_port of src feeds input in_port of dst.")
        .def_readonly("src", &SWire::src, "The block that feeds.")
        .def_readonly("out_port", &SWire::out_port, "Its output port.")
        .def_readonly("dst", &SWire::dst, "The block fed.")
        .def_readonly("in_port", &SWire::in_port, "Its input port.")
        .def(
            "__eq__",
            [](const SWire& a, const SWire& b) {
                return a.src.is(b.src) && a.dst.is(b.dst) && a.out_port == b.out_port && a.in_port == b.in_port;
            },
            "The same blocks and ports.")
        .def(
            "__repr__",
            [](const SWire& w) {
                return "Wire(" + py::repr(w.src).cast<std::string>() + ", " + std::to_string(w.out_port) + ", "
                    + py::repr(w.dst).cast<std::string>() + ", " + std::to_string(w.in_port) + ")";
            },
            "The wire's ends.");

    py::class_<SFinding>(module, "Finding", "One entry of the last check's error text, as data.")
        .def_readonly("code", &SFinding::code, R"doc(
What failed, as the JSON result names it: "input-point-unset",
"output-point-unset", "inputs-unwired", "no-root", "levels-out-of-range",
"levels-not-computable".
)doc")
        .def_readonly("block", &SFinding::block, "The block at fault; None for the tree-wide kinds.")
        .def_readonly("text", &SFinding::text, "The entry exactly as in the error text, its closing \"^\" included.")
        .def_readonly("in_ports", &SFinding::in_ports, "inputs-unwired only: the block's declared input-port count.")
        .def_readonly("wired_ports", &SFinding::wired_ports, "inputs-unwired only: the wired input ports, ascending.")
        .def_readonly("blocks", &SFinding::blocks, "algebraic-loop only: the loop's blocks, in the order added.")
        .def_readonly(
            "cycle", &SFinding::cycle, "algebraic-loop only: a shortest cycle through them, wire by wire (Wire).")
        .def(
            "__repr__",
            [](const SFinding& f) { return "Finding(" + f.code + ", " + py::repr(f.text).cast<std::string>() + ")"; },
            "The code and the text.");

    py::class_<SLoop>(
        module, "FeedbackLoop", "A feedback loop: blocks each of which feeds every other through the loop's wires.")
        .def_readonly("blocks", &SLoop::blocks, "Its blocks, in the order they were added.")
        .def_readonly(
            "entry", &SLoop::entry, "Where the walk from the roots first enters it (its first block if no walk does).")
        .def_readonly("entered", &SLoop::entered, "Whether a walk from a root enters it at all.")
        .def_readonly("cycle", &SLoop::cycle, "A shortest cycle through entry, wire by wire (Wire).")
        .def_readonly("cycle_shortest", &SLoop::cycle_shortest,
            "Whether cycle is known to be the loop's shortest: False when a shorter one elsewhere in the loop exists "
            "or the loop's search stopped at its budget.")
        .def_readonly("cut_wires", &SLoop::cut_wires, "The wires that the walk does not follow on some path (Wire).")
        .def_readonly(
            "exact", &SLoop::exact, "False where the walk's states could not say it exactly; cut_wires is then empty.")
        .def_readonly("algebraic", &SLoop::algebraic,
            "Whether a cycle remains through inputs that feed through (named with Tree.set_delayed_inputs).")
        .def_readonly("algebraic_cycle", &SLoop::algebraic_cycle, "Such a cycle, wire by wire (Wire); empty if none.")
        .def_readonly("algebraic_cycle_shortest", &SLoop::algebraic_cycle_shortest,
            "False where the search stopped at its budget: algebraic_cycle is then a real cycle, not always a "
            "shortest.")
        .def_readonly("delaying_blocks", &SLoop::delaying_blocks,
            "The blocks that break the loop: an input of theirs that does not feed through is fed by a wire of the "
            "loop; in the order added.")
        .def_readonly("late_wires", &SLoop::late_wires,
            "After a dataflow check: the wires into delayed inputs where the order breaks the loop (Wire).")
        .def_readonly(
            "late_wires_known", &SLoop::late_wires_known, "Whether late_wires is known (a dataflow check ran).")
        .def(
            "__repr__",
            [](const SLoop& l) { return "<FeedbackLoop of " + std::to_string(l.blocks.size()) + " blocks>"; },
            "The loop's size.");
}

} // namespace python
} // namespace blockorder
