// SPDX-License-Identifier: BSD-3-Clause
// The diagram argument of order() as bytes for the reader, and the
// reader's refusal as a DiagramError with its line and column.
#include "Input.h"

#include "text/WrittenOut.h"

#include "files/FileIo.h"

#include <cerrno>
#include <limits>

namespace blockorder {
namespace python {

namespace {

[[noreturn]] void raise(
    const QString& strMessage, const py::object& objOffset, const py::object& objLine, const py::object& objColumn)
{
    PyObject* pType = errorTypes().pDiagramError;
    py::object objError = py::reinterpret_borrow<py::object>(pType)(toPython(strMessage));
    objError.attr("message") = toPython(strMessage);
    objError.attr("offset") = objOffset;
    objError.attr("line") = objLine;
    objError.attr("column") = objColumn;
    PyErr_SetObject(pType, objError.ptr());
    throw py::error_already_set();
}

[[noreturn]] void raiseTooLarge(const QString& strSource)
{
    raise(QStringLiteral("%1: the diagram is larger than the %2 MiB that the reader takes")
              .arg(strSource, QString::number(kMaxInput >> 20)),
        py::none(), py::none(), py::none());
}

SDiagramInput fromBytes(const py::bytes& objData, const QString& strSource, bool bPositions)
{
    static_assert(kMaxInput < std::numeric_limits<int>::max(), "a QByteArray holds what the reader takes");
    const Py_ssize_t nSize = PyBytes_GET_SIZE(objData.ptr());
    if (nSize > kMaxInput)
        raiseTooLarge(strSource);
    SDiagramInput input;
    // A copy: the diagram read from it refers to these bytes as long as the
    // result lives, which may be long after the Python object is gone.
    input.baData = QByteArray(PyBytes_AS_STRING(objData.ptr()), int(nSize));
    input.strSource = strSource;
    input.bPositions = bPositions;
    return input;
}

} // namespace

SDiagramInput diagramInput(const py::handle& objDiagram)
{
    const py::module_ os = py::module_::import("os");
    if (py::isinstance<py::dict>(objDiagram)) {
        const QString strSource = QStringLiteral("<dict>");
        py::object objText;
        try {
            // Plain ASCII: non-ASCII text as \u escapes, which the reader
            // decodes as it decodes a file's (lone surrogates refused).
            objText = py::module_::import("json").attr("dumps")(objDiagram, py::arg("ensure_ascii") = true,
                py::arg("allow_nan") = false, py::arg("separators") = py::make_tuple(",", ":"));
        } catch (py::error_already_set& error) {
            if (!error.matches(PyExc_TypeError) && !error.matches(PyExc_ValueError)
                && !error.matches(PyExc_RecursionError))
                throw;
            const QString strWhy = toQString(py::str(error.value()).cast<std::string>());
            raise(QStringLiteral("%1: %2").arg(strSource, strWhy), py::none(), py::none(), py::none());
        }
        return fromBytes(objText.attr("encode")("ascii"), strSource, false);
    }
    if (py::isinstance<py::str>(objDiagram)) {
        const py::str objText = py::reinterpret_borrow<py::str>(objDiagram);
        const py::str objStart = objText.attr("lstrip")();
        if (objStart.attr("startswith")(py::make_tuple("{", "[")).cast<bool>())
            return fromBytes(objText.attr("encode")("utf-8", "surrogatepass"), QStringLiteral("<string>"), true);
    } else if (!py::isinstance<py::bytes>(objDiagram) && !py::isinstance(objDiagram, os.attr("PathLike"))) {
        throw py::type_error("diagram must be a dict, JSON text, or a path (str, bytes or os.PathLike), not "
            + py::str(py::type::handle_of(objDiagram).attr("__name__")).cast<std::string>());
    }
    // A path: its bytes name it in messages as in the program's.
    const py::bytes objName = os.attr("fsencode")(objDiagram);
    const std::string strName = objName;
    const QString strSource = writtenOut(displayName(QByteArray(strName.data(), int(strName.size()))));
    // Opened here, for open()'s errors; read without the GIL by the one
    // loop that reads the program's inputs, under the same limit.
    py::object objFile = py::module_::import("builtins").attr("open")(objDiagram, "rb", py::arg("buffering") = 0);
    SDiagramInput input;
    try {
        input.nFd = os.attr("dup")(objFile.attr("fileno")()).cast<int>();
    } catch (...) {
        objFile.attr("close")();
        throw;
    }
    objFile.attr("close")();
    input.objPath = os.attr("fspath")(objDiagram);
    input.strSource = strSource;
    input.bPositions = true;
    return input;
}

void raiseReadFailure(const SDiagramInput& input, EInputRead eRead, int nErrno)
{
    Q_ASSERT(eRead == EInputRead::TooLarge || eRead == EInputRead::Failed);
    if (eRead == EInputRead::TooLarge)
        raiseTooLarge(input.strSource);
    errno = nErrno;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, input.objPath.ptr());
    throw py::error_already_set();
}

void raiseDiagramError(const SDiagramInput& input, const QString& strMessage, qint64 nOffset)
{
    if (!input.bPositions || nOffset < 0)
        raise(strMessage, py::none(), py::none(), py::none());
    // Lines from 1; the column counts characters (UTF-8 sequences) from 1.
    const qint64 nAt = std::min<qint64>(nOffset, input.baData.size());
    const char* pData = input.baData.constData();
    qint64 nLine = 1;
    qint64 nLineStart = 0;
    for (qint64 i = 0; i < nAt; ++i)
        if (pData[i] == '\n') {
            ++nLine;
            nLineStart = i + 1;
        }
    qint64 nColumn = 1;
    for (qint64 i = nLineStart; i < nAt; ++i)
        if ((static_cast<unsigned char>(pData[i]) & 0xC0) != 0x80)
            ++nColumn;
    raise(strMessage, py::int_(nOffset), py::int_(nLine), py::int_(nColumn));
}

} // namespace python
} // namespace blockorder
