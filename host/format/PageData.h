// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_PAGEDATA_H
#define BLOCKORDER_TOOL_PAGEDATA_H

#include "order/OrderResult.h"

class COutputStream;

/**
 * @short What the report page's script reads, as JSON that is safe inside
 * <script>: each block (its texts, level, step in the sequence, the wire
 * that sets its level, the wires into it and out of it, its findings), the
 * rows of the table in sequence order, the loops with the cycle the library
 * reported, and the script's own words in the run's language.
 */
void writePageData(COutputStream& out, const SToolDiagram& diagram, const SOrderResult& result);

#endif // BLOCKORDER_TOOL_PAGEDATA_H
