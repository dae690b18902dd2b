// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_TERMINALTEXT_H
#define BLOCKORDER_TOOL_TERMINALTEXT_H

#include "text/WrittenOut.h"

#include <QString>

/** @short writtenOut() (WrittenOut.h), by the name the tool's messages use. */
inline QString escapeControls(const QString& strText)
{
    return writtenOut(strText);
}

/**
 * @short The columns that @p strText takes on a terminal: East Asian wide
 * and fullwidth characters two, combining marks and other zero-width
 * characters none, every other character one.
 */
int screenWidth(const QString& strText);

/**
 * @short @p strText cut to at most @p nColumns screen columns, the last of
 * them an ellipsis when anything was cut.
 */
QString elideToWidth(const QString& strText, int nColumns);

/** @short @p strText followed by spaces up to @p nColumns screen columns. */
QString padToWidth(const QString& strText, int nColumns);

#endif // BLOCKORDER_TOOL_TERMINALTEXT_H
