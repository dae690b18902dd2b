// SPDX-License-Identifier: BSD-3-Clause
#include "ResultFormat.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// DOT string literal: quotes and backslashes escaped, line breaks kept as \n.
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

QByteArray formatDot(const SToolDiagram& diagram, const SOrderResult& result)
{
    QStringList listOut;
    listOut << QStringLiteral("digraph blockorder {")
            << QStringLiteral("  rankdir=LR;")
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
        if (vecFailed[b])
            listAttr << QStringLiteral("color=red, fontcolor=red, penwidth=2");
        else if (nLoop >= 0)
            listAttr << QStringLiteral("penwidth=2");
        listOut << QStringLiteral("  n%1 [%2];").arg(QString::number(b), listAttr.join(QStringLiteral(", ")));
    }

    if (result.bOk) {
        std::map<int, QStringList> mapRank;
        for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b)
            mapRank[result.vecLevel[b]] << QStringLiteral("n%1;").arg(b);
        for (const auto& rank : mapRank)
            listOut << QStringLiteral("  { rank=same; %1 }").arg(rank.second.join(QLatin1Char(' ')));
    }

    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w) {
        const SToolWire& wire = diagram.vecWire[w];
        QString strAttr = QStringLiteral("label=\"%1→%2\"").arg(wire.nOutPort).arg(wire.nInPort);
        if (result.vecClosing[w])
            strAttr += QStringLiteral(", style=dashed, constraint=false");
        // An algebraic cycle has no valid order: its wires stand out.
        if (result.vecAlgebraic[w])
            strAttr += QStringLiteral(", color=darkorange, fontcolor=darkorange, penwidth=2.5");
        listOut << QStringLiteral("  n%1 -> n%2 [%3];").arg(wire.nFrom).arg(wire.nTo).arg(strAttr);
    }
    listOut << QStringLiteral("}");
    return (listOut.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
