// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_HELPWRAP_H
#define BLOCKORDER_TOOL_HELPWRAP_H

#include <QString>
#include <QStringList>

/**
 * @short The help text of a command-line parser wrapped again by screen
 * columns (TerminalText.h): the parser wraps its descriptions by
 * characters, so that a line of Chinese takes twice the columns it
 * counted. Each option's description is joined again (as it stands in
 * @p listTexts, when it is one of them, for the spaces at the parser's
 * breaks are lost) and wrapped to
 * @p nColumns at spaces, or between wide characters where it has none (not
 * before closing punctuation), under its column; other lines are wrapped
 * alike from their own start.
 */
QString wrapHelp(const QString& strHelp, const QStringList& listTexts, int nColumns = 80);

#endif // BLOCKORDER_TOOL_HELPWRAP_H
