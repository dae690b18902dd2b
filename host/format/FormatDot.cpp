// SPDX-License-Identifier: BSD-3-Clause
#include "format/OutputStream.h"
#include "format/ResultFormat.h"
#include "picture/LayoutCost.h"
#include "text/ToolText.h"

#include "text/TerminalText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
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

// Past this many wires between two blocks the edge is a bus: its count at
// its head, not every port (16 ports written across three blocks' names).
constexpr std::size_t kMaxPortsAtEnds = 3;

// A number as DOT reads it: DOT has no exponent form (6.74e-06 would be
// read as 6.74 and two nodes "e" and "-06"), so a fraction is written out
// in fixed notation with three significant digits.
QString dotNumber(double dValue)
{
    Q_ASSERT(dValue > 0 && dValue < 1e15);
    const int nDecimals = std::max(0, 2 - int(std::floor(std::log10(dValue))));
    QString strNumber = QString::number(dValue, 'f', nDecimals);
    while (nDecimals > 0 && strNumber.endsWith(QLatin1Char('0')))
        strNumber.chop(1);
    if (strNumber.endsWith(QLatin1Char('.')))
        strNumber.chop(1);
    return strNumber;
}

// Each node is named by its block's id (so that the SVG's <title> is the
// id) and carries the SVG id "bN" of its block's number.
QString dotNode(const SToolDiagram& diagram, int nBlock)
{
    return quoted(writtenOut(diagram.id(std::size_t(nBlock))), EDotText::Name);
}

void writeBlocks(const SToolDiagram& diagram, const SOrderResult& result, COutputStream& out)
{
    const auto node = [&](int nBlock) { return dotNode(diagram, nBlock); };
    std::vector<bool> vecFailed(diagram.blockCount(), false);
    for (const int nBlock : result.vecFailed)
        vecFailed[std::size_t(nBlock)] = true;

    for (std::size_t b = 0; b < diagram.blockCount(); ++b) {
        QString strLabel = pictureText(diagram.name(b));
        const QString strType = diagram.type(b);
        if (!strType.isEmpty())
            strLabel += QLatin1Char('\n') + pictureText(strType);
        if (result.bOk)
            strLabel += QLatin1Char('\n') + CToolText::tr("level %1", "picture").arg(result.vecLevel[b]);
        const int nLoop = result.vecLoopOf[b];
        if (nLoop >= 0)
            strLabel += QLatin1Char('\n') + CToolText::tr("loop %1", "picture").arg(nLoop + 1);
        out << "  " << node(int(b)) << " [label=" << quoted(strLabel, EDotText::Label) << ", id=\"b"
            << QByteArray::number(qulonglong(b)) << '"';
        if (vecFailed[b])
            out << ", color=red, fontcolor=red, penwidth=2";
        else if (nLoop >= 0)
            out << ", penwidth=2";
        out << "];\n";
    }
}

void writeLoopsAndRanks(const SToolDiagram& diagram, const SOrderResult& result, COutputStream& out)
{
    const auto node = [&](int nBlock) { return dotNode(diagram, nBlock); };
    // One cluster per feedback loop; newrank lets the ranks by level cross them.
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        out << QStringLiteral("  subgraph \"cluster_loop%1\" { label=%2; style=\"rounded,filled\"; "
                              "fillcolor=\"#f3f5f9\"; color=gray60; fontcolor=gray30; fontname=\"Helvetica\";")
                   .arg(QString::number(nLoop + 1),
                       quoted(CToolText::tr("loop %1", "picture").arg(nLoop + 1), EDotText::Label));
        for (const int b : result.vecLoop[nLoop].vecBlock)
            out << ' ' << node(b) << ';';
        out << " }\n";
    }
    if (result.bOk) {
        // The blocks by level, without a copy of their names.
        std::vector<int> vecByLevel(diagram.blockCount());
        for (std::size_t b = 0; b < vecByLevel.size(); ++b)
            vecByLevel[b] = int(b);
        std::stable_sort(vecByLevel.begin(), vecByLevel.end(),
            [&](int a, int b) { return result.vecLevel[std::size_t(a)] < result.vecLevel[std::size_t(b)]; });
        for (std::size_t i = 0; i < vecByLevel.size(); ++i) {
            const int nLevel = result.vecLevel[std::size_t(vecByLevel[i])];
            if (i == 0 || result.vecLevel[std::size_t(vecByLevel[i - 1])] != nLevel)
                out << "  { rank=same;";
            out << ' ' << node(vecByLevel[i]) << ';';
            if (i + 1 == vecByLevel.size() || result.vecLevel[std::size_t(vecByLevel[i + 1])] != nLevel)
                out << " }\n";
        }
    }
}

void writeWires(const SToolDiagram& diagram, const SOrderResult& result, bool bPortLabels, COutputStream& out)
{
    const auto node = [&](int nBlock) { return dotNode(diagram, nBlock); };
    // Wires of one style between the same two blocks are one edge, their
    // ports listed at its ends: dot 2.43 fails an assertion (merge_chain) on
    // parallel wires between two loops' clusters within one rank.
    struct SEdge
    {
        int nFrom, nTo;
        bool bClosing, bAlgebraic;
        std::vector<int> vecWire;
    };
    std::vector<SEdge> vecEdge;
    std::map<std::tuple<int, int, bool, bool>, std::size_t> mapEdge;
    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w) {
        const SToolWire& wire = diagram.vecWire[w];
        const auto key =
            std::make_tuple(wire.nFrom, wire.nTo, bool(result.vecClosing[w]), bool(result.vecAlgebraic[w]));
        const auto it = mapEdge.emplace(key, vecEdge.size()).first;
        if (it->second == vecEdge.size())
            vecEdge.push_back({wire.nFrom, wire.nTo, std::get<2>(key), std::get<3>(key), {}});
        vecEdge[it->second].vecWire.push_back(int(w));
    }
    mapEdge.clear();
    for (std::size_t e = 0; e < vecEdge.size(); ++e) {
        const SEdge& edge = vecEdge[e];
        // The ports at the wire's ends: an edge label would become a node of
        // the layout, which costs several times the time, and dot 2.42/2.43
        // corrupts its heap on labelled wires between blocks of one rank.
        // Its SVG id "wFROM_TO_N" names its blocks, for the page's highlights.
        out << "  " << node(edge.nFrom) << " -> " << node(edge.nTo) << " [id=\"w" << QByteArray::number(edge.nFrom)
            << '_' << QByteArray::number(edge.nTo) << '_' << QByteArray::number(qulonglong(e)) << '"';
        if (edge.vecWire.size() > kMaxPortsAtEnds) {
            // A bus: one edge with its count; the ports in its tooltip.
            QStringList listPorts;
            for (const int w : edge.vecWire) {
                const SToolWire& wire = diagram.vecWire[std::size_t(w)];
                listPorts << QStringLiteral("%1→%2").arg(QString::number(wire.nOutPort), QString::number(wire.nInPort));
            }
            out << ", headlabel="
                << quoted(CToolText::tr("%n wire(s)", "picture", int(edge.vecWire.size())), EDotText::Label)
                << ", penwidth=2, tooltip=" << quoted(listPorts.join(QStringLiteral(", ")), EDotText::Label);
        } else if (bPortLabels) {
            QByteArray baTail, baHead;
            for (const int w : edge.vecWire) {
                const SToolWire& wire = diagram.vecWire[std::size_t(w)];
                baTail += (baTail.isEmpty() ? "" : ",") + QByteArray::number(wire.nOutPort);
                baHead += (baHead.isEmpty() ? "" : ",") + QByteArray::number(wire.nInPort);
            }
            out << ", taillabel=\"" << baTail << "\", headlabel=\"" << baHead << '"';
        }
        if (edge.bClosing)
            out << ", style=dashed, constraint=false";
        // An algebraic cycle has no valid order: its wires stand out.
        if (edge.bAlgebraic)
            out << ", color=darkorange, fontcolor=darkorange, penwidth=2.5";
        out << "];\n";
    }
}

} // namespace

void writeDot(const SToolDiagram& diagram, const SOrderResult& result, COutputStream& out)
{
    const SLayoutCost cost = layoutCost(diagram, result);
    out << "digraph blockorder {\n"
        << "  rankdir=LR; newrank=true;\n"
        // Fewer passes of crossing minimisation and ranking: the layout's
        // time grows fast with size, and the ranks are fixed by level.
        << QStringLiteral("  mclimit=0.1; nslimit=%1; nslimit1=1;\n").arg(dotNumber(cost.dPositionRounds))
        << "  node [shape=box, style=rounded, fontname=\"Helvetica\"];\n"
        << "  edge [fontname=\"Helvetica\", fontsize=10];\n";
    writeBlocks(diagram, result, out);
    writeLoopsAndRanks(diagram, result, out);
    writeWires(diagram, result, cost.bPortLabels, out);
    out << "}\n";
}

QByteArray formatDot(const SToolDiagram& diagram, const SOrderResult& result)
{
    return COutputStream::collect([&](COutputStream& out) { writeDot(diagram, result, out); });
}
