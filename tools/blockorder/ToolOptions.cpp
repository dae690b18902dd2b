// SPDX-License-Identifier: BSD-3-Clause
// The host's command line: names as bytes, the options' values in one table,
// the language from the locale.
#include "ToolOptions.h"

#include "files/FileIo.h"
#include "text/HelpWrap.h"
#include "text/ToolText.h"
#include "text/Translation.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

// Turns the raw arguments into SToolOptions in two passes. askedLanguage() first picks out the
// language alone, so that the caller's useLanguage can load it; parseOptions() then builds the
// full parser, whose texts are translated as they are built. Each choice table feeds
// choiceOption() for the help and the default, and pickValue() for the check and the result.
// Arguments pass through the parser as Latin-1 and are turned back by argumentBytes() for file
// names or argumentText() for text.
enum EExit { kDone = 0, kBadUsage = 2 };

// ---------------------------------------------------------------------------
//  The options with a fixed set of values: the first is the default
// ---------------------------------------------------------------------------

// A value's note, said in the help after its name.
struct SNote
{
    int nValue;
    const char* pNote;
};

struct SChoice
{
    const char* pLong;
    const char* pShort; // or null
    const char* pValueName;
    const char* pIntro;
    const char* pUnknown; // %1 the value typed, %2 the values
    const CNames& names; // the values, by the names all the faces give them (Vocabulary.h)
    std::vector<SNote> vecNote;
};

const SChoice& formatChoice()
{
    static const SChoice choice{"format", "f", "format", QT_TRANSLATE_NOOP("blockorder", "Output format"),
        QT_TRANSLATE_NOOP("blockorder", "unknown format \"%1\": use %2"), formatNames(),
        {{int(EFormat::Svg), QT_TRANSLATE_NOOP("blockorder", "drawn by Graphviz's library")},
            {int(EFormat::Html),
                QT_TRANSLATE_NOOP(
                    "blockorder", "one self-contained page: the picture, the table, the loops and errors, a search")}}};
    return choice;
}

const SChoice& orderChoice()
{
    static const SChoice choice{"order", nullptr, "order", QT_TRANSLATE_NOOP("blockorder", "How to level"),
        QT_TRANSLATE_NOOP("blockorder", "unknown order \"%1\": use %2"), orderNames(),
        {{int(EOrder::Walk),
             QT_TRANSLATE_NOOP(
                 "blockorder", "the library's check: levels from the walk upstream from the root blocks")},
            {int(EOrder::Dataflow),
                QT_TRANSLATE_NOOP("blockorder",
                    "the order of one step: inputs of delaying blocks do not constrain it; "
                    "an algebraic loop refuses the diagram")}}};
    return choice;
}

const SChoice& algebraicChoice()
{
    static const SChoice choice{"algebraic-loops", nullptr, "mode",
        QT_TRANSLATE_NOOP("blockorder", "Feedback loops without a delaying block"),
        QT_TRANSLATE_NOOP("blockorder", "unknown mode \"%1\" for --algebraic-loops: use %2"), algebraicLoopNames(),
        {{int(EAlgebraicLoops::Warn), QT_TRANSLATE_NOOP("blockorder", "one line each on standard error")},
            {int(EAlgebraicLoops::Error), QT_TRANSLATE_NOOP("blockorder", "exit 1")}}};
    return choice;
}

// "a, b or c"
QString valueList(const SChoice& choice)
{
    QStringList listNames;
    for (const SNamedValue& value : choice.names)
        listNames << QLatin1String(value.pName);
    const QString strLast = listNames.takeLast();
    return listNames.isEmpty() ? strLast : CToolText::tr("%1 or %2").arg(listNames.join(QStringLiteral(", ")), strLast);
}

QCommandLineOption choiceOption(const SChoice& choice)
{
    QStringList listShown;
    for (std::size_t i = 0; i < choice.names.size(); ++i) {
        const SNamedValue& value = choice.names[i];
        QString strShown = QLatin1String(value.pName);
        QStringList listNotes;
        if (i == 0)
            listNotes << CToolText::tr("default");
        for (const SNote& note : choice.vecNote)
            if (note.nValue == value.nValue)
                listNotes << CToolText::tr(note.pNote);
        if (!listNotes.isEmpty())
            strShown += QStringLiteral(" (") + listNotes.join(QStringLiteral(", ")) + QLatin1Char(')');
        listShown << strShown;
    }
    const QString strLast = listShown.takeLast();
    const QString strValues =
        listShown.isEmpty() ? strLast : CToolText::tr("%1 or %2").arg(listShown.join(QStringLiteral(", ")), strLast);
    QStringList listOption{QLatin1String(choice.pLong)};
    if (choice.pShort != nullptr)
        listOption.prepend(QLatin1String(choice.pShort));
    return QCommandLineOption(listOption, CToolText::tr("%1: %2.").arg(CToolText::tr(choice.pIntro), strValues),
        QLatin1String(choice.pValueName), QLatin1String(choice.names.front().pName));
}

bool pickValue(const SChoice& choice, const QString& strTyped, int* pValue, QString* pError)
{
    for (const SNamedValue& value : choice.names)
        if (strTyped == QLatin1String(value.pName)) {
            *pValue = value.nValue;
            return true;
        }
    *pError = CToolText::tr(choice.pUnknown).arg(strTyped, valueList(choice));
    return false;
}

// ---------------------------------------------------------------------------
//  The command line's bytes
// ---------------------------------------------------------------------------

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

// Undoes byteArguments(): a UTF-8 é arrives as the bytes C3 A9, passes the parser as two
// characters and comes back as C3 A9. Only for text still in that form, since toLatin1() cannot
// keep characters above U+00FF.
QByteArray argumentBytes(const QString& strValue)
{
    return strValue.toLatin1();
}

// The same bytes, decoded in the local encoding for values that are compared or shown.
QString argumentText(const QString& strValue)
{
    return QString::fromLocal8Bit(strValue.toLatin1());
}

// Help that Qt prints through stdio and then exits with: a failed write
// must still say so and exit 2.
QByteArray s_baStdoutFailure;

// Runs inside exit(), too late to return a status, so a failure ends the process with _Exit(),
// whose status replaces the one given to exit(). ferror() also catches a write that failed
// earlier, when nothing is left to flush.
extern "C" void checkStdoutAtExit()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return;
    QByteArray baLine = s_baStdoutFailure;
    baLine.append(std::strerror(errno)).append('\n');
    const ssize_t nIgnored = ::write(STDERR_FILENO, baLine.constData(), std::size_t(baLine.size()));
    (void)nIgnored;
    std::_Exit(kBadUsage);
}

// A limit of the layout: a number above 0 and at most dMax.
bool parseLimit(const QString& strValue, double dMax, double* pValue)
{
    bool bOk = false;
    const double dValue = strValue.toDouble(&bOk);
    // Written as !(dValue > 0) so that NaN, for which the comparison is false, is refused too;
    // infinity fails against dMax. *pValue keeps its old value on a refusal.
    if (!bOk || !(dValue > 0) || dValue > dMax)
        return false;
    *pValue = dValue;
    return true;
}

} // namespace

namespace {

// The value of one option (-S or --LONG) among the arguments, read before
// the whole command line, whatever else it holds; false when not given.
bool earlyValue(int argc, char** argv, const QString& strShort, const QString& strLong, QString* pValue)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption({strShort, strLong}, QString(), strLong));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    QStringList listArgs = byteArguments(argc, argv);
    // Only this option matters here: every other is taken for a positional argument.
    const QString strShortDash = QLatin1Char('-') + strShort;
    const QString strLongDash = QStringLiteral("--") + strLong;
    QStringList listKept{listArgs.value(0)};
    for (int i = 1; i < listArgs.size(); ++i) {
        const QString& strArg = listArgs.at(i);
        if (strArg == QLatin1String("--"))
            break;
        if (strArg == strShortDash || strArg == strLongDash) {
            listKept << strArg << listArgs.value(i + 1);
            ++i;
        } else if (strArg.startsWith(strLongDash + QLatin1Char('='))
            || (strArg.startsWith(strShortDash) && strArg.size() > 2 && !strArg.startsWith(QLatin1String("--")))) {
            listKept << strArg;
        }
    }
    if (!parser.parse(listKept) || !parser.isSet(strLong))
        return false;
    *pValue = argumentText(parser.value(strLong));
    return true;
}

// The language that --lang names, or the locale's: read first, so that the
// help and every message come in it.
QString askedLanguage(int argc, char** argv)
{
    QString strLang;
    return earlyValue(argc, argv, QStringLiteral("l"), QStringLiteral("lang"), &strLang) ? strLang : localeLanguage();
}

// The options, each added to @p parser, with the help and the positional argument.
struct SOptionSet
{
    QCommandLineOption help, version, format, lang, output, delay, algebraic, order, timeout, memory, strict, anyway,
        cores, explain;
};

SOptionSet addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        CToolText::tr("Orders the blocks of a diagram file by their dependencies.\n"
                      "Exit status: 0 levelled, 1 refused by the check, 2 bad usage or input."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption formatOption = choiceOption(formatChoice());
    const QCommandLineOption langOption({QStringLiteral("l"), QStringLiteral("lang")},
        CToolText::tr(
            "Language of the messages: zh or en (default: zh where the locale's language is Chinese, en otherwise)."),
        QStringLiteral("lang"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
        CToolText::tr("Write the result to FILE instead of standard output."), QStringLiteral("FILE"));
    const QCommandLineOption delayOption(QStringLiteral("delay-types"),
        CToolText::tr("Block types that hold their output for a step, comma-separated (default: %1); "
                      "+types adds to the default list; a block's property \"delaysOutput\" overrides its type.")
            .arg(SOrderOptions::defaultDelayTypes().join(QLatin1Char(','))),
        QStringLiteral("types"));
    const QCommandLineOption algebraicOption = choiceOption(algebraicChoice());
    const QCommandLineOption orderOption = choiceOption(orderChoice());
    const QCommandLineOption timeoutOption(QStringLiteral("layout-timeout"),
        CToolText::tr("Seconds the picture's layout may take before it is stopped (default %1).")
            .arg(SLayoutLimits::kDefaultSeconds),
        QStringLiteral("seconds"));
    const QCommandLineOption memoryOption(QStringLiteral("layout-memory"),
        CToolText::tr("Megabytes of memory the picture's layout may take (default %1).")
            .arg(SLayoutLimits::kDefaultMegabytes),
        QStringLiteral("MB"));
    const QCommandLineOption anywayOption(QStringLiteral("layout-anyway"),
        CToolText::tr("Lay out the picture whatever its predicted cost (the time and memory limits still hold)."));
    const QCommandLineOption strictOption(
        QStringLiteral("strict"), CToolText::tr("Warnings fail the run (exit 2), before any result is written."));
    const QCommandLineOption coresOption(QStringLiteral("cores"),
        CToolText::tr("Also print a schedule of the dataflow order for P cores (1 to 65536), the critical path "
                      "first; each block costs 1 or its property \"cost\"."),
        QStringLiteral("P"));
    const QCommandLineOption explainOption(QStringLiteral("explain"),
        CToolText::tr("Print only the chain of wires that sets the level of the block ID (dataflow order)."),
        QStringLiteral("ID"));
    parser.addOptions({formatOption, langOption, outputOption, delayOption, algebraicOption, orderOption, timeoutOption,
        memoryOption, anywayOption, strictOption, coresOption, explainOption});
    parser.addPositionalArgument(QStringLiteral("DIAGRAM"),
        CToolText::tr("The diagram file (JSON); - reads standard input. \"diff OLD NEW\" compares the orders of "
                      "two versions instead: exit 0 when their sequences agree, 1 when they differ."));
    return {helpOption, versionOption, formatOption, langOption, outputOption, delayOption, algebraicOption,
        orderOption, timeoutOption, memoryOption, strictOption, anywayOption, coresOption, explainOption};
}

// The values of the options given, into @p pOptions: -1 to go on, else the exit status.
int readValues(const QCommandLineParser& parser, const SOptionSet& set, const QString& strInput, SToolOptions* pOptions,
    QString* pError)
{
    int nValue = 0;
    if (!pickValue(formatChoice(), argumentText(parser.value(set.format)), &nValue, pError))
        return kBadUsage;
    pOptions->eFormat = EFormat(nValue);
    if (!pickValue(algebraicChoice(), argumentText(parser.value(set.algebraic)), &nValue, pError))
        return kBadUsage;
    pOptions->eAlgebraic = EAlgebraicLoops(nValue);
    if (!pickValue(orderChoice(), argumentText(parser.value(set.order)), &nValue, pError))
        return kBadUsage;
    pOptions->order.eOrder = EOrder(nValue);
    if (parser.isSet(set.delay)) {
        bool bAdded = false;
        pOptions->order.listDelayTypes = delayTypeList(argumentText(parser.value(set.delay)), &bAdded);
        pOptions->bDelayTypesGiven = true;
        pOptions->bDelayTypesAdded = bAdded;
    }
    pOptions->bStrict = parser.isSet(set.strict);
    if (parser.isSet(set.output) && parser.value(set.output).isEmpty()) {
        *pError = CToolText::tr("--output needs a file name; - writes to standard output (see --help)");
        return kBadUsage;
    }
    if (parser.isSet(set.timeout) && !parseLimit(parser.value(set.timeout), 3600.0, &pOptions->layout.dSeconds)) {
        *pError = CToolText::tr("--layout-timeout takes seconds above 0, at most 3600");
        return kBadUsage;
    }
    double dMegabytes = pOptions->layout.nMegabytes;
    if (parser.isSet(set.memory) && !parseLimit(parser.value(set.memory), 1048576.0, &dMegabytes)) {
        *pError = CToolText::tr("--layout-memory takes megabytes above 0, at most 1048576");
        return kBadUsage;
    }
    pOptions->layout.nMegabytes = std::max(1, int(dMegabytes));
    pOptions->layout.bAnyCost = parser.isSet(set.anyway);
    if (parser.isSet(set.cores)) {
        bool bNumber = false;
        const int nCores = parser.value(set.cores).toInt(&bNumber);
        if (!bNumber || nCores < 1 || nCores > 65536) {
            *pError = CToolText::tr("--cores takes a whole number from 1 to 65536");
            return kBadUsage;
        }
        pOptions->order.nCores = nCores;
    }
    if (parser.isSet(set.explain))
        pOptions->strExplain = argumentText(parser.value(set.explain));
    pOptions->baInput = argumentBytes(strInput);
    if (parser.isSet(set.output))
        pOptions->baOutput = argumentBytes(parser.value(set.output));
    if (pOptions->baInput.isEmpty()) {
        *pError = CToolText::tr("the diagram file name is empty");
        return kBadUsage;
    }
    return -1;
}

} // namespace

int parseOptions(int argc, char** argv, SToolOptions* pOptions, QString* pError,
    const std::function<bool(const QString&, QString*)>& useLanguage)
{
    pOptions->strLang = askedLanguage(argc, argv);
    // JSON asked for: a refused command line is told in JSON too.
    QString strFormat;
    if (earlyValue(argc, argv, QStringLiteral("f"), QStringLiteral("format"), &strFormat)
        && strFormat == QLatin1String(nameOf(formatNames(), int(EFormat::Json))))
        pOptions->eFormat = EFormat::Json;
    if (!isLanguage(pOptions->strLang)) {
        useLanguage(localeLanguage(), pError);
        *pError = CToolText::tr("unknown language \"%1\": use zh or en").arg(pOptions->strLang);
        return kBadUsage;
    }
    if (!useLanguage(pOptions->strLang, pError))
        return kBadUsage;
    QCommandLineParser parser;
    const SOptionSet set = addOptions(parser);
    if (!parser.parse(byteArguments(argc, argv))) {
        *pError = argumentText(parser.errorText()) + CToolText::tr(" (see --help)");
        return kBadUsage;
    }
    if (parser.isSet(set.help)) {
        // The descriptions as written, for the help wrapped by screen columns.
        QStringList listTexts;
        for (const QCommandLineOption* pOption : {&set.format, &set.lang, &set.output, &set.delay, &set.algebraic,
                 &set.order, &set.timeout, &set.memory, &set.strict, &set.anyway})
            listTexts << pOption->description();
        return writeStandardOutput(wrapHelp(parser.helpText(), listTexts).toLocal8Bit(), pError) ? kDone : kBadUsage;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        s_baStdoutFailure =
            "blockorder: " + CToolText::tr("cannot write to standard output: %1").arg(QString()).toLocal8Bit();
        std::atexit(checkStdoutAtExit);
        parser.showHelp(kDone); // Qt's own options too; does not return
    }
    if (parser.isSet(set.version))
        return writeStandardOutput("blockorder " BLOCKORDER_VERSION "\n", pError) ? kDone : kBadUsage;
    QStringList listArgs = parser.positionalArguments();
    if (listArgs.size() == 3 && listArgs.first() == QLatin1String("diff")) {
        pOptions->bDiff = true;
        pOptions->baOld = argumentBytes(listArgs.at(1));
        listArgs.removeFirst();
        listArgs.removeFirst();
        if (pOptions->baOld.isEmpty()) {
            *pError = CToolText::tr("the diagram file name is empty");
            return kBadUsage;
        }
    }
    if (listArgs.size() != 1) {
        *pError = CToolText::tr("expected one diagram file, or diff and two (see --help)");
        return kBadUsage;
    }

    return readValues(parser, set, listArgs.first(), pOptions, pError);
}
