// SPDX-License-Identifier: BSD-3-Clause
// The HTML report: one self-contained page (no script, style or font from
// anywhere else), so that it opens from a file:// address with no network.
// Its style and script are page/report.css and page/report.js, put in at
// build time (PageFiles.h).
#include "format/OutputStream.h"
#include "format/PageFiles.h"
#include "format/ResultFormat.h"
#include "order/LoopText.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// The page's own words carry "report", which keeps them apart from the
// table's in the translations (Qt would otherwise match "level" of the table).

// Text from the file as HTML: written out (WrittenOut.h), markup escaped.
QString html(const QString& strText)
{
    return writtenOut(strText).toHtmlEscaped();
}

// The key by which the page finds a block's group in the picture: its id
// as the SVG's data-block-id holds it (FormatSvg.cpp).
QString blockKey(const QString& strId)
{
    return writtenOut(strId);
}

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

void writeNumbers(COutputStream& out, const SPerBlock& lists, std::size_t b)
{
    out << '[';
    bool bFirst = true;
    lists.forEach(b, [&](int n) {
        out << (bFirst ? "" : ",") << QByteArray::number(n);
        bFirst = false;
    });
    out << ']';
}

// What the page's script needs, as JSON that is safe inside <script>,
// written block by block.
void writeBlockData(COutputStream& out, const SToolDiagram& diagram, const SOrderResult& result)
{
    const std::size_t nBlocks = diagram.blockCount();
    const SPerBlock in = SPerBlock::of(nBlocks, [&](const auto& add) {
        for (const SToolWire& wire : diagram.vecWire)
            add(wire.nTo, wire.nFrom);
    });
    const SPerBlock feeds = SPerBlock::of(nBlocks, [&](const auto& add) {
        for (const SToolWire& wire : diagram.vecWire)
            add(wire.nFrom, wire.nTo);
    });
    // Each block's entries of the check, as the library gave them, and for
    // inputs not all wired the declared count and the wired ports.
    const SPerBlock errors = SPerBlock::of(nBlocks, [&](const auto& add) {
        for (std::size_t e = 0; e < result.vecError.size(); ++e)
            if (result.vecError[e].nBlock >= 0)
                add(result.vecError[e].nBlock, int(e));
    });
    out << "{\"blocks\":[";
    for (std::size_t b = 0; b < nBlocks; ++b) {
        const QString strId = writtenOut(diagram.id(b));
        const int nLoop = result.vecLoopOf[b];
        out << (b == 0 ? "{\"key\":" : ",{\"key\":");
        writeJsonString(out, blockKey(strId));
        out << ",\"id\":";
        writeJsonString(out, strId);
        out << ",\"name\":";
        writeJsonString(out, writtenOut(diagram.name(b)));
        out << ",\"type\":";
        writeJsonString(out, writtenOut(diagram.type(b)));
        out << ",\"level\":" << (result.bOk ? QByteArray::number(result.vecLevel[b]) : QByteArray("null"));
        out << ",\"loop\":" << (nLoop >= 0 ? QByteArray::number(nLoop) : QByteArray("null"));
        out << ",\"point\":";
        writeJsonString(out, writtenOut(measurementPoint(diagram, b)));
        out << ",\"in\":";
        writeNumbers(out, in, b);
        out << ",\"out\":";
        writeNumbers(out, feeds, b);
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
        } else {
            out << "{\"declared\":" << QByteArray::number(pUnwired->nInPorts) << ",\"wired\":[";
            for (std::size_t p = 0; p < pUnwired->vecWiredPorts.size(); ++p)
                out << (p == 0 ? "" : ",") << QByteArray::number(pUnwired->vecWiredPorts[p]);
            out << "]}";
        }
        out << '}';
    }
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
        {QStringLiteral("blockLabel"), CToolText::tr("block %1", "report")},
        {QStringLiteral("hint"), CToolText::tr("Select a block in the picture or the table.", "report")},
        {QStringLiteral("blockHeading"), CToolText::tr("Block", "report")},
    };
}

void writePageData(COutputStream& out, const SToolDiagram& diagram, const SOrderResult& result)
{
    writeBlockData(out, diagram, result);
    out << "],\"loops\":[";
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        out << (nLoop == 0 ? "{\"blocks\":[" : ",{\"blocks\":[");
        const std::vector<int>& vecMember = result.vecLoop[nLoop].vecBlock;
        for (std::size_t m = 0; m < vecMember.size(); ++m)
            out << (m == 0 ? "" : ",") << QByteArray::number(vecMember[m]);
        out << "],\"text\":";
        writeJsonString(out, loopLine(diagram, result, nLoop));
        out << '}';
    }
    out << "],\"texts\":" << QJsonDocument(pageTexts()).toJson(QJsonDocument::Compact).replace("<", "\\u003c") << '}';
}

// The picture, or why there is none, and the panel that tells about a block.
void writePicture(
    const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, COutputStream& out)
{
    out << QStringLiteral("<section id=\"picture\" tabindex=\"0\" aria-label=\"%1\">")
               .arg(CToolText::tr("diagram", "report").toHtmlEscaped());
    {
        QByteArray baSvg;
        QString strWhy;
        if (formatSvg(diagram, result, limits, &baSvg, &strWhy)) {
            const int nSvg = baSvg.indexOf("<svg");
            out << QStringLiteral(
                "<div class=\"zoom\"><button type=\"button\" id=\"zoom-in\" aria-label=\"%1\">+</button>"
                "<button type=\"button\" id=\"zoom-out\" aria-label=\"%2\">−</button>"
                "<button type=\"button\" id=\"zoom-fit\">%3</button></div>")
                       .arg(CToolText::tr("Zoom in", "report").toHtmlEscaped(),
                           CToolText::tr("Zoom out", "report").toHtmlEscaped(),
                           CToolText::tr("Fit", "report").toHtmlEscaped());
            out << baSvg.mid(std::max(0, nSvg));
        } else {
            out << QStringLiteral("<p class=\"notice\">%1</p>")
                       .arg(CToolText::tr("No picture: %1.", "report").arg(strWhy).toHtmlEscaped());
        }
    }
    out << QStringLiteral("</section>\n<aside id=\"details\" aria-live=\"polite\"><h2>%1</h2><p>%2</p></aside>\n")
               .arg(CToolText::tr("Block", "report").toHtmlEscaped(),
                   CToolText::tr("Select a block in the picture or the table.", "report").toHtmlEscaped());
}

// Errors and loops: each entry highlights its blocks.
void writeErrorsAndLoops(const SToolDiagram& diagram, const SOrderResult& result, COutputStream& out)
{
    const auto writeIndices = [&out](const std::vector<int>& vecBlock) {
        for (std::size_t i = 0; i < vecBlock.size(); ++i)
            out << (i == 0 ? "" : " ") << QByteArray::number(vecBlock[i]);
    };
    out << QStringLiteral("<div id=\"below\">\n<section>\n<h2>%1</h2>\n<ul id=\"errors\">\n")
               .arg(CToolText::tr("Errors", "report").toHtmlEscaped());
    for (const SToolError& error : result.vecError) {
        out << "<li><button type=\"button\" data-blocks=\"";
        writeIndices(error.nBlock >= 0 ? std::vector<int>{error.nBlock} : error.vecBlock);
        out << "\">" << html(error.strText) << "</button></li>\n";
    }
    if (result.vecError.empty())
        out << QStringLiteral("<li>%1</li>\n").arg(CToolText::tr("none", "report").toHtmlEscaped());
    out << QStringLiteral("</ul>\n<h2>%1</h2>\n<ul id=\"loops\">\n")
               .arg(CToolText::tr("Loops", "report").toHtmlEscaped());
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        out << "<li><button type=\"button\" data-blocks=\"";
        writeIndices(result.vecLoop[nLoop].vecBlock);
        out << "\">" << loopLine(diagram, result, nLoop).toHtmlEscaped() << "</button></li>\n";
    }
    if (result.vecLoop.empty())
        out << QStringLiteral("<li>%1</li>\n").arg(CToolText::tr("none", "report").toHtmlEscaped());
    out << "</ul>\n</section>\n";
}

// The table, by level.
void writeTable(const SToolDiagram& diagram, const SOrderResult& result, COutputStream& out)
{
    out << QStringLiteral("<section>\n<h2>%1</h2>\n<table id=\"levels\">\n<thead><tr><th>%2</th><th>%3</th><th>%4</th>"
                          "<th>%5</th><th>%6</th></tr></thead>\n<tbody>\n")
               .arg(CToolText::tr("Levels", "report").toHtmlEscaped(), CToolText::tr("Level", "report").toHtmlEscaped(),
                   CToolText::tr("Id", "report").toHtmlEscaped(), CToolText::tr("Name", "report").toHtmlEscaped(),
                   CToolText::tr("Type", "report").toHtmlEscaped(), CToolText::tr("Loop", "report").toHtmlEscaped());
    for (const int nBlock : result.order()) {
        const std::size_t b = std::size_t(nBlock);
        const int nLoop = result.vecLoopOf[b];
        out << "<tr data-row=\"" << QByteArray::number(nBlock) << "\" tabindex=\"0\"><td>"
            << (result.bOk ? QByteArray::number(result.vecLevel[b]) : QByteArray("–")) << "</td><td>"
            << html(diagram.id(b)) << "</td><td>" << html(diagram.name(b)) << "</td><td>" << html(diagram.type(b))
            << "</td><td>" << (nLoop >= 0 ? QByteArray::number(nLoop + 1) : QByteArray()) << "</td></tr>\n";
    }
    out << "</tbody>\n</table>\n</section>\n</div>\n</main>\n";
}

} // namespace

void writeHtml(const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, COutputStream& out)
{
    // The page's language code comes with its words, from the translation.
    out << QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n")
               .arg(CToolText::tr("en", "report").toHtmlEscaped());
    out << QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<title>%1</title>\n<style>")
               .arg(CToolText::tr("blockorder report", "report").toHtmlEscaped());
    out << '\n' << blockorder::kPageStyle;
    out << QStringLiteral("</style>\n</head>\n<body>\n<header>\n<h1>%1</h1>\n"
                          "<label for=\"search\">%2</label>\n"
                          "<input type=\"search\" id=\"search\" placeholder=\"%3\" autocomplete=\"off\">\n"
                          "<span id=\"status\" role=\"status\" aria-live=\"polite\"></span>\n</header>\n<main>\n")
               .arg(result.bOk ? CToolText::tr("Execution order", "report").toHtmlEscaped()
                               : CToolText::tr("Refused by the check", "report").toHtmlEscaped(),
                   CToolText::tr("Find a block", "report").toHtmlEscaped(),
                   CToolText::tr("id or part of a name", "report").toHtmlEscaped());

    writePicture(diagram, result, limits, out);
    writeErrorsAndLoops(diagram, result, out);
    writeTable(diagram, result, out);
    out << "<script type=\"application/json\" id=\"report-data\">";
    writePageData(out, diagram, result);
    out << "</script>\n<script>\n" << blockorder::kPageScript << "</script>\n</body>\n</html>\n";
}

QByteArray formatHtml(const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits)
{
    return COutputStream::collect([&](COutputStream& out) { writeHtml(diagram, result, limits, out); });
}
