// SPDX-License-Identifier: BSD-3-Clause
#include "LoopText.h"
#include "ToolText.h"
#include "ResultFormat.h"
#include "TerminalText.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

QString loopMark(const SOrderResult& result, int nBlock)
{
    const int nLoop = result.vecLoopOf[std::size_t(nBlock)];
    return nLoop < 0 ? QString() : QStringLiteral("loop %1").arg(nLoop + 1);
}

// Columns are as wide as their longest cell, in screen columns, and stay
// this narrow whatever the names; JSON and DOT keep them whole.
constexpr int kMaxColumn = 40;

// A cell as a terminal shows it: written out, cut to its column, isolated.
QString cell(const QString& strText)
{
    return isolateWritten(elideToWidth(writtenOut(strText), kMaxColumn));
}

// A cell and its width, measured once.
struct SCell
{
    QString strText;
    int nWidth;
};

SCell measured(const QString& strText)
{
    const QString strCell = cell(strText);
    return {strCell, screenWidth(strCell)};
}

void append(QString& strLine, const SCell& cell, int nColumns)
{
    strLine += cell.strText;
    if (cell.nWidth < nColumns)
        strLine += QString(nColumns - cell.nWidth, QLatin1Char(' '));
}

} // namespace

QByteArray formatTable(const SToolDiagram& diagram, const SOrderResult& result)
{
    QStringList listOut;
    if (result.bOk) {
        // Each block's cells once: they size the columns and fill the rows.
        std::vector<SCell> vecId;
        std::vector<SCell> vecName;
        std::vector<SCell> vecType;
        const QString strLevel = CToolText::tr("level");
        const QString strId = CToolText::tr("id");
        const QString strName = CToolText::tr("name");
        const QString strType = CToolText::tr("type");
        int nLevel = screenWidth(strLevel);
        int nId = screenWidth(strId);
        int nName = screenWidth(strName);
        int nType = screenWidth(strType);
        for (const SToolBlock& block : diagram.vecBlock) {
            vecId.push_back(measured(block.strId));
            vecName.push_back(measured(block.strName));
            vecType.push_back(measured(block.strType));
            nId = std::max(nId, vecId.back().nWidth);
            nName = std::max(nName, vecName.back().nWidth);
            nType = std::max(nType, vecType.back().nWidth);
        }
        for (const int nValue : result.vecLevel)
            nLevel = std::max(nLevel, int(QString::number(nValue).size()));
        listOut << (padToWidth(strLevel, nLevel + 1) + padToWidth(strId, nId + 2) + padToWidth(strName, nName + 2) + padToWidth(strType, nType + 2)
                    + CToolText::tr("loop")).trimmed();
        for (const int nBlock : result.order()) {
            const std::size_t b = std::size_t(nBlock);
            QString strLine = padToWidth(QString::number(result.vecLevel[b]), nLevel + 1);
            append(strLine, vecId[b], nId + 2);
            append(strLine, vecName[b], nName + 2);
            append(strLine, vecType[b], nType + 2);
            strLine += loopMark(result, nBlock);
            listOut << strLine.trimmed();
        }
    } else {
        listOut << CToolText::tr("refused:");
        for (const SToolError& error : result.vecError)
            listOut << QStringLiteral("  ") + isolated(error.strText);
        QStringList listFailed;
        for (const int nBlock : result.vecFailed)
            listFailed << cell(diagram.vecBlock[std::size_t(nBlock)].strId);
        if (!listFailed.isEmpty())
            listOut << CToolText::tr("failed blocks: ") + listFailed.join(QStringLiteral(", "));
        if (result.bSuggestDataflow)
            listOut << CToolText::tr("hint: blocks that delay their output can run first in each step: try --order dataflow");
        // The library's own words assume its host's vocabulary; say what to do here.
        const bool bNoRoot = std::any_of(result.vecError.begin(), result.vecError.end(),
            [](const SToolError& error) { return error.eKind == SCheckFinding::NoRoot; });
        if (bNoRoot)
            listOut << CToolText::tr("hint: the walk that gives the levels starts at the blocks that feed nothing, and every block "
                          "here feeds another: wire an output block at the end of a signal path, or try --order dataflow");
    }
    // Each loop as its path (LoopText.h).
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        listOut << loopLine(diagram, result, nLoop);
    }
    if (!result.vecLoop.empty())
        listOut << (result.eOrder == EOrder::Dataflow
                        ? CToolText::tr("a loop is broken where it feeds an input that does not feed through")
                        : CToolText::tr("levels on a loop follow the order in which the walk enters it"));
    return (listOut.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
