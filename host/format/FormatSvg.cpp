// SPDX-License-Identifier: BSD-3-Clause
// The picture: the graph of formatDot() laid out and rendered by Graphviz's
// library in a child process (LayoutProcess.h), then each block's group
// tagged with its id for the page and for tests.
#include "format/ResultFormat.h"
#include "picture/LayoutCost.h"
#include "picture/LayoutProcess.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <graphviz/gvc.h>

namespace {

// Graphviz's own error text of the last failure, if it gave one.
QString graphvizError()
{
    const char* pText = aglasterr();
    return pText != nullptr ? QString::fromUtf8(pText).trimmed() : QString();
}

// Graphviz's last error on the child's error output when Graphviz ends the
// child itself (it calls exit() on a failed allocation): the parent tells
// from it what happened.
void sayGraphvizError(int, void*)
{
    const char* pText = aglasterr();
    if (pText != nullptr)
        std::fputs(pText, stderr);
}

// Object ids in the order the objects are made. Graphviz's own ids for
// named objects are the addresses of their interned names, and it orders
// subgraphs by id, so the loops' clusters came out in an order (and with a
// layout) that depended on the heap of the process the layout was forked
// from: the program and the Python module drew one diagram differently. A
// name this cannot map goes to Graphviz's internal map under the next
// anonymous id, which counts up.
long mapNoName(void* pState, int nType, char* pName, IDTYPE* pId, int nCreate)
{
    if (pName != nullptr)
        return 0;
    return AgIdDisc.map(pState, nType, nullptr, pId, nCreate);
}

Agraph_t* readInOrder(const QByteArray& baDot)
{
    static Agiddisc_t s_ids = AgIdDisc;
    s_ids.map = mapNoName;
    static Agdisc_t s_disc = {&AgMemDisc, &s_ids, &AgIoDisc};
    std::FILE* pFile = ::fmemopen(const_cast<char*>(baDot.constData()), std::size_t(baDot.size()), "r");
    if (pFile == nullptr)
        return nullptr;
    Agraph_t* pGraph = agread(pFile, &s_disc);
    std::fclose(pFile);
    return pGraph;
}

// Runs in the child. Nothing is freed: the child exits right after, and
// freeing the layout is where a corrupted heap shows. The renderer is named
// (svg:svg:core, the format, its renderer and its plugin): where its plugin cannot be loaded (memory, a broken install)
// Graphviz would quietly take another one, whose SVG has no groups by node.
bool layOut(const QByteArray& baDot, QByteArray* pSvg, QString* pError)
{
    agseterr(AGMAX); // errors are kept, not printed: the message says what failed
    ::on_exit(sayGraphvizError, nullptr);
    GVC_t* pContext = gvContext();
    Agraph_t* pGraph = pContext != nullptr ? readInOrder(baDot) : nullptr;
    if (pGraph == nullptr) {
        *pError = CToolText::tr("Graphviz could not read the graph: %1").arg(graphvizError());
        return false;
    }
    if (gvLayout(pContext, pGraph, "dot") != 0) {
        *pError = CToolText::tr("Graphviz could not lay out the graph: %1").arg(graphvizError());
        return false;
    }
    char* pData = nullptr;
    unsigned int nLength = 0;
    if (gvRenderData(pContext, pGraph, "svg:svg:core", &pData, &nLength) != 0 || pData == nullptr || nLength == 0) {
        *pError = CToolText::tr("Graphviz could not render the graph: %1").arg(graphvizError());
        return false;
    }
    *pSvg = QByteArray(pData, int(nLength));
    return true;
}

// Each block's group gets its id as data, in one pass over the SVG: the
// groups come in the order of the nodes, block by block. @p pTagged counts
// the groups tagged.
QByteArray tagGroups(const SToolDiagram& diagram, const QByteArray& baSvg, std::size_t* pTagged)
{
    *pTagged = 0;
    QByteArray baOut;
    baOut.reserve(baSvg.size() + int(diagram.vecBlock.size()) * 32);
    int nAt = 0;
    const QByteArray baOpen = "<g id=\"b";
    const QByteArray baClass = "\" class=\"node\"";
    const QByteArray baTitle = "<title>";
    for (;;) {
        const int nGroup = baSvg.indexOf(baOpen, nAt);
        if (nGroup < 0)
            break;
        const int nDigits = nGroup + baOpen.size();
        int nEnd = nDigits;
        while (nEnd < baSvg.size() && baSvg.at(nEnd) >= '0' && baSvg.at(nEnd) <= '9')
            ++nEnd;
        bool bNumber = false;
        const qulonglong nBlock = baSvg.mid(nDigits, nEnd - nDigits).toULongLong(&bNumber);
        const bool bNode = bNumber && baSvg.mid(nEnd, baClass.size()) == baClass && nBlock < diagram.vecBlock.size();
        const int nCopyTo = bNode ? nEnd + baClass.size() : nEnd;
        baOut.append(baSvg.constData() + nAt, nCopyTo - nAt);
        nAt = nCopyTo;
        if (!bNode)
            continue;
        ++*pTagged;
        const QByteArray baId = writtenOut(diagram.vecBlock[std::size_t(nBlock)].strId).toHtmlEscaped().toUtf8();
        baOut += " data-block-id=\"" + baId + '"';
        // The group's <title> is the id too: Graphviz writes a space after a
        // space as &#160;, so "PID  1" came out as "PID \u00a01" reads.
        const int nTitle = baSvg.indexOf(baTitle, nAt);
        const int nTitleEnd = nTitle < 0 ? -1 : baSvg.indexOf("</title>", nTitle);
        const int nNext = baSvg.indexOf("<g", nAt);
        if (nTitleEnd >= 0 && (nNext < 0 || nTitle < nNext)) {
            baOut.append(baSvg.constData() + nAt, nTitle + baTitle.size() - nAt);
            baOut += baId;
            nAt = nTitleEnd;
        }
    }
    baOut.append(baSvg.constData() + nAt, baSvg.size() - nAt);
    return baOut;
}

} // namespace

bool formatSvg(const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, QByteArray* pSvg,
    QString* pError)
{
    const SLayoutCost cost = layoutCost(diagram, result);
    if (!cost.drawable(limits.dSeconds) && !limits.bAnyCost) {
        *pError = CToolText::tr("the diagram has %1 blocks and %2 wires over %3 ranks, a predicted layout cost of %4 "
                                "where pictures are laid out up to %5, the most that was drawn within %6 s "
                                "(--layout-anyway tries it all the same, within the time limit of %7 s)")
                      .arg(QString::number(diagram.blockCount()), QString::number(diagram.vecWire.size()),
                          QString::number(cost.nRanks), QString::number(cost.nCost),
                          QString::number(SLayoutCost::maxCost(limits.dSeconds)),
                          QString::number(std::max(limits.dSeconds, SLayoutCost::kMaxCostSeconds)),
                          QString::number(limits.dSeconds));
        return false;
    }
    const QByteArray baDot = formatDot(diagram, result);
    QByteArray baSvg;
    QString strText;
    const ELayoutEnd eEnd = runIsolated(
        [&](QByteArray* pOut, QString* pWhy) { return layOut(baDot, pOut, pWhy); }, limits, &baSvg, &strText);
    switch (eEnd) {
    case ELayoutEnd::Done: {
        // One group per block, or the picture is not the diagram.
        std::size_t nTagged = 0;
        *pSvg = tagGroups(diagram, baSvg, &nTagged);
        if (nTagged == diagram.vecBlock.size())
            return true;
        pSvg->clear();
        *pError = CToolText::tr("Graphviz drew %1 of the %2 blocks")
                      .arg(QString::number(nTagged), QString::number(diagram.vecBlock.size()));
        break;
    }
    case ELayoutEnd::Refused: *pError = strText; break;
    case ELayoutEnd::TimedOut:
        // The estimate let it through (or --layout-anyway asked for it): the
        // limit stopped it, and only more time can draw it.
        *pError = CToolText::tr(
            "the layout ran past its time limit of %1 s and was stopped (a longer --layout-timeout may draw it)")
                      .arg(strText);
        break;
    case ELayoutEnd::OutOfMemory:
        *pError = CToolText::tr("the layout needed more than %1 MB of memory and was stopped (see --layout-memory)")
                      .arg(strText);
        break;
    case ELayoutEnd::OutOfProcessMemory:
        *pError = CToolText::tr("the layout ran out of memory under this process's address-space limit of %1 MB "
                                "(ulimit -v)")
                      .arg(strText);
        break;
    case ELayoutEnd::Crashed: *pError = CToolText::tr("the layout crashed (%1)").arg(strText); break;
    case ELayoutEnd::NotStarted: *pError = CToolText::tr("the layout could not be started: %1").arg(strText); break;
    }
    return false;
}
