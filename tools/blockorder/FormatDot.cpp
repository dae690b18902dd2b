// SPDX-License-Identifier: BSD-3-Clause
#include "ResultFormat.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// DOT string literal: quotes and backslashes escaped, line breaks kept as \n,
// "&" as the entity, since Graphviz reads "&amp;" and the like in strings.
// Graphviz takes at most 16,383 characters in one string, so long texts go
// out as "..." + "..." pieces; control characters are written out, so that
// the SVG made from the graph stays well-formed XML.
constexpr int kPiece = 3000; // written out, at most five characters each

QString quotedPiece(const QString& text)
{
    QString strOut;
    strOut.reserve(text.size() + 2);
    strOut += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            strOut += QLatin1String("\\\\");
        else if (u == u'"')
            strOut += QLatin1String("\\\"");
        else if (u == u'\n')
            strOut += QLatin1String("\\n");
        else if (u == u'&')
            strOut += QLatin1String("&amp;"); // Graphviz reads entities in its strings
        else if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            strOut += QStringLiteral("\\\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else
            strOut += c;
    }
    strOut += QLatin1Char('"');
    return strOut;
}

QString quoted(const QString& strText)
{
    QStringList listPiece;
    int nAt = 0;
    do {
        int nLength = std::min(kPiece, strText.size() - nAt);
        // A surrogate pair stays in one piece.
        if (nAt + nLength < strText.size() && nLength > 1 && strText.at(nAt + nLength - 1).isHighSurrogate())
            --nLength;
        listPiece << quotedPiece(strText.mid(nAt, nLength));
        nAt += nLength;
    } while (nAt < strText.size());
    return listPiece.join(QLatin1String(" + "));
}

} // namespace

QByteArray formatDot(const SToolDiagram& diagram, const SOrderResult& result, EDotNames eNames)
{
    // For a picture, each node is named by its block's id (so that the SVG's
    // <title> is the id) and carries the SVG id "bN" of its block's number.
    const auto node = [&](int nBlock) {
        return eNames == EDotNames::Numbered ? QStringLiteral("n%1").arg(nBlock)
                                             : quoted(diagram.vecBlock[std::size_t(nBlock)].strId);
    };
    QStringList listOut;
    listOut << QStringLiteral("digraph blockorder {")
            << QStringLiteral("  rankdir=LR;");
    // Fewer passes of crossing minimisation and ranking for the picture: the
    // layout's time grows fast with size, and the ranks are fixed by level.
    if (eNames == EDotNames::ById)
        listOut << QStringLiteral("  mclimit=0.1; nslimit=1; nslimit1=1;");
    listOut
            << QStringLiteral("  node [shape=box, style=rounded, fontname=\"Helvetica\"];")
            << QStringLiteral("  edge [fontname=\"Helvetica\", fontsize=10];");

    std::vector<bool> vecFailed(diagram.vecBlock.size(), false);
    for (const int nBlock : result.vecFailed)
        vecFailed[std::size_t(nBlock)] = true;

    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b) {
        const SToolBlock& block = diagram.vecBlock[b];
        QString strLabel = block.strName;
        if (!block.strType.isEmpty())
            strLabel += QLatin1Char('\n') + block.strType;
        if (result.bOk)
            strLabel += QStringLiteral("\nlevel %1").arg(result.vecLevel[b]);
        const int nLoop = result.vecLoopOf[b];
        if (nLoop >= 0)
            strLabel += QStringLiteral("\nloop %1").arg(nLoop + 1);
        QStringList listAttr{QStringLiteral("label=") + quoted(strLabel)};
        if (eNames == EDotNames::ById)
            listAttr << QStringLiteral("id=\"b%1\"").arg(b);
        if (vecFailed[b])
            listAttr << QStringLiteral("color=red, fontcolor=red, penwidth=2");
        else if (nLoop >= 0)
            listAttr << QStringLiteral("penwidth=2");
        listOut << QStringLiteral("  %1 [%2];").arg(node(int(b)), listAttr.join(QStringLiteral(", ")));
    }

    if (result.bOk) {
        std::map<int, QStringList> mapRank;
        for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b)
            mapRank[result.vecLevel[b]] << node(int(b)) + QLatin1Char(';');
        for (const auto& rank : mapRank)
            listOut << QStringLiteral("  { rank=same; %1 }").arg(rank.second.join(QLatin1Char(' ')));
    }

    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w) {
        const SToolWire& wire = diagram.vecWire[w];
        // The ports at the wire's ends: an edge label would become a node of
        // the layout, which costs several times the time, and dot 2.42/2.43
        // corrupts its heap on labelled wires between blocks of one rank.
        QString strAttr = QStringLiteral("taillabel=\"%1\", headlabel=\"%2\"").arg(wire.nOutPort).arg(wire.nInPort);
        if (result.vecClosing[w])
            strAttr += QStringLiteral(", style=dashed, constraint=false");
        // An algebraic cycle has no valid order: its wires stand out.
        if (result.vecAlgebraic[w])
            strAttr += QStringLiteral(", color=darkorange, fontcolor=darkorange, penwidth=2.5");
        listOut << QStringLiteral("  %1 -> %2 [%3];").arg(node(wire.nFrom), node(wire.nTo), strAttr);
    }
    listOut << QStringLiteral("}");
    return (listOut.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
