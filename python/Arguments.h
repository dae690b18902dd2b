// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_ARGUMENTS_H
#define BLOCKORDER_PYTHON_ARGUMENTS_H

// The choices of the module's calls read from their arguments, each by one
// rule wherever it is taken, and refused in one wording: the value given
// and the names it may take, each in double quotes as every message of the
// module and of the program quotes.

#include "Bindings.h"

#include "order/Vocabulary.h"

#include <QString>

#include <string>

namespace blockorder {
namespace python {

/** @short The order named @p strOrder; ValueError for a name no order has. */
EOrder orderArgument(const std::string& strOrder);
/** @short The algebraic_loops mode named @p strMode; ValueError for a name no mode has. */
EAlgebraicLoops algebraicLoopsArgument(const std::string& strMode);
/** @short The names as a type of the stubs: Literal['a', 'b']. */
std::string literalType(const CNames& names);
/** @short "zh" or "en" from a lang= argument; None follows the locale as the program does. */
QString languageArgument(const py::object& objLang);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_ARGUMENTS_H
