// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_ORDERRESULT_H
#define BLOCKORDER_TOOL_ORDERRESULT_H

#include "ToolDiagram.h"

#include <TreeFindings.h>

#include <QString>
#include <QStringList>

#include <vector>

/** @short One error entry of the check, as the library reported it. */
struct SToolError
{
    SCheckFinding::EKind eKind = SCheckFinding::NoRoot;
    int nBlock = -1;               // -1: the entry names no block
    QString strText;               // the entry's text without its closing "^"
    int nInPorts = 0;              // inputs not all wired: the declared count
    std::vector<int> vecWiredPorts; // and the wired ports, ascending
};

/** @short One feedback loop: the library's report, and whether it is algebraic. */
struct SToolLoop
{
    std::vector<int> vecBlock;     // file order
    int nEntry = -1;               // where the walk enters it
    std::vector<int> vecCycle;     // wires, a shortest cycle through the entry
    std::vector<int> vecCutWire;   // wires the walk does not follow
    std::vector<int> vecDelay;     // its blocks that hold their output for a step
    bool bAlgebraic = false;       // a cycle remains without its delaying blocks
    std::vector<int> vecAlgebraicCycle; // wires of a shortest such cycle
};

/** @short What the host knows beside the diagram: which blocks delay their output. */
struct SOrderOptions
{
    /** @short Block types that hold their output for a step, unless a block says otherwise. */
    QStringList listDelayTypes = defaultDelayTypes();

    static QStringList defaultDelayTypes();
};

/** @short Everything the tool shows about one ordered diagram. */
struct SOrderResult
{
    bool bOk = false;
    QString strMessage;                  // the error text as the library gave it
    std::vector<SToolError> vecError;
    std::vector<int> vecFailed;          // failing blocks, file order
    std::vector<int> vecLevel;           // per block; meaningful when bOk
    std::vector<SToolLoop> vecLoop;      // ordered by their first block
    std::vector<int> vecLoopOf;          // per block: its loop's index, or -1
    std::vector<bool> vecClosing;        // per wire: the walk cuts it
    std::vector<bool> vecAlgebraic;      // per wire: on an algebraic cycle

    /** @short Block indices by ascending level, then file order. */
    std::vector<int> order() const;
    /** @short Whether some loop is algebraic. */
    bool hasAlgebraicLoop() const;
};

class CTree;

/**
 * @short Orders @p diagram through the library, as a host would: one block
 * object per block, Init, every block, every wire, CheckConnection; then
 * the library's findings and loops, with the loops told algebraic or not.
 * @param pTree the tree to work on (emptied before and after); the singleton when null.
 */
SOrderResult orderDiagram(const SToolDiagram& diagram, const SOrderOptions& options = SOrderOptions(),
                          CTree* pTree = nullptr);

#endif // BLOCKORDER_TOOL_ORDERRESULT_H
