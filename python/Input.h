// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_INPUT_H
#define BLOCKORDER_PYTHON_INPUT_H

// The diagram argument of order(): a dict in the file format, a path, or
// JSON text, each turned into the bytes that the one reader reads.

#include "Bindings.h"

#include <QByteArray>
#include <QString>

namespace blockorder {
namespace python {

struct SDiagramInput
{
    py::bytes objData; // owns the bytes
    QByteArray baData; // a view of objData, for the reader
    QString strSource; // the name in messages
    bool bPositions = false; // offsets point into text the caller gave
};

/**
 * @short Reads or serialises @p objDiagram. A dict becomes JSON text; a
 * str that begins with "{" or "[" (after white space) is JSON text; any
 * other str, bytes or os.PathLike is a path, opened as Python opens it.
 * @throws the DiagramError for a dict that JSON cannot hold or an input
 *         larger than the reader takes; OSError as open() raises it.
 */
SDiagramInput diagramInput(const py::handle& objDiagram);

/** @short Raises the DiagramError for the reader's refusal of @p input. */
[[noreturn]] void raiseDiagramError(const SDiagramInput& input, const QString& strMessage, qint64 nOffset);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_INPUT_H
