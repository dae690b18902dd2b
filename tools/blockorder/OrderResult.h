// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_ORDERRESULT_H
#define BLOCKORDER_TOOL_ORDERRESULT_H

#include "ToolDiagram.h"

#include <QString>

#include <vector>

/** @short One error entry of the check, with the block it names (-1: none). */
struct SToolError
{
    int nBlock = -1;
    QString strText;
};

/** @short Everything the tool shows about one ordered diagram. */
struct SOrderResult
{
    bool bOk = false;
    QString strMessage;                  // the error text as the library gave it
    std::vector<SToolError> vecError;
    std::vector<int> vecFailed;          // failing blocks, file order
    std::vector<int> vecLevel;           // per block; meaningful when bOk
    std::vector<std::vector<int>> vecLoop; // blocks of each feedback loop, file order
    std::vector<int> vecLoopOf;          // per block: its loop's index, or -1
    std::vector<bool> vecClosing;        // per wire: closes a feedback loop

    /** @short Block indices by ascending level, then file order. */
    std::vector<int> order() const;
};

/**
 * @short Orders @p diagram through the library, as a host would: one block
 * object per block, Init, every block, every wire, CheckConnection.
 */
SOrderResult orderDiagram(const SToolDiagram& diagram);

#endif // BLOCKORDER_TOOL_ORDERRESULT_H
