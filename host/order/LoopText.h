// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_LOOPTEXT_H
#define BLOCKORDER_TOOL_LOOPTEXT_H

#include "order/OrderResult.h"

#include <QString>

/**
 * @short A loop as people read it, in the table, the warnings and the page:
 * "loop 1: LIM → MEM → PID1 → LIM, broken by MEM" (the blocks whose
 * inputs on the loop do not feed through), or "loop 2, algebraic:
 * A → B → A" with the shortest cycle that no delaying block breaks; after
 * the walk, the wires where its levels read the step before ("reads the
 * step before on MEM → PID1 (input 1)"). Each id
 * written out and isolated (WrittenOut.h): the line goes out as it is.
 */
QString loopLine(const SToolDiagram& diagram, const SOrderResult& result, std::size_t nLoop);

/** @short One wire as "FROM → TO (input N)", its ids written out as in loopLine(). */
QString wireText(const SToolDiagram& diagram, int nWire);

/**
 * @short The ids along @p vecCycle (wires), the first block repeated at the
 * end; written out as in loopLine(). A cycle of more than 24 wires shows its
 * first and last 8 blocks around "…", and its length; one that the library
 * does not know to be the loop's shortest (@p bShortest false) says so.
 */
QString cyclePath(const SToolDiagram& diagram, const std::vector<int>& vecCycle, bool bShortest);

#endif // BLOCKORDER_TOOL_LOOPTEXT_H
