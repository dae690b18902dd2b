// SPDX-License-Identifier: BSD-3-Clause
// blockorder: orders the blocks of a diagram file with the ordering library
// and prints the levels as a table, JSON or a Graphviz picture.
#include "ToolOptions.h"
#include "files/FileIo.h"
#include "format/DiffFormat.h"
#include "format/OutputStream.h"
#include "format/ResultFormat.h"
#include "order/LoopText.h"
#include "order/OrderResult.h"
#include "order/SequenceText.h"
#include "read/DiagramReader.h"
#include "text/TerminalText.h"
#include "text/ToolText.h"
#include "text/Translation.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTranslator>

#include <cstdio>
#include <malloc.h>
#include <new>

namespace {

enum EExit { kLevelled = 0, kRefused = 1, kBadInput = 2 };

int complain(const QString& strMessage)
{
    // Its pieces from the file are written out where the message is made;
    // whatever else it holds, one message stays one line.
    std::fprintf(stderr, "blockorder: %s\n", oneLine(strMessage).toLocal8Bit().constData());
    return kBadInput;
}

// The build tree, a relocated install and the configured install prefix.
QStringList translationDirs()
{
    const QString strApp = QCoreApplication::applicationDirPath();
    return {strApp + QStringLiteral("/../share/blockorder/translations"),
        strApp + QStringLiteral("/../../translations"), QStringLiteral(BLOCKORDER_QM_INSTALL_DIR)};
}

void sayWarning(const QString& strWarning)
{
    std::fprintf(
        stderr, "blockorder: %s\n", oneLine(CToolText::tr("warning: %1").arg(strWarning)).toLocal8Bit().constData());
}

// The delaying types that the user named and that no block has: a typo, or
// a diagram of another vocabulary.
QStringList unusedDelayTypes(const SToolDiagram& diagram, const SToolOptions& options)
{
    if (!options.bDelayTypesGiven)
        return {};
    QSet<QString> setType;
    for (std::size_t b = 0; b < diagram.blockCount(); ++b)
        setType.insert(diagram.type(b));
    QStringList listUnused;
    for (const QString& strType : options.order.listDelayTypes)
        if (!setType.contains(strType))
            listUnused << strType;
    return listUnused;
}

// One line per algebraic loop: the levels stand, but no order of its blocks
// gives each one its inputs of the same step. An error where it fails the run.
void sayAlgebraic(const SToolDiagram& diagram, const SOrderResult& result, bool bError)
{
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        if (!result.vecLoop[nLoop].bAlgebraic)
            continue;
        const QString strLine =
            (bError ? CToolText::tr("error: loop %1 is algebraic: %2")
                    : CToolText::tr("warning: loop %1 is algebraic: %2"))
                .arg(QString::number(nLoop + 1), cyclePath(diagram, result.vecLoop[nLoop].vecAlgebraicCycle));
        std::fprintf(stderr, "blockorder: %s\n", strLine.toLocal8Bit().constData()); // ids written out by cyclePath()
    }
}

// The result in the format asked for, written where it was asked to go;
// false with the reason when the picture could not be made or the result
// not written. The formats that can be large (DOT, JSON, the page) go to standard
// output piece by piece as they are made, never whole in memory; to a file
// they are made whole first, as the file is replaced in one go.
bool writeResult(const SToolDiagram& diagram, const SOrderResult& result, const SToolOptions& options, QString* pError)
{
    const bool bStreamed =
        options.eFormat == EFormat::Dot || options.eFormat == EFormat::Html || options.eFormat == EFormat::Json;
    const auto make = [&](COutputStream& out) {
        if (options.eFormat == EFormat::Dot)
            writeDot(diagram, result, out);
        else if (options.eFormat == EFormat::Json)
            writeJson(diagram, result, out);
        else
            writeHtml(diagram, result, options.layout, out);
    };
    if (bStreamed && options.baOutput == "-") {
        COutputStream out([pError](const QByteArray& baPiece) { return writeStandardOutput(baPiece, pError); });
        make(out);
        return out.flush();
    }
    // A result made whole takes fresh pages from malloc: the pages that the
    // ordering freed go back to the system first, or the two would add up.
    ::malloc_trim(0);
    QByteArray baOut;
    switch (options.eFormat) {
    case EFormat::Json:
    case EFormat::Dot:
    case EFormat::Html: baOut = COutputStream::collect(make); break;
    case EFormat::Svg:
        if (!formatSvg(diagram, result, options.layout, &baOut, pError))
            return false;
        break;
    case EFormat::Table: baOut = formatTable(diagram, result); break;
    }
    return writeOutput(options.baOutput, baOut, pError);
}

// Reads and checks one diagram file for the run: false with the message
// printed when it cannot be read.
bool load(const QByteArray& baName, const SToolOptions& options, CDiagramReader& reader)
{
    QByteArray baData;
    QString strError;
    if (!readInput(baName, &baData, &strError)) {
        complain(strError);
        return false;
    }
    if (!reader.read(baData, writtenOut(displayName(baName)))) {
        complain(reader.errorString());
        return false;
    }
    for (const QString& strWarning : reader.warnings())
        sayWarning(strWarning);
    for (const QString& strType : unusedDelayTypes(reader.diagram(), options))
        sayWarning(CToolText::tr("--delay-types names \"%1\", which is the type of no block").arg(writtenOut(strType)));
    return true;
}

// "diff OLD NEW": each ordered as a run would, then compared.
int runDiff(const SToolOptions& options)
{
    CDiagramReader oldReader, newReader;
    if (!load(options.baOld, options, oldReader) || !load(options.baInput, options, newReader))
        return kBadInput;
    const SOrderResult oldResult = orderDiagram(oldReader.diagram(), options.order);
    const SOrderResult newResult = orderDiagram(newReader.diagram(), options.order);
    for (const auto& side : {std::make_pair(&oldResult, &options.baOld), std::make_pair(&newResult, &options.baInput)})
        if (!side.first->bOk)
            return complain(CToolText::tr("%1 is refused by the check; order it alone to see why")
                                .arg(writtenOut(displayName(*side.second))));
    const SOrderDiff diff = diffOrders(oldReader.diagram(), oldResult, newReader.diagram(), newResult);
    const QByteArray baOut = options.eFormat == EFormat::Json
        ? formatDiffJson(oldReader.diagram(), oldResult, newReader.diagram(), newResult, diff)
        : formatDiffTable(oldReader.diagram(), oldResult, newReader.diagram(), newResult, diff);
    QString strError;
    if (!writeOutput(options.baOutput, baOut, &strError))
        return complain(strError);
    return diff.bSame ? kLevelled : kRefused;
}

// --explain ID: the chain of wires that sets the block's level.
int runExplain(const SToolDiagram& diagram, const SOrderResult& result, const SToolOptions& options)
{
    if (!result.bOk)
        return complain(CToolText::tr("the diagram is refused by the check: no level to explain"));
    if (!result.bStages)
        return complain(CToolText::tr("--explain needs the dataflow order: the walk gives no wire for a level"));
    int nBlock = -1;
    for (std::size_t b = 0; b < diagram.vecBlock.size() && nBlock < 0; ++b)
        if (diagram.vecBlock[b].strId == options.strExplain)
            nBlock = int(b);
    if (nBlock < 0)
        return complain(CToolText::tr("--explain: no block has the id \"%1\"").arg(writtenOut(options.strExplain)));
    QString strError;
    if (!writeOutput(options.baOutput,
            (explainLines(diagram, result, nBlock).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &strError))
        return complain(strError);
    return kLevelled;
}

} // namespace

int run(int argc, char** argv);

int main(int argc, char** argv)
{
    prepareProcess(); // before Qt opens anything
    // Whatever the input, running out of memory is one message, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("blockorder: out of memory\n", stderr);
        return kBadInput;
    }
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("blockorder"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BLOCKORDER_VERSION));

    // The library's messages are Chinese at the source and the tool's own
    // English: each language's file translates the other side.
    QTranslator translator;
    const auto useLanguage = [&translator](const QString& strLang, QString* pError) {
        const QString strFile = translationFile(strLang);
        if (loadTranslation(translator, strFile, translationDirs()) && QCoreApplication::installTranslator(&translator))
            return true;
        *pError = QStringLiteral("cannot find the translation %1.qm in %2")
                      .arg(strFile, translationDirs().join(QStringLiteral(", ")));
        return false;
    };
    SToolOptions options;
    QString strError;
    const int nParsed = parseOptions(argc, argv, &options, &strError, useLanguage);
    if (nParsed >= 0)
        return strError.isEmpty() ? nParsed : complain(strError);

    if (options.bDiff)
        return runDiff(options);
    CDiagramReader reader;
    if (!load(options.baInput, options, reader))
        return kBadInput;
    const SToolDiagram& diagram = reader.diagram();
    const SOrderResult result = orderDiagram(diagram, options.order);
    if (!options.strExplain.isEmpty())
        return runExplain(diagram, result, options);
    for (const QString& strWarning : warningLines(result))
        sayWarning(strWarning);
    if (!writeResult(diagram, result, options, &strError))
        return complain(strError);
    if (options.eAlgebraic != EAlgebraicLoops::Ignore)
        sayAlgebraic(diagram, result, options.eAlgebraic == EAlgebraicLoops::Error);
    if (options.eAlgebraic == EAlgebraicLoops::Error && result.hasAlgebraicLoop())
        return kRefused;
    return result.bOk ? kLevelled : kRefused;
}
