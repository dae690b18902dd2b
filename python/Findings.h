// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_FINDINGS_H
#define BLOCKORDER_PYTHON_FINDINGS_H

// What a Tree's check tells as Python objects: the wires of a feedback
// loop, the entries of the error text, the loops.

#include "Bindings.h"

#include <string>
#include <vector>

namespace blockorder {
namespace python {

/** @short A wire of a feedback loop: output out_port of src feeds input in_port of dst. */
struct SWire
{
    py::object src;
    int out_port = 0;
    py::object dst;
    int in_port = 0;
};

/** @short One entry of the last check's error text, as data. */
struct SFinding
{
    std::string code;
    py::object block;
    py::str text;
    int in_ports = 0;
    std::vector<int> wired_ports;
    py::list blocks;
    py::list cycle;
};

/** @short A feedback loop of the diagram as it stands. */
struct SLoop
{
    py::list blocks;
    py::object entry;
    bool entered = false;
    py::list cycle;
    bool cycle_shortest = true;
    py::list cut_wires;
    bool exact = true;
    bool algebraic = false;
    py::list algebraic_cycle;
    bool algebraic_cycle_shortest = true;
    py::list delaying_blocks;
    py::list late_wires;
    bool late_wires_known = false;
};

/** @short Defines Wire, Finding and FeedbackLoop on @p module. */
void defineFindings(py::module_& module);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_FINDINGS_H
