// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_FINDINGTEXT_H
#define BLOCKORDER_TOOL_FINDINGTEXT_H

// The check's findings in the host's own words: the block by its id with
// its display name, and the ports at fault, where the library's text names
// the block by its display name alone. The library's text stays beside it
// (the JSON's "text", the result's "message").

#include "order/OrderResult.h"

#include <QString>

/**
 * @short A block as the host's messages name it: its id, and its display
 * name in parentheses when it has one of its own; each written out, and
 * isolated for a terminal when @p bIsolate (WrittenOut.h).
 */
QString blockLabel(const SToolDiagram& diagram, int nBlock, bool bIsolate);

/**
 * @short A finding in the host's words: "FIC (Coolant flow controller):
 * input 1 of 2 is not wired"; the library's text for the findings that
 * name no block.
 */
QString findingLine(const SToolDiagram& diagram, const SToolError& error, bool bIsolate);

#endif // BLOCKORDER_TOOL_FINDINGTEXT_H
