// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_INPUT_H
#define BLOCKORDER_PYTHON_INPUT_H

// The diagram argument of order(): a dict in the file format, a path, or
// JSON text, each turned into the bytes that the one reader reads.

#include "Bindings.h"

#include "files/InputRead.h"

#include <QByteArray>
#include <QString>

namespace blockorder {
namespace python {

struct SDiagramInput
{
    QByteArray baData; // the bytes for the reader, once read
    int nFd = -1; // a path: the open file to read them from (readInputFd), owned
    py::object objPath; // and the path as given
    QString strSource; // the name in messages
    bool bPositions = false; // offsets point into text the caller gave
};

/**
 * @short Serialises or opens @p objDiagram. A dict becomes JSON text; a
 * str that begins with "{" or "[" (after white space) is JSON text; any
 * other str, bytes or os.PathLike is a path, opened as Python opens it and
 * read later, without the GIL.
 * @throws the DiagramError for a dict that JSON cannot hold or a text
 *         larger than the reader takes; OSError as open() raises it.
 */
SDiagramInput diagramInput(const py::handle& objDiagram);

/** @short Raises what a read of @p input's file that did not end in EInputRead::Read means. */
[[noreturn]] void raiseReadFailure(const SDiagramInput& input, EInputRead eRead, int nErrno);

/** @short Raises the DiagramError for the reader's refusal of @p input. */
[[noreturn]] void raiseDiagramError(const SDiagramInput& input, const QString& strMessage, qint64 nOffset);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_INPUT_H
