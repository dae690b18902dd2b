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
    bool bCycleShortest = true; // whether vecCycle is known to be the loop's shortest
    std::vector<int> vecCutWire; // wires the walk does not follow
    bool bCutKnown = true; // whether vecCutWire is known
    std::vector<int> vecDelay; // its blocks whose inputs on the loop do not feed through
    bool bAlgebraic = false; // a cycle remains through inputs that feed through
    std::vector<int> vecAlgebraicCycle; // wires of a shortest such cycle
    bool bAlgebraicShortest = true; // whether vecAlgebraicCycle is known to be the shortest
    std::vector<int> vecLateWire; // wires where the order breaks it
    bool bLateKnown = false; // whether vecLateWire is known
};

/** @short What the host knows beside the diagram: which inputs do not feed through, and the order asked for. */
struct SOrderOptions
{
    /** @short Block types that hold their output for a step, unless a block says otherwise. */
    QStringList listDelayTypes = defaultDelayTypes();
    EOrder eOrder = EOrder::Dataflow;
    /** @short Cores to schedule the dataflow order for; 0 for no schedule. */
    int nCores = 0;
    /** @short Whether to take each block's level wire and slack (the JSON and --explain show them). */
    bool bWhy = true;

    static QStringList defaultDelayTypes();
};

/** @short A priority that the data flow overrides, as the library reported it. */
struct SToolWarning
{
    int nBlock = -1; // the block whose priority is overridden
    int nSource = -1; // the block that must run first
    int nWire = -1; // the wire between them
    QString strText; // the library's text without its closing "^"
};

/** @short One block of a schedule for several cores. */
struct SToolScheduled
{
    int nBlock = -1;
    long long nStart = 0;
    long long nEnd = 0;
};

/** @short Everything the tool shows about one ordered diagram. */
struct SOrderResult
{
    EOrder eOrder = EOrder::Dataflow;
    bool bOk = false;
    bool bSuggestDataflow = false; // the walk refused a diagram with delaying blocks
    QString strMessage; // the error text as the library gave it
    std::vector<SToolError> vecError;
    std::vector<int> vecFailed; // failing blocks, file order
    std::vector<int> vecLevel; // per block; meaningful when bOk
    std::vector<bool> vecDelaying; // per block: named to the library as not feeding through, all or some inputs
    std::vector<SToolLoop> vecLoop; // ordered by their first block
    std::vector<int> vecLoopOf; // per block: its loop's index, or -1
    std::vector<bool> vecClosing; // per wire: where the order breaks a loop (walk: cut; dataflow: late)
    std::vector<bool> vecAlgebraic; // per wire: on an algebraic cycle
    std::vector<int> vecRoot; // blocks that feed nothing (the library's roots), in its order

    // When bOk, as the library's sequence gives them:
    std::vector<int> vecSequence; // the blocks in the order a runtime runs them
    std::vector<int> vecPosition; // per block: its place in vecSequence, from 0
    std::vector<int> vecPriority; // per block: its priority, 0 when not set
    std::vector<SToolWarning> vecWarning; // priorities the data flow overrides
    // The dataflow order only:
    bool bStages = false;
    std::vector<int> vecLevelWire; // per block: the wire that sets its level, -1 at level 1
    std::vector<int> vecSlack; // per block: levels it could move later
    std::vector<int> vecWidth; // per level from 1: its blocks
    std::vector<int> vecCritical; // the critical path, source first
    long long nCriticalLength = 0; // its cost
    long long nWork = 0; // every block's cost
    // With SOrderOptions::nCores:
    std::vector<std::vector<SToolScheduled>> vecCore; // per core, its blocks by start
    long long nScheduleLength = 0;
    long long nScheduleBound = 0; // max(ceil(work / cores), critical length)

    /** @short Block indices by ascending level, then file order. */
    std::vector<int> order() const;
    /** @short The wires that set @p nBlock's level, from a block of level 1 up to it; dataflow only. */
    std::vector<int> levelChain(const SToolDiagram& diagram, int nBlock) const;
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
