// SPDX-License-Identifier: BSD-3-Clause
// The report page's data (PageData.h), written block by block so that a
// page of 100,000 blocks is never held whole as a JSON tree.
#include "format/PageData.h"
#include "format/OutputStream.h"
#include "order/LoopText.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A count's text in the forms the page's script picks from: the form for
// one and the form for any other count, each with %1 where the count goes
// (Qt's plural forms of the run's language, which for English and Chinese
// depend on nothing but whether the count is one).
struct SCountText
{
    const char* pSource;
    const char* pComment;
};

QJsonArray pluralForms(SCountText text)
{
    const char* pText = text.pSource;
    constexpr int kOther = 2147483647; // a count that appears nowhere else in the text
    QString strOne = CToolText::tr(pText, text.pComment, 1);
    const int nAt = strOne.indexOf(QLatin1Char('1'));
    if (nAt >= 0)
        strOne.replace(nAt, 1, QStringLiteral("%1"));
    QString strOther = CToolText::tr(pText, text.pComment, kOther);
    strOther.replace(QString::number(kOther), QStringLiteral("%1"));
    return QJsonArray{strOne, strOther};
}

QString measurementPoint(const SToolDiagram& diagram, std::size_t b)
{
    const blockorder::SKeptProperties* pProperties = diagram.properties(b);
    if (pProperties == nullptr)
        return QString();
    for (const blockorder::SKeptValue* pValue : {&pProperties->inputKey, &pProperties->outputKey})
        if (pValue->eType != blockorder::SKeptValue::None)
            return diagram.value(*pValue).toString();
    return QString();
}

// A JSON string of @p strText that is safe inside <script>: "<" only occurs
// inside strings, where \u003c means the same, so no text can close the
// script element or open a comment.
void writeJsonString(COutputStream& out, const QString& strText)
{
    QString strOut;
    strOut.reserve(strText.size() + 2);
    strOut += QLatin1Char('"');
    for (const QChar c : strText) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            strOut += QLatin1Char('\\');
            strOut += c;
        } else if (u < 0x20 || u == u'<') {
            strOut += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else {
            strOut += c;
        }
    }
    strOut += QLatin1Char('"');
    out << strOut;
}

// Lists of block numbers per block (who feeds it, what it feeds, its
// errors), in two flat arrays rather than one container per block.
struct SPerBlock
{
    std::vector<int> vecStart; // block b's entries: [vecStart[b], vecStart[b + 1])
    std::vector<int> vecEntry;

    template <typename FEach> static SPerBlock of(std::size_t nBlocks, FEach each)
    {
        SPerBlock lists;
        lists.vecStart.assign(nBlocks + 1, 0);
        each([&](int b, int) { ++lists.vecStart[std::size_t(b) + 1]; });
        for (std::size_t b = 0; b < nBlocks; ++b)
            lists.vecStart[b + 1] += lists.vecStart[b];
        lists.vecEntry.resize(std::size_t(lists.vecStart[nBlocks]));
        std::vector<int> vecNext(lists.vecStart.begin(), lists.vecStart.end() - 1);
        each([&](int b, int nEntry) { lists.vecEntry[std::size_t(vecNext[std::size_t(b)]++)] = nEntry; });
        return lists;
    }
    template <typename FEach> void forEach(std::size_t b, FEach each) const
    {
        for (int i = vecStart[b]; i < vecStart[b + 1]; ++i)
            each(vecEntry[std::size_t(i)]);
    }
};

// Each block's wires, and its entries of the check as the library gave them.
struct SBlockLists
{
    SPerBlock in; // wires into the block
    SPerBlock feeds; // wires out of it
    SPerBlock errors; // its entries of the check
};

SBlockLists blockLists(const SToolDiagram& diagram, const SOrderResult& result)
{
    const std::size_t nBlocks = diagram.blockCount();
    SBlockLists lists;
    lists.in = SPerBlock::of(nBlocks, [&](const auto& add) {
        for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
            add(diagram.vecWire[w].nTo, int(w));
    });
    lists.feeds = SPerBlock::of(nBlocks, [&](const auto& add) {
        for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
            add(diagram.vecWire[w].nFrom, int(w));
    });
    lists.errors = SPerBlock::of(nBlocks, [&](const auto& add) {
        for (std::size_t e = 0; e < result.vecError.size(); ++e)
            if (result.vecError[e].nBlock >= 0)
                add(result.vecError[e].nBlock, int(e));
    });
    return lists;
}

// A block's wires as [block at the other end, out port, in port].
void writeWires(COutputStream& out, const SToolDiagram& diagram, const SPerBlock& lists, std::size_t b, bool bFrom)
{
    out << '[';
    bool bFirst = true;
    lists.forEach(b, [&](int w) {
        const SToolWire& wire = diagram.vecWire[std::size_t(w)];
        out << (bFirst ? "[" : ",[") << QByteArray::number(bFrom ? wire.nFrom : wire.nTo) << ','
            << QByteArray::number(wire.nOutPort) << ',' << QByteArray::number(wire.nInPort) << ']';
        bFirst = false;
    });
    out << ']';
}

// A block's entries of the check, and for inputs not all wired the declared
// count and the wired ports.
void writeFindings(COutputStream& out, const SOrderResult& result, const SPerBlock& errors, std::size_t b)
{
    out << ",\"errors\":[";
    const SToolError* pUnwired = nullptr;
    bool bFirst = true;
    errors.forEach(b, [&](int e) {
        const SToolError& error = result.vecError[std::size_t(e)];
        out << (bFirst ? "" : ",");
        writeJsonString(out, writtenOut(error.strText));
        bFirst = false;
        if (error.eKind == SCheckFinding::InputsUnwired)
            pUnwired = &error;
    });
    out << "],\"ports\":";
    if (pUnwired == nullptr) {
        out << "null";
        return;
    }
    out << "{\"declared\":" << QByteArray::number(pUnwired->nInPorts) << ",\"wired\":[";
    for (std::size_t p = 0; p < pUnwired->vecWiredPorts.size(); ++p)
        out << (p == 0 ? "" : ",") << QByteArray::number(pUnwired->vecWiredPorts[p]);
    out << "]}";
}

// Each block's record: its texts, level and step, the wire that sets its
// level (source and port) when the library reported one, its wires and its
// findings.
void writeBlockData(COutputStream& out, const SToolDiagram& diagram, const SOrderResult& result)
{
    const std::size_t nBlocks = diagram.blockCount();
    const SBlockLists lists = blockLists(diagram, result);
    const bool bSteps = result.bOk && result.vecPosition.size() == nBlocks;
    const bool bWhy = result.bOk && result.bStages && result.vecLevelWire.size() == nBlocks;
    out << "{\"blocks\":[";
    for (std::size_t b = 0; b < nBlocks; ++b) {
        const QString strId = writtenOut(diagram.id(b));
        const int nLoop = result.vecLoopOf[b];
        // The written-out id, as the SVG's data-block-id holds it (FormatSvg.cpp).
        out << (b == 0 ? "{\"id\":" : ",{\"id\":");
        writeJsonString(out, strId);
        out << ",\"name\":";
        writeJsonString(out, writtenOut(diagram.name(b)));
        out << ",\"type\":";
        writeJsonString(out, writtenOut(diagram.type(b)));
        out << ",\"level\":" << (result.bOk ? QByteArray::number(result.vecLevel[b]) : QByteArray("null"));
        out << ",\"step\":" << (bSteps ? QByteArray::number(result.vecPosition[b] + 1) : QByteArray("null"));
        out << ",\"why\":";
        const int nWhy = bWhy ? result.vecLevelWire[b] : -1;
        if (nWhy >= 0) {
            const SToolWire& wire = diagram.vecWire[std::size_t(nWhy)];
            out << '[' << QByteArray::number(wire.nFrom) << ',' << QByteArray::number(wire.nInPort) << ']';
        } else {
            out << "null";
        }
        out << ",\"loop\":" << (nLoop >= 0 ? QByteArray::number(nLoop) : QByteArray("null"));
        out << ",\"point\":";
        writeJsonString(out, writtenOut(measurementPoint(diagram, b)));
        out << ",\"in\":";
        writeWires(out, diagram, lists.in, b, true);
        out << ",\"out\":";
        writeWires(out, diagram, lists.feeds, b, false);
        writeFindings(out, result, lists.errors, b);
        out << '}';
    }
    out << ']';
}

// The script's own words, in the language of the run.
QJsonObject pageTexts()
{
    return {
        {QStringLiteral("block"), CToolText::tr("Block %1", "report")},
        {QStringLiteral("id"), CToolText::tr("Id", "report")},
        {QStringLiteral("name"), CToolText::tr("Name", "report")},
        {QStringLiteral("type"), CToolText::tr("Type", "report")},
        {QStringLiteral("level"), CToolText::tr("Level", "report")},
        {QStringLiteral("step"), CToolText::tr("Step", "report")},
        {QStringLiteral("loop"), CToolText::tr("Loop", "report")},
        {QStringLiteral("point"), CToolText::tr("Measurement point", "report")},
        {QStringLiteral("notLevelled"), CToolText::tr("not levelled", "report")},
        {QStringLiteral("none"), CToolText::tr("none", "report")},
        {QStringLiteral("noneSet"), CToolText::tr("(none)", "report")},
        {QStringLiteral("around"),
            pluralForms(QT_TRANSLATE_N_NOOP3("blockorder", "%n block(s) shown around %2", "report"))},
        {QStringLiteral("matches"), pluralForms(QT_TRANSLATE_N_NOOP3("blockorder", "%n block(s) match", "report"))},
        {QStringLiteral("listed"), pluralForms(QT_TRANSLATE_N_NOOP3("blockorder", "%n block(s): %2", "report"))},
        {QStringLiteral("errors"), CToolText::tr("Errors", "report")},
        {QStringLiteral("ports"), CToolText::tr("Input ports", "report")},
        {QStringLiteral("portsText"),
            pluralForms(QT_TRANSLATE_N_NOOP3("blockorder", "%n input port(s) declared, wired: %2", "report"))},
        {QStringLiteral("inputs"), CToolText::tr("Inputs", "report")},
        {QStringLiteral("outputs"), CToolText::tr("Outputs", "report")},
        {QStringLiteral("wires"), pluralForms(QT_TRANSLATE_N_NOOP3("blockorder", "%2: %n wire(s)", "report"))},
        // The chain of level-setting wires in --explain's words (SequenceText.cpp).
        {QStringLiteral("why"), CToolText::tr("Level set by", "report")},
        {QStringLiteral("whyFirst"), CToolText::tr("  %1 is at level 1").trimmed()},
        {QStringLiteral("whyWire"), CToolText::tr("%1 → %2 (input %3)")},
        {QStringLiteral("whySets"), CToolText::tr("  %1 sets level %2").trimmed()},
        {QStringLiteral("whyNone"),
            CToolText::tr("  no input that feeds through constrains it: it runs at level 1").trimmed()},
        {QStringLiteral("rows"), CToolText::tr("rows %1–%2 of %3", "report")},
        {QStringLiteral("blockLabel"), CToolText::tr("block %1", "report")},
        {QStringLiteral("levelLabel"), CToolText::tr("level %1", "report")},
        {QStringLiteral("hint"), CToolText::tr("Select a block in the picture or the table.", "report")},
        {QStringLiteral("blockHeading"), CToolText::tr("Block", "report")},
    };
}

} // namespace

void writePageData(COutputStream& out, const SToolDiagram& diagram, const SOrderResult& result)
{
    writeBlockData(out, diagram, result);
    // The table's rows: the sequence a runtime runs, or by level when there is none.
    out << ",\"rows\":[";
    const std::vector<int> vecRows = result.vecSequence.empty() ? result.order() : result.vecSequence;
    for (std::size_t r = 0; r < vecRows.size(); ++r)
        out << (r == 0 ? "" : ",") << QByteArray::number(vecRows[r]);
    out << "],\"loops\":[";
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        const SToolLoop& loop = result.vecLoop[nLoop];
        out << (nLoop == 0 ? "{\"blocks\":[" : ",{\"blocks\":[");
        for (std::size_t m = 0; m < loop.vecBlock.size(); ++m)
            out << (m == 0 ? "" : ",") << QByteArray::number(loop.vecBlock[m]);
        // The cycle the library reported, as [from, to] pairs of blocks.
        out << "],\"cycle\":[";
        for (std::size_t c = 0; c < loop.vecCycle.size(); ++c) {
            const SToolWire& wire = diagram.vecWire[std::size_t(loop.vecCycle[c])];
            out << (c == 0 ? "[" : ",[") << QByteArray::number(wire.nFrom) << ',' << QByteArray::number(wire.nTo)
                << ']';
        }
        out << "],\"text\":";
        writeJsonString(out, loopLine(diagram, result, nLoop));
        out << '}';
    }
    // Whether each block's level-setting wire is known (the dataflow order's stages).
    out << "],\"chains\":"
        << (result.bOk && result.bStages && result.vecLevelWire.size() == diagram.blockCount() ? "true" : "false");
    out << ",\"texts\":" << QJsonDocument(pageTexts()).toJson(QJsonDocument::Compact).replace("<", "\\u003c") << '}';
}
