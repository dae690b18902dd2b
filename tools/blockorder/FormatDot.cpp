// SPDX-License-Identifier: BSD-3-Clause
#include "ResultFormat.h"

#include <QStringList>

#include <map>

namespace {

// DOT string literal: quotes and backslashes escaped, line breaks kept as \n.
QString quoted(const QString& strText)
{
    QString strOut = strText;
    strOut.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    strOut.replace(QLatin1Char('"'), QLatin1String("\\\""));
    strOut.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    strOut.remove(QLatin1Char('\r'));
    return QLatin1Char('"') + strOut + QLatin1Char('"');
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
        listOut << QStringLiteral("  n%1 [%2];").arg(b).arg(listAttr.join(QStringLiteral(", ")));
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
        listOut << QStringLiteral("  n%1 -> n%2 [%3];").arg(wire.nFrom).arg(wire.nTo).arg(strAttr);
    }
    listOut << QStringLiteral("}");
    return (listOut.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
