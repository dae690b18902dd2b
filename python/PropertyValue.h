// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_PROPERTYVALUE_H
#define BLOCKORDER_PYTHON_PROPERTYVALUE_H

// A block's property as Python and as Qt hold it: a str, an int of 64
// bits, a float or a bool.

#include "Bindings.h"

#include <QVariant>

namespace blockorder {
namespace python {

/** @short The property's value in Python; a text for any kind it has no other form for. */
py::object fromVariant(const QVariant& var);
/** @short The property's value in Qt; TypeError or OverflowError for what a property cannot hold. */
QVariant toVariant(const py::handle& objValue);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_PROPERTYVALUE_H
