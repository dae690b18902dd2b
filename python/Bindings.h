// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_BINDINGS_H
#define BLOCKORDER_PYTHON_BINDINGS_H

// What the parts of the module share: the functions that define each
// part on the module, its exception types, and text across the border.

#include <pybind11/pybind11.h>

#include <QByteArray>
#include <QString>

namespace blockorder {
namespace python {

namespace py = pybind11;

/** @short The module's own exception and warning types, made once at import. */
struct SErrorTypes
{
    PyObject* pDiagramError = nullptr;
    PyObject* pAlgebraicLoopError = nullptr;
    PyObject* pAlgebraicLoopWarning = nullptr;
};
SErrorTypes& errorTypes();

void defineErrors(py::module_& module);
void defineResult(py::module_& module);
void defineOrder(py::module_& module);
void defineTree(py::module_& module);

inline py::str toPython(const QString& strText)
{
    const QByteArray baText = strText.toUtf8();
    return py::str(baText.constData(), std::size_t(baText.size()));
}

inline py::str toPython(const QByteArray& baUtf8)
{
    return py::str(baUtf8.constData(), std::size_t(baUtf8.size()));
}

inline QString toQString(const std::string& strText)
{
    return QString::fromUtf8(strText.data(), int(strText.size()));
}

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_BINDINGS_H
