// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TREESEQUENCE_H
#define BLOCKORDER_TREESEQUENCE_H

// What a tree tells a runtime after a successful check beyond the levels:
// each block's place in the sequence and why it stands at its level, the
// stages of the dataflow order, and a schedule for several cores.

#include "TreeFindings.h"

#include <QVector>

class CBlock;

/** @short One block's place in the order of the last successful check (CTree::getBlockOrder()). */
struct SBlockOrder
{
    /** @short Its index in CTree::getSequence(), from 0. */
    int nPosition = -1;
    /** @short Its level, as the check stored it. */
    int nLevel = 0;
    /** @short Its priority, 0 when the host never set one. */
    int nPriority = 0;
    /**
     * @short After CheckDataflow(): how many levels later it could run
     * without lengthening the longest chain of wires that feed through;
     * 0 after CheckConnection().
     */
    int nSlack = 0;
    /**
     * @short After CheckDataflow(), for a block above level 1: the wire
     * that sets its level, from a constraining source one level below, into
     * its smallest such input port (the first recorded of equal ports).
     * Following these wires back reaches a block of level 1.
     */
    bool bLevelWire = false;
    SLoopWire levelWire;
};

/** @short The stages of the dataflow order of the last successful check (CTree::getStages()). */
struct STreeStages
{
    /** @short False after CheckConnection(), or when no successful check describes the diagram. */
    bool bValid = false;
    /** @short Per level from 1 up: how many blocks run at it. */
    QVector<int> vecWidth;
    /**
     * @short A longest chain of wires that feed through, source first: by
     * the blocks' costs when the host set any (CTree::SetCost()), else by
     * blocks, and then the level wires back from the first block of the
     * top level in the sequence.
     */
    QVector<CBlock*> vecCriticalPath;
    /** @short The sum of the costs along vecCriticalPath (its blocks, when no cost was set). */
    qint64 nCriticalLength = 0;
    /** @short The sum of every block's cost. */
    qint64 nWork = 0;
};

/** @short One block of a schedule: when it starts on its core, and when it ends. */
struct SScheduledBlock
{
    CBlock* pBlock = nullptr;
    qint64 nStart = 0;
    qint64 nEnd = 0;
};

/** @short A schedule of the dataflow order for several cores (CTree::getSchedule()). */
struct STreeSchedule
{
    bool bValid = false;
    /** @short Per core, its blocks by start time. */
    QVector<QVector<SScheduledBlock>> vecCore;
    /** @short When the last block ends. */
    qint64 nLength = 0;
    /** @short No schedule ends sooner: max(ceil(work / cores), critical length). */
    qint64 nLowerBound = 0;
};

#endif // BLOCKORDER_TREESEQUENCE_H
