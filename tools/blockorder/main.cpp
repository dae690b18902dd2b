// SPDX-License-Identifier: BSD-3-Clause
// blockorder: orders the blocks of a diagram file with the ordering library
// and prints the levels as a table, JSON or a Graphviz picture.
#include "DiagramReader.h"
#include "FileIo.h"
#include "LoopText.h"
#include "OrderResult.h"
#include "ResultFormat.h"
#include "TerminalText.h"
#include "Translation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <unistd.h>

namespace {

enum EExit { kLevelled = 0, kRefused = 1, kBadInput = 2 };

int complain(const QString& strMessage)
{
    // Text from the file may hold anything; one message stays one line.
    std::fprintf(stderr, "blockorder: %s\n", escapeControls(strMessage).toLocal8Bit().constData());
    return kBadInput;
}

// The build tree, a relocated install and the configured install prefix.
QStringList translationDirs()
{
    const QString strApp = QCoreApplication::applicationDirPath();
    return {strApp + QStringLiteral("/../share/blockorder/translations"),
            strApp + QStringLiteral("/../../translations"),
            QStringLiteral(BLOCKORDER_QM_INSTALL_DIR)};
}


// The command line as the parser sees it: each byte one Latin-1 character,
// so that nothing is lost to a decoding and two different names never look
// alike; file names are taken back as their bytes, other values decoded.
QStringList byteArguments(int argc, char** argv)
{
    QStringList listArgs;
    listArgs.reserve(argc);
    for (int i = 0; i < argc; ++i)
        listArgs << QString::fromLatin1(argv[i]);
    return listArgs;
}

QByteArray argumentBytes(const QString& strValue)
{
    return strValue.toLatin1();
}

QString argumentText(const QString& strValue)
{
    return QString::fromLocal8Bit(strValue.toLatin1());
}

// Help that Qt prints through stdio and then exits with: a failed write
// must still say so and exit 2.
QByteArray s_baStdoutFailure;

extern "C" void checkStdoutAtExit()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    QByteArray baLine = s_baStdoutFailure;
    baLine.append(std::strerror(errno)).append('\n');
    const ssize_t nIgnored = ::write(STDERR_FILENO, baLine.constData(), std::size_t(baLine.size()));
    (void)nIgnored;
    std::_Exit(kBadInput);
}

// One line per algebraic loop: the levels stand, but no order of its blocks
// gives each one its inputs of the same step.
void warnAlgebraic(const SToolDiagram& diagram, const SOrderResult& result)
{
    for (std::size_t nLoop = 0; nLoop < result.vecLoop.size(); ++nLoop) {
        if (!result.vecLoop[nLoop].bAlgebraic)
            continue;
        const QString strLine = QCoreApplication::translate("blockorder", "warning: loop %1 is algebraic: %2")
                                    .arg(QString::number(nLoop + 1), cyclePath(diagram, result.vecLoop[nLoop].vecAlgebraicCycle));
        std::fprintf(stderr, "blockorder: %s\n", escapeControls(strLine).toLocal8Bit().constData());
    }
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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Orders the blocks of a diagram file by their dependencies.\n"
        "Exit status: 0 levelled, 1 refused by the check, 2 bad usage or input."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption formatOption({QStringLiteral("f"), QStringLiteral("format")},
        QStringLiteral("Output format: table (default), json, dot, svg (drawn by Graphviz's library) or html "
                       "(one self-contained page: the picture, the table, the loops and errors, a search)."), QStringLiteral("format"), QStringLiteral("table"));
    const QCommandLineOption langOption({QStringLiteral("l"), QStringLiteral("lang")},
        QStringLiteral("Language of the messages: zh or en (default: zh where the locale's language is Chinese, "
                       "en otherwise)."), QStringLiteral("lang"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the result to FILE instead of standard output."), QStringLiteral("FILE"));
    const QCommandLineOption delayOption(QStringLiteral("delay-types"),
        QStringLiteral("Block types that hold their output for a step, comma-separated (default: %1); "
                       "a block's property \"delaysOutput\" overrides its type.")
            .arg(SOrderOptions::defaultDelayTypes().join(QLatin1Char(','))),
        QStringLiteral("types"));
    const QCommandLineOption algebraicOption(QStringLiteral("algebraic-loops"),
        QStringLiteral("Feedback loops without a delaying block: warn (default, one line each on standard error), "
                       "error (exit 1) or ignore."),
        QStringLiteral("mode"), QStringLiteral("warn"));
    parser.addOptions({formatOption, langOption, outputOption, delayOption, algebraicOption});
    parser.addPositionalArgument(QStringLiteral("DIAGRAM"), QStringLiteral("The diagram file (JSON); - reads standard input."));

    if (!parser.parse(byteArguments(argc, argv)))
        return complain(argumentText(parser.errorText()) + QStringLiteral(" (see --help)"));
    QString strError;
    if (parser.isSet(helpOption))
        return writeStandardOutput(parser.helpText().toLocal8Bit(), &strError) ? kLevelled : complain(strError);
    if (parser.isSet(QStringLiteral("help-all"))) {
        s_baStdoutFailure = "blockorder: "
            + QCoreApplication::translate("blockorder", "cannot write to standard output: %1")
                  .arg(QString()).toLocal8Bit();
        std::atexit(checkStdoutAtExit);
        parser.showHelp(kLevelled); // Qt's own options too; does not return
    }
    if (parser.isSet(versionOption))
        return writeStandardOutput("blockorder " BLOCKORDER_VERSION "\n", &strError) ? kLevelled : complain(strError);
    const QStringList listArgs = parser.positionalArguments();
    if (listArgs.size() != 1)
        return complain(QStringLiteral("expected one diagram file (see --help)"));
    const QString strFormat = argumentText(parser.value(formatOption));
    const QStringList listFormats{QStringLiteral("table"), QStringLiteral("json"), QStringLiteral("dot"),
                                  QStringLiteral("svg"), QStringLiteral("html")};
    if (!listFormats.contains(strFormat))
        return complain(QStringLiteral("unknown format \"%1\": use table, json, dot, svg or html").arg(strFormat));
    const QString strLang = parser.isSet(langOption) ? argumentText(parser.value(langOption)) : localeLanguage();
    if (strLang != QLatin1String("zh") && strLang != QLatin1String("en"))
        return complain(QStringLiteral("unknown language \"%1\": use zh or en").arg(strLang));
    QTranslator translator;
    const QString strFile = translationFile(strLang);
    if (!loadTranslation(translator, strFile, translationDirs()) || !QCoreApplication::installTranslator(&translator))
        return complain(QStringLiteral("cannot find the translation %1.qm in %2")
                            .arg(strFile, translationDirs().join(QStringLiteral(", "))));

    const QString strAlgebraic = argumentText(parser.value(algebraicOption));
    if (strAlgebraic != QLatin1String("warn") && strAlgebraic != QLatin1String("error")
        && strAlgebraic != QLatin1String("ignore"))
        return complain(QCoreApplication::translate("blockorder",
                            "unknown mode \"%1\" for --algebraic-loops: use warn, error or ignore").arg(strAlgebraic));
    SOrderOptions options;
    if (parser.isSet(delayOption))
        options.listDelayTypes = argumentText(parser.value(delayOption)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parser.isSet(outputOption) && parser.value(outputOption).isEmpty())
        return complain(QCoreApplication::translate("blockorder",
                            "--output needs a file name; - writes to standard output (see --help)"));
    const QByteArray baInput = argumentBytes(listArgs.first());
    const QByteArray baOutput = parser.isSet(outputOption) ? argumentBytes(parser.value(outputOption)) : QByteArray("-");
    if (baInput.isEmpty())
        return complain(QStringLiteral("the diagram file name is empty"));

    QByteArray baData;
    if (!readInput(baInput, &baData, &strError))
        return complain(strError);
    CDiagramReader reader;
    if (!reader.read(baData, displayName(baInput)))
        return complain(reader.errorString());

    const SToolDiagram& diagram = reader.diagram();
    const SOrderResult result = orderDiagram(diagram, options);
    QByteArray baOut;
    if (strFormat == QLatin1String("json"))
        baOut = formatJson(diagram, result);
    else if (strFormat == QLatin1String("dot"))
        baOut = formatDot(diagram, result);
    else if (strFormat == QLatin1String("svg")) {
        if (!formatSvg(diagram, result, &baOut, &strError))
            return complain(strError);
    } else if (strFormat == QLatin1String("html"))
        baOut = formatHtml(diagram, result);
    else
        baOut = formatTable(diagram, result);
    if (!writeOutput(baOutput, baOut, &strError))
        return complain(strError);
    if (strAlgebraic != QLatin1String("ignore"))
        warnAlgebraic(diagram, result);
    if (strAlgebraic == QLatin1String("error") && result.hasAlgebraicLoop())
        return kRefused;
    return result.bOk ? kLevelled : kRefused;
}
