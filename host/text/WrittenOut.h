// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_WRITTENOUT_H
#define BLOCKORDER_TOOL_WRITTENOUT_H

#include <QString>

/**
 * @short Text from a diagram file as every output shows it (the table, DOT,
 * SVG, the page, messages): the backslash written as \\, line breaks and
 * tabs as \n, \r, \t, other control characters as \xhh, and as \uhhhh
 * (\Uhhhhhhhh past U+FFFF) what XML 1.0 or HTML cannot hold (surrogates
 * out of a pair, noncharacters) and what shows as nothing or as a plain
 * space (format characters, category Cf, the bidirectional controls among
 * them; the no-break spaces U+00A0, U+2007, U+202F).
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
