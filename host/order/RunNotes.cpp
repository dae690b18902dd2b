// SPDX-License-Identifier: BSD-3-Clause
// The notes of a run beside its result (RunNotes.h).
#include "order/RunNotes.h"

#include "order/LoopText.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include "TreeFindings.h"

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
    // The dataflow order refuses such a loop, and its refusal tells it.
    if (result.eOrder == EOrder::Dataflow)
        return vecNote;
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        if (!result.vecLoop[nLoop].bAlgebraic)
            continue;
        // Ids written out by cyclePath().
        vecNote.push_back(hostNote(CToolText::tr("loop %1 is algebraic: %2")
                                       .arg(QString::number(nLoop + 1),
                                           cyclePath(diagram, result.vecLoop[nLoop].vecAlgebraicCycle,
                                               result.vecLoop[nLoop].bAlgebraicShortest)),
            "algebraic-loop", bError));
    }
    return vecNote;
}

std::vector<SReadNote> feedsNothingNotes(const SToolDiagram& diagram, const SOrderResult& result)
{
    constexpr std::size_t kMaxTold = 20;
    const auto* const pTypes = SCheckFinding::kCheckedTypes;
    const auto isOutput = [&](std::size_t b) {
        const QString strType = diagram.type(b);
        return strType == QLatin1String(pTypes[2]) || strType == QLatin1String(pTypes[3]);
    };
    std::vector<SReadNote> vecNote;
    // A diagram without output blocks ends where it likes: nothing to say.
    bool bOutputs = false;
    for (std::size_t b = 0; b < diagram.blockCount() && !bOutputs; ++b)
        bOutputs = isOutput(b);
    if (!bOutputs)
        return vecNote;
    std::size_t nMore = 0;
    for (const int nRoot : result.vecRoot) {
        const std::size_t b = std::size_t(nRoot);
        if (isOutput(b))
            continue;
        if (vecNote.size() == kMaxTold) {
            ++nMore;
            continue;
        }
        const QString strName = diagram.name(b);
        const QString strBlock = strName.isEmpty() || strName == diagram.id(b)
            ? CToolText::tr("\"%1\"").arg(writtenOut(diagram.id(b)))
            : CToolText::tr("\"%1\" (%2)").arg(writtenOut(diagram.id(b)), writtenOut(strName));
        vecNote.push_back(
            hostNote(CToolText::tr("block %1 feeds nothing and is no output block: no wire leaves it").arg(strBlock),
                "feeds-nothing"));
    }
    if (nMore > 0)
        vecNote.push_back(hostNote(
            CToolText::tr("%1 more blocks feed nothing and are no output blocks").arg(nMore), "feeds-nothing"));
    return vecNote;
}

std::vector<SReadNote> priorityNotes(const SOrderResult& result)
{
    std::vector<SReadNote> vecNote;
    for (const SToolWarning& warning : result.vecWarning)
        vecNote.push_back(hostNote(warning.strText, "priority-overridden"));
    return vecNote;
}
