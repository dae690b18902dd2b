// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_ORDERRESULT_H
#define BLOCKORDER_TOOL_ORDERRESULT_H

#include "order/Vocabulary.h"
#include "read/ToolDiagram.h"

#include <TreeFindings.h>

#include <QString>
#include <QStringList>

#include <vector>

/** @short One error entry of the check, as the library reported it. */
struct SToolError
{
    SCheckFinding::EKind eKind = SCheckFinding::NoRoot;
    int nBlock = -1; // -1: the entry names no block
    QString strText; // the entry's text without its closing "^"
    int nInPorts = 0; // inputs not all wired: the declared count
    std::vector<int> vecWiredPorts; // and the wired ports, ascending
    std::vector<int> vecBlock; // an algebraic loop: its blocks, file order
    std::vector<int> vecCycle; // and a shortest cycle, as wires
};

/** @short One feedback loop, as the library reported it. */
struct SToolLoop
{
    std::vector<int> vecBlock; // file order
    int nEntry = -1; // where the walk enters it
    std::vector<int> vecCycle; // wires, a shortest cycle through the entry
    std::vector<int> vecCutWire; // wires the walk does not follow
    bool bCutKnown = true; // whether vecCutWire is known
    std::vector<int> vecDelay; // its blocks with inputs that do not feed through
    bool bAlgebraic = false; // a cycle remains through inputs that feed through
    std::vector<int> vecAlgebraicCycle; // wires of a shortest such cycle
    std::vector<int> vecLateWire; // wires where the order breaks it
    bool bLateKnown = false; // whether vecLateWire is known
};

/** @short What the host knows beside the diagram: which inputs do not feed through, and the order asked for. */
struct SOrderOptions
{
    /** @short Block types that hold their output for a step, unless a block says otherwise. */
    QStringList listDelayTypes = defaultDelayTypes();
    EOrder eOrder = EOrder::Walk;

    static QStringList defaultDelayTypes();
};

/** @short Everything the tool shows about one ordered diagram. */
struct SOrderResult
{
    EOrder eOrder = EOrder::Walk;
    bool bOk = false;
    bool bSuggestDataflow = false; // the walk refused a diagram with delaying blocks
    QString strMessage; // the error text as the library gave it
    std::vector<SToolError> vecError;
    std::vector<int> vecFailed; // failing blocks, file order
    std::vector<int> vecLevel; // per block; meaningful when bOk
    std::vector<SToolLoop> vecLoop; // ordered by their first block
    std::vector<int> vecLoopOf; // per block: its loop's index, or -1
    std::vector<bool> vecClosing; // per wire: where the order breaks a loop (walk: cut; dataflow: late)
    std::vector<bool> vecAlgebraic; // per wire: on an algebraic cycle

    /** @short Block indices by ascending level, then file order. */
    std::vector<int> order() const;
    /** @short Whether some loop is algebraic. */
    bool hasAlgebraicLoop() const;
};

class CTree;

/**
 * @short Orders @p diagram through the library, as a host would: one block
 * object per block, Init, every block, every wire, the inputs that do not
 * feed through, CheckConnection or CheckDataflow; then the library's
 * findings and loops as it reports them.
 * @param pTree the tree to work on (emptied before and after); the singleton when null.
 */
SOrderResult orderDiagram(
    const SToolDiagram& diagram, const SOrderOptions& options = SOrderOptions(), CTree* pTree = nullptr);

#endif // BLOCKORDER_TOOL_ORDERRESULT_H
