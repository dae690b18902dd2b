// SPDX-License-Identifier: BSD-3-Clause
// The Python module blockorder: its exception types and its parts.
#include "Bindings.h"
#include "Language.h"
#include "WithoutGil.h"

namespace blockorder {
namespace python {

// Returns the same object on every call. defineErrors() fills it during import and order() reads
// it later to warn or raise.
SErrorTypes& errorTypes()
{
    static SErrorTypes s_types;
    return s_types;
}

void defineErrors(py::module_& module)
{
    // The types live as long as the process: the module holds one
    // reference, these handles another.
    const auto make = [&](const char* pName, const char* pDoc, PyObject* pBase) {
        // Python takes the part before the dot as the type's __module__, so a traceback shows
        // blockorder.DiagramError.
        PyObject* pType = PyErr_NewExceptionWithDoc((std::string("blockorder.") + pName).c_str(), pDoc, pBase, nullptr);
        if (pType == nullptr)
            throw py::error_already_set();
        // Borrowing takes a further reference for the module. Stealing here would leave the handle
        // returned below without one of its own.
        module.add_object(pName, py::reinterpret_borrow<py::object>(pType));
        return pType;
    };
    SErrorTypes& types = errorTypes();
    types.pDiagramError = make("DiagramError",
        "A diagram that cannot be read: message is the reader's; offset (bytes), line and column (from 1, in "
        "characters)\n"
        "say where in the text or file, and are None for a dict.",
        PyExc_ValueError);
    // These are class attributes, so an instance on which nothing was set answers None instead of
    // raising AttributeError.
    for (const char* pName : {"message", "offset", "line", "column"})
        py::handle(types.pDiagramError).attr(pName) = py::none();
    types.pAlgebraicLoopError = make("AlgebraicLoopError",
        "An algebraic loop under algebraic_loops=\"error\": one line per loop; result is the Result all the same.",
        PyExc_ValueError);
    py::handle(types.pAlgebraicLoopError).attr("result") = py::none();
    types.pAlgebraicLoopWarning = make("AlgebraicLoopWarning",
        "A feedback loop that no delaying block breaks: no order of its blocks gives each its inputs of the same step.",
        PyExc_UserWarning);
}

} // namespace python
} // namespace blockorder

PYBIND11_MODULE(_blockorder, module)
{
    using namespace blockorder::python;
    module.doc() = R"doc(
Orders the blocks of a block diagram by their dependencies.

order() runs what the blockorder program runs, in-process, and returns a
Result that reads like its JSON result; Tree and Block are the library's
own interface for programs that build their diagrams themselves.
)doc";
    ensureApplication();
    watchInterpreterExit();
    // The types are the package's (blockorder.Tree, not
    // blockorder._blockorder.Tree): in reprs, help and pickles.
    const py::object objName = module.attr("__name__");
    module.attr("__name__") = "blockorder";
    defineErrors(module);
    defineResult(module);
    defineOrder(module);
    defineTree(module);
    module.attr("__name__") = objName;
}
