// SPDX-License-Identifier: BSD-3-Clause
// blockorder: orders the blocks of a diagram file with the ordering library
// and prints the levels as a table, JSON or a Graphviz picture.
#include "ToolOptions.h"
#include "files/FileIo.h"
#include "format/OutputStream.h"
#include "format/ResultFormat.h"
#include "order/LoopText.h"
#include "order/OrderResult.h"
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
// not written. The formats that can be large (DOT, the page) go to standard
// output piece by piece as they are made, never whole in memory; to a file
// they are made whole first, as the file is replaced in one go.
bool writeResult(const SToolDiagram& diagram, const SOrderResult& result, const SToolOptions& options, QString* pError)
{
    const bool bStreamed = options.eFormat == EFormat::Dot || options.eFormat == EFormat::Html;
    const auto make = [&](COutputStream& out) {
        if (options.eFormat == EFormat::Dot)
            writeDot(diagram, result, out);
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
    case EFormat::Json: baOut = formatJson(diagram, result); break;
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

    QByteArray baData;
    if (!readInput(options.baInput, &baData, &strError))
        return complain(strError);
    CDiagramReader reader;
    if (!reader.read(baData, writtenOut(displayName(options.baInput))))
        return complain(reader.errorString());
    const SToolDiagram& diagram = reader.diagram();
    for (const QString& strWarning : reader.warnings())
        sayWarning(strWarning);
    for (const QString& strType : unusedDelayTypes(diagram, options))
        sayWarning(CToolText::tr("--delay-types names \"%1\", which is the type of no block").arg(writtenOut(strType)));
    const SOrderResult result = orderDiagram(diagram, options.order);
    if (!writeResult(diagram, result, options, &strError))
        return complain(strError);
    if (options.eAlgebraic != EAlgebraicLoops::Ignore)
        sayAlgebraic(diagram, result, options.eAlgebraic == EAlgebraicLoops::Error);
    if (options.eAlgebraic == EAlgebraicLoops::Error && result.hasAlgebraicLoop())
        return kRefused;
    return result.bOk ? kLevelled : kRefused;
}
