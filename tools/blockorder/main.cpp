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
#include "order/RunNotes.h"
#include "order/SequenceText.h"
#include "read/DiagramReader.h"
#include "text/TerminalText.h"
#include "text/ToolText.h"
#include "text/Translation.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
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

// The reader's notes, each on its own line as compilers write them, and
// the count where it stopped.
void sayNotes(const CDiagramReader& reader, const std::vector<SReadNote>& vecNote)
{
    for (const SReadNote& note : vecNote) {
        const QString strLine = oneLine(reader.line(note));
        std::fprintf(stderr, "%s%s\n", note.nLine > 0 ? "" : "blockorder: ", strLine.toLocal8Bit().constData());
    }
    if (reader.stoppedEarly())
        complain(CToolText::tr("stopped after %1 errors").arg(CDiagramReader::kMaxErrors));
}

void sayWarning(const SReadNote& note)
{
    std::fprintf(
        stderr, "blockorder: %s\n", oneLine(CToolText::tr("warning: %1").arg(note.strText)).toLocal8Bit().constData());
}

// A run that made no result, or could not write it: its message on
// standard error and, for JSON, its outcome on standard output.
int refuseUnread(const SToolOptions& options, const std::vector<SReadNote>& vecNote, const char* pStage = "read")
{
    if (options.eFormat == EFormat::Json) {
        QString strError;
        writeOutput("-", formatJsonUnread(vecNote, pStage), &strError);
    }
    return kBadInput;
}

// The result could not be written to the file -o names. Only then is a JSON
// outcome added: a failed write to standard output may have left half a
// result there.
int refuseUnwritten(const SToolOptions& options, const QString& strError, std::vector<SReadNote> vecNote,
    const std::vector<SReadNote>& vecMore = {})
{
    complain(strError);
    vecNote.insert(vecNote.end(), vecMore.begin(), vecMore.end());
    if (options.baOutput == "-")
        return kBadInput;
    SReadNote note = hostNote(strError, "cannot-write", true);
    note.strFile = writtenOut(displayName(options.baOutput));
    vecNote.push_back(note);
    return refuseUnread(options, vecNote, "write");
}

// The result in the format asked for, written where it was asked to go;
// false with the reason when the picture could not be made or the result
// not written. The formats that can be large (DOT, JSON, the page) go to standard
// output piece by piece as they are made, never whole in memory; to a file
// they are made whole first, as the file is replaced in one go.
bool writeResult(const SToolDiagram& diagram, const SOrderResult& result, const SRunNotes& notes,
    const SToolOptions& options, QString* pError)
{
    const bool bStreamed =
        options.eFormat == EFormat::Dot || options.eFormat == EFormat::Html || options.eFormat == EFormat::Json;
    const auto make = [&](COutputStream& out) {
        if (options.eFormat == EFormat::Dot)
            writeDot(diagram, result, out);
        else if (options.eFormat == EFormat::Json)
            writeJsonRun(diagram, result, notes, out);
        else
            writeHtml(diagram, result, options.layout, out,
                options.baInput == "-" ? QString() : writtenOut(displayName(options.baInput)));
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

// The reader's warnings, then the host's own (blocks that feed nothing, the
// delay types), each said as it is found.
SRunNotes hostNotes(const CDiagramReader& reader, const SToolOptions& options, const SOrderResult& result)
{
    const SToolDiagram& diagram = reader.diagram();
    SRunNotes notes;
    notes.vecWarning = reader.notes();
    const std::vector<SReadNote> vecDelay = options.bDelayTypesGiven
        ? delayTypeNotes(diagram, options.order.listDelayTypes, options.bDelayTypesAdded)
        : std::vector<SReadNote>();
    std::vector<SReadNote> vecHost = feedsNothingNotes(diagram, result);
    vecHost.insert(vecHost.end(), vecDelay.begin(), vecDelay.end());
    for (const SReadNote& note : vecHost) {
        sayWarning(note);
        notes.vecWarning.push_back(note);
    }
    return notes;
}

// --strict with warnings told: the run fails before anything is written.
int refuseStrict(const SToolOptions& options, const SRunNotes& notes, const std::vector<SReadNote>& vecPriority,
    const std::vector<SReadNote>& vecAlgebraic)
{
    for (const SReadNote& note : vecAlgebraic)
        sayWarning(note);
    const QString strStrict = CToolText::tr("warnings fail the run under --strict (%1 told)")
                                  .arg(notes.vecWarning.size() + vecPriority.size());
    complain(strStrict);
    std::vector<SReadNote> vecAll = notes.vecWarning;
    vecAll.insert(vecAll.end(), vecPriority.begin(), vecPriority.end());
    vecAll.push_back(hostNote(strStrict, "strict", true));
    return refuseUnread(options, vecAll);
}

// Reads one version for "diff": false when it cannot be read or is refused.
// Its messages are said, and its notes, each naming the file, added to
// @p pNotes for the JSON outcome.
bool load(const QByteArray& baName, CDiagramReader& reader, std::vector<SReadNote>* pNotes)
{
    const QString strFile = writtenOut(displayName(baName));
    QByteArray baData;
    QString strError;
    bool bRead = false;
    std::vector<SReadNote> vecNote;
    if (readInput(baName, &baData, &strError)) {
        bRead = reader.read(baData, strFile);
        sayNotes(reader, reader.notes());
        vecNote = reader.notes();
    } else {
        complain(strError);
        vecNote.push_back(hostNote(strError, "cannot-read", true));
    }
    for (SReadNote& note : vecNote) {
        note.strFile = strFile;
        pNotes->push_back(note);
    }
    return bRead;
}

// "diff OLD NEW": each ordered as a run would, then compared. Both files
// are read before either is refused, so that one run names the mistakes
// of both.
int runDiff(const SToolOptions& options)
{
    CDiagramReader oldReader, newReader;
    std::vector<SReadNote> vecNote;
    const bool bOldRead = load(options.baOld, oldReader, &vecNote);
    const bool bNewRead = load(options.baInput, newReader, &vecNote);
    if (!bOldRead || !bNewRead)
        return refuseUnread(options, vecNote);
    const SOrderResult oldResult = orderDiagram(oldReader.diagram(), options.order);
    const SOrderResult newResult = orderDiagram(newReader.diagram(), options.order);
    for (const auto& side :
        {std::make_pair(&oldResult, &options.baOld), std::make_pair(&newResult, &options.baInput)}) {
        if (side.first->bOk)
            continue;
        const QString strFile = writtenOut(displayName(*side.second));
        const QString strRefused = CToolText::tr("%1 is refused by the check; order it alone to see why").arg(strFile);
        complain(strRefused);
        SReadNote note = hostNote(strRefused, "version-refused", true);
        note.strFile = strFile;
        vecNote.push_back(note);
        return refuseUnread(options, vecNote, "diff");
    }
    const SOrderDiff diff = diffOrders(oldReader.diagram(), oldResult, newReader.diagram(), newResult);
    const QByteArray baOut = options.eFormat == EFormat::Json
        ? formatDiffJson(oldReader.diagram(), oldResult, newReader.diagram(), newResult, diff)
        : formatDiffTable(oldReader.diagram(), oldResult, newReader.diagram(), newResult, diff);
    QString strError;
    if (!writeOutput(options.baOutput, baOut, &strError))
        return refuseUnwritten(options, strError, vecNote);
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
    QTranslator qtTranslator;
    const auto useLanguage = [&translator, &qtTranslator](const QString& strLang, QString* pError) {
        // Qt's own words (the help's frame, its options) in the same
        // language, from Debian's Qt translations; English is Qt's source.
        if (strLang == QLatin1String("zh")
            && qtTranslator.load(
                QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTranslator);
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
    if (nParsed >= 0) {
        if (strError.isEmpty())
            return nParsed;
        complain(strError);
        if (options.eFormat == EFormat::Json)
            writeOutput("-", formatJsonUnread({hostNote(strError, "usage", true)}, "options"), &strError);
        return nParsed;
    }

    if (options.bDiff)
        return runDiff(options);
    QByteArray baData;
    if (!readInput(options.baInput, &baData, &strError)) {
        complain(strError);
        return refuseUnread(options, {hostNote(strError, "cannot-read", true)});
    }
    CDiagramReader reader;
    const bool bRead = reader.read(baData, writtenOut(displayName(options.baInput)));
    sayNotes(reader, reader.notes());
    if (!bRead)
        return refuseUnread(options, reader.notes());
    const SToolDiagram& diagram = reader.diagram();
    SOrderOptions order = options.order;
    order.bWhy = options.eFormat == EFormat::Json || options.eFormat == EFormat::Html || !options.strExplain.isEmpty();
    const SOrderResult result = orderDiagram(diagram, order);
    SRunNotes notes = hostNotes(reader, options, result);
    if (!options.strExplain.isEmpty())
        return runExplain(diagram, result, options);
    // The priorities the data flow overrides: warnings of the run (the JSON
    // result lists them after the others).
    const std::vector<SReadNote> vecPriority = priorityNotes(result);
    for (const SReadNote& note : vecPriority)
        sayWarning(note);
    const bool bAlgebraicError = options.eAlgebraic == EAlgebraicLoops::Error;
    const std::vector<SReadNote> vecAlgebraic = options.eAlgebraic == EAlgebraicLoops::Ignore
        ? std::vector<SReadNote>()
        : algebraicNotes(diagram, result, bAlgebraicError);
    for (const SReadNote& note : vecAlgebraic)
        (bAlgebraicError ? notes.vecError : notes.vecWarning).push_back(note);
    // Warnings fail the run under --strict, before anything is written.
    if (options.bStrict && (!notes.vecWarning.empty() || !vecPriority.empty()))
        return refuseStrict(options, notes, vecPriority, vecAlgebraic);
    if (!writeResult(diagram, result, notes, options, &strError))
        return refuseUnwritten(options, strError, notes.vecWarning, vecPriority);
    for (const SReadNote& note : vecAlgebraic)
        std::fprintf(stderr, "blockorder: %s\n",
            (bAlgebraicError ? CToolText::tr("error: %1") : CToolText::tr("warning: %1"))
                .arg(note.strText)
                .toLocal8Bit()
                .constData());
    if (bAlgebraicError && !vecAlgebraic.empty())
        return kRefused;
    return result.bOk ? kLevelled : kRefused;
}
