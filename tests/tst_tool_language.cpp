// SPDX-License-Identifier: BSD-3-Clause
// The command-line host's languages: the locale, --lang, and every text in the language chosen.
#include "QtPrinters.h"
#include "ToolRun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------
//  Languages: the library's messages are Chinese at the source, the tool's
//  own English; --lang zh (the default) shows the tool's newer messages in
//  Chinese, --lang en the library's in English
// ---------------------------------------------------------------------------

TEST(ToolLanguageTest, NewMessagesComeInBothLanguages)
{
    const QByteArray baAlgebraic = loopDiagram("A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0");
    const SRun zh =
        runTool({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("--order=walk"), QStringLiteral("-")},
            baAlgebraic);
    EXPECT_EQ(loopLines(zh.strOut), QString());
    EXPECT_TRUE(zh.strOut.contains(QString::fromUtf8("回路 1，代数环：A → B → A\n"))) << zh.strOut.toStdString();
    EXPECT_EQ(zh.strErr, QString::fromUtf8("blockorder: 警告：回路 1 是代数环：A → B → A\n"));
    const SRun en =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"), QStringLiteral("-")},
            baAlgebraic);
    EXPECT_EQ(loopLines(en.strOut), QStringLiteral("loop 1, algebraic: A → B → A"));

    const QByteArray baPort =
        R"({"blocks":[{"id":"A"},{"id":"B","inPorts":2}],"wires":[{"from":"A","to":"B","inPort":7}]})";
    EXPECT_EQ(runTool({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("-")}, baPort).strErr,
        QString::fromUtf8("-:1:56: 连线 1：\"inPort\" 7 不是“B”的输入端口，它有 2 个输入端口\n"));
    EXPECT_EQ(runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baPort).strErr,
        QStringLiteral("-:1:56: wire 1: \"inPort\" 7 is not an input of \"B\", which has 2 input ports\n"));

    const SRun page = runTool({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("-f"),
        QStringLiteral("html"), example("tank-level")});
    EXPECT_TRUE(page.strOut.contains(QString::fromUtf8("查找模块"))) << "the page's own words";
    EXPECT_TRUE(page.strOut.contains(QString::fromUtf8("测点"))) << "the panel's words, for the script";
    const SRun pageEn = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"),
        QStringLiteral("html"), example("tank-level")});
    EXPECT_TRUE(pageEn.strOut.contains(QStringLiteral("Find a block")));
}

TEST(ToolLanguageTest, WithoutLangTheLocaleDecides)
{
    struct SRow
    {
        std::map<const char*, const char*> mapEnv;
        bool bChinese;
    };
    const SRow rows[] = {
        {{{"LANG", "zh_CN.UTF-8"}}, true},
        {{{"LANG", "zh_TW.UTF-8"}}, true},
        {{{"LANG", "en_US.UTF-8"}}, false},
        {{{"LANG", "de_DE.UTF-8"}}, false},
        {{{"LANG", "C"}}, false},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, false}, // LC_ALL wins over LANG
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, true},
    };
    for (const SRow& row : rows) {
        QProcessEnvironment environment = toolEnvironment(QString());
        std::string strRow;
        for (const auto& entry : row.mapEnv) {
            environment.insert(QLatin1String(entry.first), QLatin1String(entry.second));
            strRow += std::string(entry.first) + "=" + entry.second + " ";
        }
        const SRun run =
            runProgram(QStringLiteral(BLOCKORDER_TOOL), {example("wiring-errors")}, QByteArray(), environment);
        EXPECT_EQ(run.nExit, 1) << strRow;
        EXPECT_EQ(run.strOut.contains(QString::fromUtf8("输出模块需要其测点")), row.bChinese)
            << strRow << run.strOut.toStdString();
        EXPECT_EQ(run.strOut.contains(QStringLiteral("an output block needs its measurement point")), !row.bChinese)
            << strRow;
    }
    // --lang still decides over the locale.
    const SRun forced = runProgram(QStringLiteral(BLOCKORDER_TOOL),
        {QStringLiteral("--lang"), QStringLiteral("zh"), example("wiring-errors")}, QByteArray(),
        toolEnvironment(QStringLiteral("en_US.UTF-8")));
    EXPECT_TRUE(forced.strOut.contains(QString::fromUtf8("输出模块需要其测点")));
}

// Under a Chinese locale nothing the tool says is English, under an English
// one nothing is Chinese: the table, refusals, hints, the reader's and the
// usage's errors, the help.
TEST(ToolLanguageTest, EveryTextInTheLocalesLanguage)
{
    // Each of the two blocks is read by the other, so no block is left that nothing reads and the
    // diagram has no root.
    const QByteArray baNoRoot = loopDiagram("A:gain B:gain", "A>B:0 B>A:0");
    // Well-formed JSON with a value of the wrong type: the reader's own complaint, as against the
    // syntax error below.
    const QByteArray baBadJson = R"({"blocks": [{"id": "A", "inPorts": "two"}]})";
    const QByteArray baSyntax = R"({"blocks": [}")";
    struct SCase
    {
        // Must not be empty: the loop below asks for its first element to recognise --help.
        QStringList listArgs;
        QByteArray baStdin;
    };
    // Each case reaches a different source of text: a table with a delayed loop, wiring errors, a
    // refusal, two kinds of reader error, a usage error, the help, and an algebraic loop reported
    // as an error.
    const SCase cases[] = {
        {{QStringLiteral("-")}, loopDiagram("P:pid D:delay Q:sink", "P>D:0 D>P:0 P>Q:0")},
        {{example("wiring-errors")}, {}},
        {{QStringLiteral("-")}, baNoRoot},
        {{QStringLiteral("-")}, baBadJson},
        {{QStringLiteral("-")}, baSyntax},
        {{QStringLiteral("--format"), QStringLiteral("yaml"), example("tank-level")}, {}},
        {{QStringLiteral("--help")}, {}},
        {{QStringLiteral("--algebraic-loops"), QStringLiteral("error"), QStringLiteral("-")},
            loopDiagram("A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0")},
    };
    // Whole words in lower case only. The program's name at the head of a message does not count
    // as "block", since no word ends after the k.
    const QRegularExpression englishWord(QStringLiteral("\\b(refused|failed|blocks?|level|loops?|cannot|must|invalid|"
                                                        "warning|error|hint|unknown|use|default|output)\\b"));
    // The range holds ideographs only; full-width punctuation and the arrows of a loop line lie
    // outside it and do not count as Chinese.
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const SCase& c : cases) {
        const std::string strCase = c.listArgs.join(QLatin1Char(' ')).toStdString();
        const SRun zh = runProgram(
            QStringLiteral(BLOCKORDER_TOOL), c.listArgs, c.baStdin, toolEnvironment(QStringLiteral("zh_CN.UTF-8")));
        // Option names, ids and the file's own keys may be Latin; the words around them may not.
        QString strZh = zh.strOut + zh.strErr;
        // Without this, naming the option --algebraic-loops in a Chinese message would count as
        // the English word "loops", because a hyphen is a word boundary.
        strZh.remove(QRegularExpression(QStringLiteral("--[a-z-]+|\"[^\"]*\"|“[^”]*”|<[^>]*>")));
        // The help is left out of the word search, but must still contain Chinese below.
        if (c.listArgs.first() != QLatin1String("--help")) {
            const QRegularExpressionMatch match = englishWord.match(strZh);
            EXPECT_FALSE(match.hasMatch()) << strCase << ": \"" << match.captured().toStdString() << "\" in\n"
                                           << strZh.toStdString();
        }
        // Searched in the full text, before anything was removed. It also catches a run that
        // printed nothing, which the word search alone would let pass.
        EXPECT_TRUE(chinese.match(zh.strOut + zh.strErr).hasMatch()) << strCase;
        const SRun en = runProgram(
            QStringLiteral(BLOCKORDER_TOOL), c.listArgs, c.baStdin, toolEnvironment(QStringLiteral("en_US.UTF-8")));
        EXPECT_FALSE(chinese.match(en.strOut + en.strErr).hasMatch()) << strCase << ":\n"
                                                                      << (en.strOut + en.strErr).toStdString();
    }
}

// The help in one language, Qt's own words (its frame, its options) too,
// and wrapped by screen columns: a Chinese character takes two.
TEST(ToolLanguageTest, HelpIsInOneLanguageAndFitsTheScreen)
{
    const auto columns = [](const QString& strLine) {
        int nColumns = 0;
        for (const uint c : strLine.toUcs4())
            nColumns += (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
                    || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
                ? 2
                : 1;
        return nColumns;
    };
    struct SRow
    {
        const char* pLang;
        QStringList listAbsent; // words of the other language
        QStringList listPresent;
    };
    const SRow rows[] = {
        {"zh", {QStringLiteral("Usage:"), QStringLiteral("Options:"), QStringLiteral("Displays")},
            {QString::fromUtf8("用法："), QString::fromUtf8("选项："), QString::fromUtf8("显示版本信息。")}},
        {"en", {QString::fromUtf8("用法"), QString::fromUtf8("模块")}, {QStringLiteral("Usage:")}},
    };
    for (const SRow& row : rows) {
        const SRun run = runTool({QStringLiteral("--lang"), QLatin1String(row.pLang), QStringLiteral("--help")});
        ASSERT_EQ(run.nExit, 0) << row.pLang;
        for (const QString& strWord : row.listAbsent)
            EXPECT_FALSE(run.strOut.contains(strWord)) << row.pLang << ": " << strWord.toStdString();
        for (const QString& strWord : row.listPresent)
            EXPECT_TRUE(run.strOut.contains(strWord)) << row.pLang << ": " << strWord.toStdString();
        // (The first line holds the program's path, of any length.)
        for (const QString& strLine : run.strOut.split(QLatin1Char('\n')).mid(1)) {
            EXPECT_LE(columns(strLine), 80) << row.pLang << ": " << strLine.toStdString();
        }
        // Each description whole: nothing lost or doubled where lines break.
        EXPECT_TRUE(
            QString(run.strOut).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')).contains(QStringLiteral("--strict")))
            << row.pLang;
    }
}
