// SPDX-License-Identifier: BSD-3-Clause
#include "format/ResultFormat.h"
#include "order/FindingText.h"
#include "order/LoopText.h"
#include "order/SequenceText.h"
#include "text/TerminalText.h"
#include "text/ToolText.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

QString loopMark(const SOrderResult& result, int nBlock)
{
    const int nLoop = result.vecLoopOf[std::size_t(nBlock)];
    return nLoop < 0 ? QString() : CToolText::tr("loop %1").arg(nLoop + 1);
}

// Columns are as wide as their longest cell, in screen columns, and stay
// this narrow whatever the names; JSON and DOT keep them whole.
constexpr int kMaxColumn = 40;

// A cell as a terminal shows it: written out, cut to its column, isolated.
QString cell(const QString& strText)
{
    return isolateWritten(elideToWidth(writtenOut(strText), kMaxColumn));
}

// A cell as UTF-8 and its width. Printable ASCII, most ids and names, is
// its own cell and is only cut; anything else goes through the terminal
// rules. Cells are made again for the rows rather than kept: a table of
// millions of blocks costs its own size and no more.
struct SCell
{
    std::string_view bytes;
    QByteArray baOwned;
    int nWidth = 0;
};

SCell measured(std::string_view bytes)
{
    SCell cellOut;
    const bool bPlain =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '\\'; });
    if (bPlain && int(bytes.size()) <= kMaxColumn) {
        cellOut.bytes = bytes;
        cellOut.nWidth = int(bytes.size());
    } else if (bPlain) {
        cellOut.baOwned = QByteArray(bytes.data(), kMaxColumn - 1) + "\xE2\x80\xA6";
        cellOut.bytes = std::string_view(cellOut.baOwned.constData(), std::size_t(cellOut.baOwned.size()));
        cellOut.nWidth = kMaxColumn;
    } else {
        const QString strCell = cell(SToolDiagram::text(bytes));
        cellOut.baOwned = strCell.toUtf8();
        cellOut.bytes = std::string_view(cellOut.baOwned.constData(), std::size_t(cellOut.baOwned.size()));
        cellOut.nWidth = screenWidth(strCell);
    }
    return cellOut;
}

void append(QByteArray& baLine, const SCell& cell, int nColumns)
{
    baLine.append(cell.bytes.data(), int(cell.bytes.size()));
    if (cell.nWidth < nColumns)
        baLine.append(nColumns - cell.nWidth, ' ');
}

// QString::trimmed at the end of a row of UTF-8: its last characters that
// are white space, Unicode's as well as ASCII's, go.
void chopSpace(QByteArray& baLine, int nFrom)
{
    for (;;) {
        int nEnd = baLine.size();
        if (nEnd <= nFrom)
            return;
        const char cLast = baLine.at(nEnd - 1);
        if (cLast == ' ') {
            baLine.chop(1);
            continue;
        }
        if (static_cast<unsigned char>(cLast) < 0x80)
            return; // the other ASCII white space is written out as escapes
        int nStart = nEnd - 1;
        while (nStart > nFrom && (static_cast<unsigned char>(baLine.at(nStart)) & 0xC0) == 0x80)
            --nStart;
        const QString strLast = QString::fromUtf8(baLine.constData() + nStart, nEnd - nStart);
        if (strLast.isEmpty() || !strLast.at(0).isSpace() || strLast.size() > 2)
            return;
        if (strLast.size() == 2 && !QChar::isSpace(QChar::surrogateToUcs4(strLast.at(0), strLast.at(1))))
            return;
        baLine.chop(nEnd - nStart);
    }
}

// Each loop as its path (LoopText.h), and what the levels on a loop mean
// in the order that made them.
QByteArray loopLines(const SToolDiagram& diagram, const SOrderResult& result)
{
    QByteArray baOut;
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop)
        baOut += loopLine(diagram, result, nLoop).toUtf8() + '\n';
    if (!result.vecLoop.empty())
        baOut += (result.eOrder == EOrder::Dataflow
                         ? CToolText::tr("a loop is broken where it feeds an input that does not feed through")
                         : CToolText::tr("levels on a loop follow the order in which the walk enters it"))
                     .toUtf8()
            + '\n';
    return baOut;
}

} // namespace

QByteArray formatTable(const SToolDiagram& diagram, const SOrderResult& result)
{
    QStringList listOut;
    if (result.bOk) {
        // Rows in the sequence, numbered: the order a runtime runs them.
        const QString strStep = CToolText::tr("step");
        const QString strLevel = CToolText::tr("level");
        const QString strId = CToolText::tr("id");
        const QString strName = CToolText::tr("name");
        const QString strType = CToolText::tr("type");
        const std::vector<int> vecRows = result.vecSequence.empty() ? result.order() : result.vecSequence;
        const int nStep = std::max(screenWidth(strStep), int(QString::number(vecRows.size()).size()));
        int nLevel = screenWidth(strLevel);
        int nId = screenWidth(strId);
        int nName = screenWidth(strName);
        int nType = screenWidth(strType);
        const std::size_t nBlocks = diagram.blockCount();
        for (std::size_t b = 0; b < nBlocks; ++b) {
            nId = std::max(nId, measured(diagram.idBytes(b)).nWidth);
            nName = std::max(nName, measured(diagram.nameBytes(b)).nWidth);
            nType = std::max(nType, measured(diagram.typeBytes(b)).nWidth);
        }
        for (const int nValue : result.vecLevel)
            nLevel = std::max(nLevel, int(QString::number(nValue).size()));
        QByteArray baOut =
            (padToWidth(strStep, nStep + 1) + padToWidth(strLevel, nLevel + 1) + padToWidth(strId, nId + 2)
                + padToWidth(strName, nName + 2) + padToWidth(strType, nType + 2) + CToolText::tr("loop"))
                .trimmed()
                .toUtf8();
        baOut.reserve(baOut.size()
            + int(std::min<std::size_t>(nBlocks * std::size_t(nStep + nLevel + nId + nName + nType + 9), 1u << 30)));
        int nRowNumber = 0;
        for (const int nBlock : vecRows) {
            const std::size_t b = std::size_t(nBlock);
            baOut += '\n';
            const int nRow = baOut.size();
            char acStep[16];
            const int nStepDigits = int(std::to_chars(acStep, acStep + sizeof acStep, ++nRowNumber).ptr - acStep);
            baOut.append(acStep, nStepDigits);
            baOut.append(nStep + 1 - nStepDigits, ' ');
            char acLevel[16];
            const int nDigits = int(std::to_chars(acLevel, acLevel + sizeof acLevel, result.vecLevel[b]).ptr - acLevel);
            baOut.append(acLevel, nDigits);
            baOut.append(nLevel + 1 - nDigits, ' ');
            append(baOut, measured(diagram.idBytes(b)), nId + 2);
            append(baOut, measured(diagram.nameBytes(b)), nName + 2);
            append(baOut, measured(diagram.typeBytes(b)), nType + 2);
            if (result.vecLoopOf[b] >= 0)
                baOut += loopMark(result, nBlock).toUtf8();
            chopSpace(baOut, nRow);
        }
        baOut += '\n';
        baOut += loopLines(diagram, result);
        const QString strSummary = summaryLine(diagram, result);
        if (!strSummary.isEmpty())
            baOut += strSummary.toUtf8() + '\n';
        if (!result.vecCore.empty())
            baOut += scheduleLines(diagram, result).join(QLatin1Char('\n')).toUtf8() + '\n';
        return baOut;
    }
    listOut << CToolText::tr("refused:");
    for (const SToolError& error : result.vecError)
        listOut << QStringLiteral("  ") + findingLine(diagram, error, true);
    QStringList listFailed;
    for (const int nBlock : result.vecFailed)
        listFailed << cell(diagram.vecBlock[std::size_t(nBlock)].strId);
    if (!listFailed.isEmpty())
        listOut << CToolText::tr("failed blocks: ") + listFailed.join(QStringLiteral(", "));
    if (result.bSuggestDataflow)
        listOut << CToolText::tr(
            "hint: blocks that delay their output can run first in each step: try --order dataflow");
    // The library's own words assume its host's vocabulary; say what to do here.
    const bool bNoRoot = std::any_of(result.vecError.begin(), result.vecError.end(),
        [](const SToolError& error) { return error.eKind == SCheckFinding::NoRoot; });
    if (bNoRoot)
        listOut << CToolText::tr(
            "hint: the walk that gives the levels starts at the blocks that feed nothing, and every block "
            "here feeds another: wire an output block at the end of a signal path, or try --order dataflow");
    return (listOut.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8() + loopLines(diagram, result);
}
