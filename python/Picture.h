// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_PICTURE_H
#define BLOCKORDER_PYTHON_PICTURE_H

// Graphviz's dot layout (2.42) can corrupt its own heap, and a Python
// process lays out many pictures: each layout runs in a child process of
// its own, so that the interpreter's heap never sees Graphviz's.

#include <QByteArray>
#include <QString>

#include <functional>

namespace blockorder {
namespace python {

/**
 * @short Runs @p make in a forked child and hands back what it made.
 * @p make must not touch Python: call without the GIL.
 * @return false with @p pError set when @p make failed or the child died.
 */
bool madeInChild(const std::function<bool(QByteArray*, QString*)>& make, QByteArray* pOut, QString* pError);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_PICTURE_H
