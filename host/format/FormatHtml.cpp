// SPDX-License-Identifier: BSD-3-Clause
// The HTML report: one self-contained page (no script, style or font from
// anywhere else), so that it opens from a file:// address with no network.
// Its style and script are page/report.css and the script's parts in page/,
// put in at build time (PageFiles.h).
#include "format/OutputStream.h"
#include "format/PageData.h"
#include "format/PageFiles.h"
#include "format/ResultFormat.h"
#include "order/LoopText.h"
#include "order/Vocabulary.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The page's own words carry "report", which keeps them apart from the
// table's in the translations (Qt would otherwise match "level" of the table).

// Text from the file as HTML: written out (WrittenOut.h), markup escaped.
QString html(const QString& strText)
{
    return writtenOut(strText).toHtmlEscaped();
}

// The legend of the picture's highlights, in the colours of page/report.css.
void writeLegend(COutputStream& out)
{
    out << "<ul class=\"legend\">";
    const std::pair<const char*, QString> aEntry[] = {
        {"selected", CToolText::tr("selected", "report")},
        {"feeder", CToolText::tr("feeds it", "report")},
        {"target", CToolText::tr("fed by it", "report")},
        {"member", CToolText::tr("its loop", "report")},
        {"found", CToolText::tr("found or listed", "report")},
    };
    for (const auto& entry : aEntry)
        out << QStringLiteral("<li><span class=\"swatch %1\"></span>%2</li>")
                   .arg(QLatin1String(entry.first), entry.second.toHtmlEscaped());
    out << "</ul>\n";
}

// The picture, or why there is none, and the panel that tells about a block.
void writePicture(
    const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, COutputStream& out)
{
    QByteArray baSvg;
    QString strWhy;
    const bool bDrawn = formatSvg(diagram, result, limits, &baSvg, &strWhy);
    // With a picture its one tab stop is a block (page/panel.js); without, the notice.
    out << QStringLiteral("<section id=\"picture\"%1 aria-label=\"%2\">")
               .arg(bDrawn ? QString() : QStringLiteral(" tabindex=\"0\""),
                   CToolText::tr("diagram", "report").toHtmlEscaped());
    {
        if (bDrawn) {
            const int nSvg = baSvg.indexOf("<svg");
            out << QStringLiteral(
                "<div class=\"zoom\"><button type=\"button\" id=\"zoom-in\" aria-label=\"%1\">+</button>"
                "<button type=\"button\" id=\"zoom-out\" aria-label=\"%2\">−</button>"
                "<button type=\"button\" id=\"zoom-fit\">%3</button></div>")
                       .arg(CToolText::tr("Zoom in", "report").toHtmlEscaped(),
                           CToolText::tr("Zoom out", "report").toHtmlEscaped(),
                           CToolText::tr("Fit", "report").toHtmlEscaped());
            out << baSvg.mid(std::max(0, nSvg));
            writeLegend(out);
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

// The table, in sequence order: its rows are made by the script a page at a
// time (page/table.js), so that 100,000 blocks load as fast as 1,000.
void writeTable(COutputStream& out)
{
    out << QStringLiteral("<section>\n<h2>%1</h2>\n<div id=\"table-box\"><table "
                          "id=\"levels\">\n<thead><tr><th>%2</th><th>%3</th><th>%4</th>"
                          "<th>%5</th><th>%6</th><th>%7</th></tr></thead>\n<tbody></tbody>\n</table></div>\n"
                          "<nav id=\"pager\" hidden><button type=\"button\" id=\"page-back\">%8</button> "
                          "<span id=\"page-rows\"></span> <button type=\"button\" id=\"page-on\">%9</button></nav>\n")
               .arg(CToolText::tr("Levels", "report").toHtmlEscaped(), CToolText::tr("Step", "report").toHtmlEscaped(),
                   CToolText::tr("Level", "report").toHtmlEscaped(), CToolText::tr("Id", "report").toHtmlEscaped(),
                   CToolText::tr("Name", "report").toHtmlEscaped(), CToolText::tr("Type", "report").toHtmlEscaped(),
                   CToolText::tr("Loop", "report").toHtmlEscaped(), CToolText::tr("Previous", "report").toHtmlEscaped(),
                   CToolText::tr("Next", "report").toHtmlEscaped());
    out << "</section>\n</div>\n</main>\n";
}

// What the page shows: the file, the order and the program that made it.
void writeHeading(const SOrderResult& result, const QString& strSource, COutputStream& out)
{
    const QString strTitle =
        result.bOk ? CToolText::tr("Execution order", "report") : CToolText::tr("Refused by the check", "report");
    const QString strOrder = QLatin1String(nameOf(orderNames(), int(result.eOrder)));
    out << QStringLiteral("<h1>%1</h1>\n<p id=\"about\">%2</p>\n")
               .arg(strTitle.toHtmlEscaped(),
                   (strSource.isEmpty()
                           ? CToolText::tr("%1 order, blockorder %2", "report")
                                 .arg(strOrder, QStringLiteral(BLOCKORDER_VERSION))
                           : CToolText::tr("%1: %2 order, blockorder %3", "report")
                                 .arg(isolateWritten(strSource), strOrder, QStringLiteral(BLOCKORDER_VERSION)))
                       .toHtmlEscaped());
}

} // namespace

void writeHtml(const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, COutputStream& out,
    const QString& strSource)
{
    // The page's language code comes with its words, from the translation.
    out << QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n")
               .arg(CToolText::tr("en", "report").toHtmlEscaped());
    out << QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<title>%1</title>\n<style>")
               .arg((strSource.isEmpty()
                       ? CToolText::tr("blockorder report", "report")
                       : CToolText::tr("blockorder report: %1", "report").arg(isolateWritten(strSource)))
                        .toHtmlEscaped());
    out << '\n' << blockorder::kPageStyle;
    out << "</style>\n</head>\n<body>\n<header>\n";
    writeHeading(result, strSource, out);
    out << QStringLiteral("<label for=\"search\">%1</label>\n"
                          "<input type=\"search\" id=\"search\" placeholder=\"%2\" autocomplete=\"off\">\n"
                          "<span id=\"status\" role=\"status\" aria-live=\"polite\"></span>\n</header>\n<main>\n")
               .arg(CToolText::tr("Find a block", "report").toHtmlEscaped(),
                   CToolText::tr("id or part of a name", "report").toHtmlEscaped());

    writePicture(diagram, result, limits, out);
    writeErrorsAndLoops(diagram, result, out);
    writeTable(out);
    out << "<script type=\"application/json\" id=\"report-data\">";
    writePageData(out, diagram, result);
    out << "</script>\n<script>\n" << blockorder::kPageScript << "</script>\n</body>\n</html>\n";
}

QByteArray formatHtml(
    const SToolDiagram& diagram, const SOrderResult& result, const SLayoutLimits& limits, const QString& strSource)
{
    return COutputStream::collect([&](COutputStream& out) { writeHtml(diagram, result, limits, out, strSource); });
}
