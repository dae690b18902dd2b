// SPDX-License-Identifier: BSD-3-Clause
#include "format/ResultFormat.h"
#include "picture/LayoutCost.h"
#include "text/ToolText.h"

#include "text/TerminalText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// DOT string literals of written-out text (WrittenOut.h). Graphviz reads
// "&amp;" and the like in its strings, so "&" goes out as the entity. In a
// label it also reads backslash escapes (\n, \N, ...): there each backslash
// is doubled and a line break is \n. A node name is kept as it stands but
// for the quote, so the SVG's <title> is the written-out id itself.
// Graphviz takes at most 16,383 characters in one string, so long texts go
// out as "..." + "..." pieces.
enum class EDotText { Label, Name };
constexpr int kPiece = 3000; // written out, at most five characters each

QString quotedPiece(const QString& text, EDotText eText)
{
    QString strOut;
    strOut.reserve(text.size() + 2);
    strOut += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' && eText == EDotText::Label)
            strOut += QLatin1String("\\\\");
        else if (u == u'"')
            strOut += QLatin1String("\\\"");
        else if (u == u'\n')
            strOut += QLatin1String("\\n");
        else if (u == u'&')
            strOut += QLatin1String("&amp;");
        else
            strOut += c;
    }
    strOut += QLatin1Char('"');
    return strOut;
}

QString quoted(const QString& strText, EDotText eText)
{
    QStringList listPiece;
    int nAt = 0;
    do {
        int nLength = std::min(kPiece, strText.size() - nAt);
        if (nAt + nLength < strText.size()) {
            // A surrogate pair stays in one piece, and so does an escape: a
            // piece ending in one backslash would escape its closing quote.
            if (nLength > 1 && strText.at(nAt + nLength - 1).isHighSurrogate())
                --nLength;
            int nRun = 0;
            while (nRun < nLength && strText.at(nAt + nLength - 1 - nRun) == QLatin1Char('\\'))
                ++nRun;
            if (nRun % 2 == 1)
                --nLength;
        }
        listPiece << quotedPiece(strText.mid(nAt, nLength), eText);
        nAt += nLength;
    } while (nAt < strText.size());
    return listPiece.join(QLatin1String(" + "));
}

// A name or type in the picture: written out, on lines of at most
// kLineColumns screen columns and at most kMaxLines lines, the last cut with
// an ellipsis; each line isolated, so right-to-left text stays in its line.
constexpr int kLineColumns = 40;
constexpr int kMaxLines = 6;

QString pictureText(const QString& strText)
{
    const QString strWritten = writtenOut(strText);
    if (screenWidth(strWritten) <= kLineColumns)
        return isolateWritten(strWritten);
    QStringList listLine;
    QString strLine;
    int nWidth = 0;
    for (int i = 0; i < strWritten.size(); ++i) {
        const int nUnits = strWritten.at(i).isHighSurrogate() && i + 1 < strWritten.size() ? 2 : 1;
        const QString strChar = strWritten.mid(i, nUnits);
        const int nChar = screenWidth(strChar);
        if (nWidth + nChar > kLineColumns) {
            listLine << strLine;
            strLine.clear();
            nWidth = 0;
        }
        strLine += strChar;
        nWidth += nChar;
        i += nUnits - 1;
    }
    listLine << strLine;
    if (listLine.size() > kMaxLines) {
        listLine = listLine.mid(0, kMaxLines);
        listLine.last() = elideToWidth(listLine.last() + QString(2, QChar(0x2026)), kLineColumns);
    }
    for (QString& strPart : listLine)
        strPart = isolateWritten(strPart);
    return listLine.join(QLatin1Char('\n'));
}

// The picture's own words, in the language of the run.

} // namespace

QByteArray formatDot(const SToolDiagram& diagram, const SOrderResult& result)
{
    // Each node is named by its block's id (so that the SVG's <title> is the
    // id) and carries the SVG id "bN" of its block's number.
    const auto node = [&](int nBlock) {
        return quoted(writtenOut(diagram.vecBlock[std::size_t(nBlock)].strId), EDotText::Name);
    };
    const SLayoutCost cost = layoutCost(diagram, result);
    QStringList listOut;
    listOut << QStringLiteral("digraph blockorder {")
            << QStringLiteral("  rankdir=LR; newrank=true;")
            // Fewer passes of crossing minimisation and ranking: the layout's
            // time grows fast with size, and the ranks are fixed by level.
            << QStringLiteral("  mclimit=0.1; nslimit=%1; nslimit1=1;").arg(cost.dPositionRounds, 0, 'g', 3)
            << QStringLiteral("  node [shape=box, style=rounded, fontname=\"Helvetica\"];")
            << QStringLiteral("  edge [fontname=\"Helvetica\", fontsize=10];");

    std::vector<bool> vecFailed(diagram.vecBlock.size(), false);
    for (const int nBlock : result.vecFailed)
        vecFailed[std::size_t(nBlock)] = true;

    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b) {
        const SToolBlock& block = diagram.vecBlock[b];
        QString strLabel = pictureText(block.strName);
        if (!block.strType.isEmpty())
            strLabel += QLatin1Char('\n') + pictureText(block.strType);
        if (result.bOk)
            strLabel += QLatin1Char('\n') + CToolText::tr("level %1", "picture").arg(result.vecLevel[b]);
        const int nLoop = result.vecLoopOf[b];
        if (nLoop >= 0)
            strLabel += QLatin1Char('\n') + CToolText::tr("loop %1", "picture").arg(nLoop + 1);
        QStringList listAttr{
            QStringLiteral("label=") + quoted(strLabel, EDotText::Label), QStringLiteral("id=\"b%1\"").arg(b)};
        if (vecFailed[b])
            listAttr << QStringLiteral("color=red, fontcolor=red, penwidth=2");
        else if (nLoop >= 0)
            listAttr << QStringLiteral("penwidth=2");
        listOut << QStringLiteral("  %1 [%2];").arg(node(int(b)), listAttr.join(QStringLiteral(", ")));
    }

    // One cluster per feedback loop; newrank lets the ranks by level cross them.
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        QStringList listNode;
        for (const int b : result.vecLoop[nLoop].vecBlock)
            listNode << node(b) + QLatin1Char(';');
        listOut << QStringLiteral("  subgraph \"cluster_loop%1\" { label=%2; style=\"rounded,filled\"; "
                                  "fillcolor=\"#f3f5f9\"; color=gray60; fontcolor=gray30; fontname=\"Helvetica\"; %3 }")
                       .arg(QString::number(nLoop + 1),
                           quoted(CToolText::tr("loop %1", "picture").arg(nLoop + 1), EDotText::Label),
                           listNode.join(QLatin1Char(' ')));
    }
    if (result.bOk) {
        std::map<int, QStringList> mapRank;
        for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b)
            mapRank[result.vecLevel[b]] << node(int(b)) + QLatin1Char(';');
        for (const auto& rank : mapRank)
            listOut << QStringLiteral("  { rank=same; %1 }").arg(rank.second.join(QLatin1Char(' ')));
    }

    // Wires of one style between the same two blocks are one edge, their
    // ports listed at its ends: dot 2.43 fails an assertion (merge_chain) on
    // parallel wires between two loops' clusters within one rank.
    struct SEdge
    {
        int nFrom, nTo;
        bool bClosing, bAlgebraic;
        QStringList listOut, listIn;
    };
    std::vector<SEdge> vecEdge;
    std::map<std::tuple<int, int, bool, bool>, std::size_t> mapEdge;
    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w) {
        const SToolWire& wire = diagram.vecWire[w];
        const auto key =
            std::make_tuple(wire.nFrom, wire.nTo, bool(result.vecClosing[w]), bool(result.vecAlgebraic[w]));
        const auto it = mapEdge.emplace(key, vecEdge.size()).first;
        if (it->second == vecEdge.size())
            vecEdge.push_back({wire.nFrom, wire.nTo, std::get<2>(key), std::get<3>(key), {}, {}});
        vecEdge[it->second].listOut << QString::number(wire.nOutPort);
        vecEdge[it->second].listIn << QString::number(wire.nInPort);
    }
    for (const SEdge& edge : vecEdge) {
        // The ports at the wire's ends: an edge label would become a node of
        // the layout, which costs several times the time, and dot 2.42/2.43
        // corrupts its heap on labelled wires between blocks of one rank.
        QStringList listAttr;
        if (cost.bPortLabels)
            listAttr << QStringLiteral("taillabel=\"%1\", headlabel=\"%2\"")
                            .arg(edge.listOut.join(QLatin1Char(',')), edge.listIn.join(QLatin1Char(',')));
        if (edge.bClosing)
            listAttr << QStringLiteral("style=dashed, constraint=false");
        // An algebraic cycle has no valid order: its wires stand out.
        if (edge.bAlgebraic)
            listAttr << QStringLiteral("color=darkorange, fontcolor=darkorange, penwidth=2.5");
        listOut << (listAttr.isEmpty()
                ? QStringLiteral("  %1 -> %2;").arg(node(edge.nFrom), node(edge.nTo))
                : QStringLiteral("  %1 -> %2 [%3];")
                      .arg(node(edge.nFrom), node(edge.nTo), listAttr.join(QStringLiteral(", "))));
    }
    listOut << QStringLiteral("}");
    return (listOut.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
