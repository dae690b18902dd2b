// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_WRITTENOUT_H
#define BLOCKORDER_TOOL_WRITTENOUT_H

#include <QString>

/**
 * @short Text from a diagram file as every output shows it (the table, DOT,
 * SVG, the page, messages): the backslash written as \\, line breaks and
 * tabs as \n, \r, \t, other control characters as \xhh, and what XML 1.0
 * cannot hold (U+FFFE, U+FFFF, surrogates out of a pair) or what would
 * reorder the text around it (the bidirectional controls) as \uhhhh.
 * One-to-one: every backslash of the result starts one of these, so two
 * different texts never look alike; one line of XML-safe text.
 */
QString writtenOut(const QString& strText);

/**
 * @short writtenOut(@p strText), between FIRST STRONG ISOLATE and POP
 * DIRECTIONAL ISOLATE when it holds right-to-left characters, so that it
 * cannot reorder the text it stands in (a loop line, a table row).
 */
QString isolated(const QString& strText);

/**
 * @short A message made of the tool's own words and of pieces already
 * written out, made safe as one line: control characters and what XML or
 * the bidirectional algorithm cannot take are written out as writtenOut()
 * does, but a backslash stays as it is, since in such a message it is
 * either the tool's own or the start of an escape.
 */
QString oneLine(const QString& strMessage);

/** @short @p strWritten, already written out, isolated as isolated() does. */
QString isolateWritten(const QString& strWritten);

#endif // BLOCKORDER_TOOL_WRITTENOUT_H
