// SPDX-License-Identifier: BSD-3-Clause
// The notes of a run beside its result (RunNotes.h).
#include "order/RunNotes.h"

#include "order/LoopText.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QSet>

SReadNote hostNote(const QString& strText, const char* pCode, bool bError)
{
    SReadNote note;
    note.bError = bError;
    note.strText = strText;
    note.pCode = pCode;
    return note;
}

std::vector<SReadNote> delayTypeNotes(const SToolDiagram& diagram, const QStringList& listGiven, bool bAdded)
{
    std::vector<SReadNote> vecNote;
    QSet<QString> setType;
    for (std::size_t b = 0; b < diagram.blockCount(); ++b)
        setType.insert(diagram.type(b));
    const QStringList listDefault = SOrderOptions::defaultDelayTypes();
    for (const QString& strType : listGiven)
        if (!setType.contains(strType) && !(bAdded && listDefault.contains(strType)))
            vecNote.push_back(hostNote(
                CToolText::tr("--delay-types names \"%1\", which is the type of no block").arg(writtenOut(strType)),
                "unused-delay-type"));
    QStringList listStopped;
    for (const QString& strType : listDefault)
        if (!listGiven.contains(strType) && setType.contains(strType))
            listStopped << writtenOut(strType);
    if (!bAdded && !listStopped.isEmpty())
        vecNote.push_back(hostNote(CToolText::tr("--delay-types replaces the default list, so blocks of the type %1 "
                                                 "no longer delay (+%2 adds to the list)")
                                       .arg(listStopped.join(QStringLiteral(", ")), listStopped.first()),
            "stopped-delaying"));
    return vecNote;
}

std::vector<SReadNote> algebraicNotes(const SToolDiagram& diagram, const SOrderResult& result, bool bError)
{
    std::vector<SReadNote> vecNote;
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        if (!result.vecLoop[nLoop].bAlgebraic)
            continue;
        // Ids written out by cyclePath().
        vecNote.push_back(
            hostNote(CToolText::tr("loop %1 is algebraic: %2")
                         .arg(QString::number(nLoop + 1), cyclePath(diagram, result.vecLoop[nLoop].vecAlgebraicCycle)),
                "algebraic-loop", bError));
    }
    return vecNote;
}
