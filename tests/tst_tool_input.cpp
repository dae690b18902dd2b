// SPDX-License-Identifier: BSD-3-Clause
// The command-line host's input: usage, bad input and what the reader refuses, hostile names, the errors it pairs with
// blocks.
#include "QtPrinters.h"
#include "ToolRun.h"
#include "order/Vocabulary.h"

#include <QDir>
#include <QFile>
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
#include <utility>

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------
//  Usage and bad input: exit status 2, one message, no result
// ---------------------------------------------------------------------------

struct SUsageRow
{
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // GoogleTest needs it to be unique within the suite and made of letters, digits or
    // underscores.
    const char* pName;
    // An entry spelled EXAMPLE stands for the path of the tank-level diagram. The test body swaps
    // it in, so the table itself holds no path that depends on where the examples lie.
    QStringList listArgs;
    // 0 where the tool answers the request, as for --help; 2 where it refuses the command line or
    // cannot read the file.
    int nExit;
    // Matched as a substring here and in pErr, so "" fits whatever was written and leaves that
    // stream unchecked.
    const char* pOut; // expected in stdout
    const char* pErr; // expected in stderr
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failing row would be shown as the raw bytes of the struct. It has to stay in the namespace
// of SUsageRow.
void PrintTo(const SUsageRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

// Empty on purpose: it ties TEST_P and the table to the row type, and no state is shared between
// rows.
class ToolUsageTest : public ::testing::TestWithParam<SUsageRow>
{ };

// Runs the tool once per row and compares the exit status exactly, but the two streams by
// substring. Rows can therefore name the telling part of a message and leave the rest of its
// wording free.
TEST_P(ToolUsageTest, ExitStatusAndMessage)
{
    const SUsageRow& row = GetParam();
    QStringList listArgs;
    // The comparison is with the whole argument, so a longer argument that merely contains EXAMPLE
    // is passed on as it stands.
    for (const QString& strArg : row.listArgs)
        listArgs << (strArg == QLatin1String("EXAMPLE") ? example("tank-level") : strArg);
    const SRun run = runTool(listArgs);
    // The tool's own stderr goes into the failure text, since it usually says why the status
    // differs from the expected one.
    EXPECT_EQ(run.nExit, row.nExit) << run.strErr.toStdString();
    EXPECT_TRUE(run.strOut.contains(QString::fromUtf8(row.pOut))) << run.strOut.toStdString();
    EXPECT_TRUE(run.strErr.contains(QString::fromUtf8(row.pErr))) << run.strErr.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolUsageTest,
    ::testing::Values(SUsageRow{"Help", {QStringLiteral("--help")}, 0, "--format", ""},
        SUsageRow{"Version", {QStringLiteral("--version")}, 0, "blockorder 1.", ""},
        SUsageRow{"NoDiagram", {}, 2, "", "expected one diagram file"},
        SUsageRow{
            "TwoDiagrams", {QStringLiteral("EXAMPLE"), QStringLiteral("EXAMPLE")}, 2, "", "expected one diagram file"},
        SUsageRow{"UnknownFormat", {QStringLiteral("-f"), QStringLiteral("xml"), QStringLiteral("EXAMPLE")}, 2, "",
            "unknown format \"xml\""},
        SUsageRow{"UnknownOrder", {QStringLiteral("--order"), QStringLiteral("kahn"), QStringLiteral("EXAMPLE")}, 2, "",
            "\"kahn\""},
        SUsageRow{"UnknownLanguage", {QStringLiteral("--lang"), QStringLiteral("fr"), QStringLiteral("EXAMPLE")}, 2, "",
            "unknown language \"fr\""},
        SUsageRow{"UnknownOption", {QStringLiteral("--colour"), QStringLiteral("EXAMPLE")}, 2, "", "colour"},
        SUsageRow{"MissingFile", {QStringLiteral("/nonexistent/diagram.json")}, 2, "",
            "cannot read /nonexistent/diagram.json"},
        SUsageRow{"TimeoutZero",
            {QStringLiteral("--lang=en"), QStringLiteral("--layout-timeout"), QStringLiteral("0"),
                QStringLiteral("EXAMPLE")},
            2, "", "--layout-timeout takes seconds"},
        SUsageRow{"TimeoutText",
            {QStringLiteral("--lang=en"), QStringLiteral("--layout-timeout=soon"), QStringLiteral("EXAMPLE")}, 2, "",
            "--layout-timeout takes seconds"},
        SUsageRow{"TimeoutTooLong",
            {QStringLiteral("--lang=en"), QStringLiteral("--layout-timeout=3601"), QStringLiteral("EXAMPLE")}, 2, "",
            "--layout-timeout takes seconds"},
        SUsageRow{"MemoryNegative",
            {QStringLiteral("--lang=en"), QStringLiteral("--layout-memory=-5"), QStringLiteral("EXAMPLE")}, 2, "",
            "--layout-memory takes megabytes"},
        SUsageRow{"MemoryNotANumber",
            {QStringLiteral("--lang=en"), QStringLiteral("--layout-memory=nan"), QStringLiteral("EXAMPLE")}, 2, "",
            "--layout-memory takes megabytes"}),
    [](const ::testing::TestParamInfo<SUsageRow>& info) { return info.param.pName; });

struct SBadInputRow
{
    const char* pName;
    const char* pDiagram;
    const char* pPlace; // "LINE:COLUMN" of the error
    // The message without the "blockorder: path: " in front and the newline behind, both of which
    // the test adds. It is compared whole, so a changed word or offset fails the row.
    const char* pErr;
    // Checked in both directions: a schema that becomes stricter or looser than the row says fails
    // the test too. For example, delayedInputs [0.5] is refused by both, while [0, 2] with inPorts
    // 2 passes the schema, because the bound 2 comes from another value of the block.
    bool bSchema = false; // the diagram schema refuses it as well
};

// The rows of this table need an overload of their own, for the same lookup.
void PrintTo(const SBadInputRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class ToolBadInputTest : public ::testing::TestWithParam<SBadInputRow>
{ };

TEST_P(ToolBadInputTest, RefusedWithOneMessage)
{
    const SBadInputRow& row = GetParam();
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("bad.json"));
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.pDiagram);
    file.close();

    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), strPath});
    EXPECT_EQ(run.nExit, 2);
    EXPECT_TRUE(run.strOut.isEmpty()) << "no partial result: " << run.strOut.toStdString();
    EXPECT_EQ(
        run.strErr, QStringLiteral("%1:%2: %3\n").arg(strPath, QLatin1String(row.pPlace), QString::fromUtf8(row.pErr)));
    // As JSON: the same error with its code and place, and the result valid.
    const SRun json = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("json"), strPath});
    EXPECT_EQ(json.nExit, 2);
    EXPECT_EQ(schemaErrors("result.schema.json", json.strOut.toUtf8()), QString());
    const QJsonObject result = QJsonDocument::fromJson(json.strOut.toUtf8()).object();
    EXPECT_EQ(result.value(QStringLiteral("ok")), QJsonValue(false));
    const QJsonObject error = result.value(QStringLiteral("errors")).toArray().first().toObject();
    EXPECT_EQ(error.value(QStringLiteral("message")).toString(), QString::fromUtf8(row.pErr));
    EXPECT_EQ(QStringLiteral("%1:%2").arg(QString::number(error.value(QStringLiteral("line")).toInt()),
                  QString::number(error.value(QStringLiteral("column")).toInt())),
        QLatin1String(row.pPlace));
    // What the schema can say of one value at a time, it says too; what
    // spans values (unique ids, known blocks, ports against counts) it cannot.
    const QString strSchema = schemaErrors("diagram.schema.json", row.pDiagram);
    EXPECT_EQ(!strSchema.isEmpty(), row.bSchema) << strSchema.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolBadInputTest,
    ::testing::Values(SBadInputRow{"Empty", "", "1:1", "invalid JSON: the file holds no JSON", true},
        SBadInputRow{"Malformed", "{\"blocks\": [", "1:13", "invalid JSON: the file ends before the JSON does", true},
        SBadInputRow{"MissingComma", "{\"blocks\": [] \"wires\": []}", "1:21",
            "invalid JSON: in an object, a string where '}' belongs", true},
        SBadInputRow{"TrailingText", "{\"blocks\": []} x", "1:16",
            "invalid JSON: in a value, a word that is not true, false or null where the end of the file belongs", true},

        SBadInputRow{"DelayedInputsNotArray",
            "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": 1}}]}", "1:54",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below "
            "\"inPorts\" (2)",
            true},
        SBadInputRow{"DelayedInputPastPorts",
            "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": [0, 2]}}]}", "1:54",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below "
            "\"inPorts\" (2)",
            false},
        SBadInputRow{"DelayedInputNotWhole",
            "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": [0.5]}}]}", "1:54",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below "
            "\"inPorts\" (2)",
            true},
        SBadInputRow{"DelayedInputNested",
            "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": [[1]]}}]}", "1:54",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below "
            "\"inPorts\" (2)",
            true},
        SBadInputRow{
            "TopLevelArray", "[]", "1:1", "the top level must be an object with \"blocks\" and \"wires\"", true},
        SBadInputRow{"NoBlocks", "{}", "1:2", "\"blocks\" must be an array, not missing", true},
        SBadInputRow{"BlocksNotArray", "{\"blocks\": {}}", "1:12", "\"blocks\" must be an array, not an object", true},
        SBadInputRow{"BlockNotObject", "{\"blocks\": [3]}", "1:13", "block 1 must be an object, not a number", true},
        SBadInputRow{"MissingId", "{\"blocks\": [{\"type\": \"gain\"}]}", "1:13",
            "block 1 needs an \"id\" that is a non-empty string", true},
        SBadInputRow{"NumericId", "{\"blocks\": [{\"id\": 7}]}", "1:13",
            "block 1 needs an \"id\" that is a non-empty string", true},
        SBadInputRow{"DuplicateId", "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\"}, {\"id\": \"A\"}]}", "1:40",
            "block 3 repeats the id \"A\" of block 1"},
        SBadInputRow{"TypeNotString", "{\"blocks\": [{\"id\": \"A\", \"type\": 5}]}", "1:25",
            "block 1 (\"A\"): \"type\" must be a string", true},
        SBadInputRow{"NameNotString", "{\"blocks\": [{\"id\": \"A\", \"name\": null}]}", "1:25",
            "block 1 (\"A\"): \"name\" must be a string", true},
        SBadInputRow{"NegativePorts", "{\"blocks\": [{\"id\": \"A\", \"inPorts\": -1}]}", "1:25",
            "block 1 (\"A\"): \"inPorts\" must be a whole number of at least 0", true},
        SBadInputRow{"FractionalPorts", "{\"blocks\": [{\"id\": \"A\", \"inPorts\": 1.5}]}", "1:25",
            "block 1 (\"A\"): \"inPorts\" must be a whole number of at least 0", true},
        SBadInputRow{"HugePorts", "{\"blocks\": [{\"id\": \"A\", \"inPorts\": 1e12}]}", "1:25",
            "block 1 (\"A\"): \"inPorts\" must be a whole number of at least 0", true},
        SBadInputRow{"PropertyBool", "{\"blocks\": [{\"id\": \"A\", \"properties\": {\"InputKeyId\": true}}]}", "1:40",
            "block 1 (\"A\"): property \"InputKeyId\" must be a string or a number, not a boolean", true},
        SBadInputRow{"PropertiesNotObject", "{\"blocks\": [{\"id\": \"A\", \"properties\": []}]}", "1:25",
            "block 1 (\"A\"): \"properties\" must be an object", true},
        SBadInputRow{"WiresNotArray", "{\"blocks\": [], \"wires\": 1}", "1:25",
            "\"wires\" must be an array, not a number", true},
        SBadInputRow{"WireUnknownBlock",
            "{\"blocks\": [{\"id\": \"A\"}], \"wires\": [{\"from\": \"A\", \"to\": \"Z\"}]}", "1:51",
            "wire 1: \"to\" names the unknown block \"Z\""},
        SBadInputRow{"WireWithoutSource", "{\"blocks\": [{\"id\": \"A\"}], \"wires\": [{\"to\": \"A\"}]}", "1:37",
            "wire 1: \"from\" must be the id of a block", true},
        SBadInputRow{"WirePortNotNumber",
            "{\"blocks\": [{\"id\": \"A\"}], \"wires\": [{\"from\": \"A\", \"to\": \"A\", \"inPort\": \"0\"}]}", "1:37",
            "wire 1: \"inPort\" must be a whole number", true},
        SBadInputRow{"RepeatedKey", "{\"blocks\": [{\"id\": \"A\", \"id\": \"B\"}]}", "1:25",
            "the key \"id\" is repeated in one object"},
        SBadInputRow{"RepeatedKeyWrittenWithAnEscape",
            "{\"blocks\": [{\"id\": \"A\", \"n\\u0061me\": \"x\", \"name\": \"y\"}]}", "1:43",
            "the key \"name\" is repeated in one object"},
        SBadInputRow{"RepeatedTopLevelKey", "{\"blocks\": [{\"id\": \"A\"}], \"blocks\": [{\"id\": \"B\"}]}", "1:27",
            "the key \"blocks\" is repeated in one object"},
        // One answer in both orders: nothing to order is bad input.
        SBadInputRow{
            "EmptyBlocks", "{\"blocks\": []}", "1:12", "\"blocks\" is empty: a diagram needs at least one block", true},
        SBadInputRow{"InputFedTwice",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\"}, {\"id\": \"C\", \"inPorts\": 1}], \"wires\": ["
            "{\"from\": \"A\", \"to\": \"C\", \"inPort\": 0}, {\"from\": \"B\", \"to\": \"C\", \"inPort\": 0}]}",
            "1:116", "wire 2 feeds input 0 of \"C\", which wire 1 already feeds"},
        // The library counts wired inputs only: a port past the block's count
        // would leave one of its ports unwired and still pass the check.
        SBadInputRow{"InPortPastCount",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 2}], \"wires\": ["
            "{\"from\": \"A\", \"to\": \"B\", \"inPort\": 0}, {\"from\": \"A\", \"to\": \"B\", \"inPort\": 7}]}",
            "1:103", "wire 2: \"inPort\" 7 is not an input of \"B\", which has 2 input ports"},
        SBadInputRow{"NegativeInPort",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 1}], \"wires\": [{\"from\": \"A\", \"to\": "
            "\"B\", \"inPort\": -1}]}",
            "1:64", "wire 1: \"inPort\" -1 is not an input of \"B\", which has 1 input ports", true},
        SBadInputRow{"LargestInPort",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 1}], \"wires\": [{\"from\": \"A\", \"to\": "
            "\"B\", \"inPort\": 2147483647}]}",
            "1:64", "wire 1: \"inPort\" 2147483647 is not an input of \"B\", which has 1 input ports"},
        SBadInputRow{"NegativeOutPort",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 1}], \"wires\": [{\"from\": \"A\", \"to\": "
            "\"B\", \"outPort\": -2}]}",
            "1:64", "wire 1: \"outPort\" -2 must be at least 0", true},
        SBadInputRow{"DelaysOutputNotBoolean",
            "{\"blocks\": [{\"id\": \"A\", \"properties\": {\"delaysOutput\": \"yes\"}}]}", "1:40",
            "block 1 (\"A\"): property \"delaysOutput\" must be true or false, not a string", true}),
    [](const ::testing::TestParamInfo<SBadInputRow>& info) { return info.param.pName; });

// ---------------------------------------------------------------------------
//  Hostile names: bounded, one line per message, readable by a viewer
// ---------------------------------------------------------------------------

namespace { } // namespace

// Puts one name and one id of a million characters among 3000 ordinary blocks and looks at both
// outputs. The table has to stay narrow, while JSON, which other programs read, has to keep the
// whole id.
TEST(ToolNamesTest, LongNameIsCutInTheTableAndKeptInJson)
{
    QStringList listNames;
    QStringList listIds;
    for (int i = 0; i < 3000; ++i) {
        listNames << QStringLiteral("block %1").arg(i);
        listIds << QStringLiteral("B%1").arg(i);
    }
    // Different letters for name and id, so that the cut of each can be recognised in the table on
    // its own.
    listNames[1500] = QString(1000000, QLatin1Char('x'));
    listIds[1500] = QString(1000000, QLatin1Char('y'));
    const QByteArray baDiagram = diagramWithNames(listNames, listIds);

    const SRun table = runTool({QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(table.nExit, 0) << table.strErr.toStdString();
    // ASSERT stops at the first line that is too wide; EXPECT could report thousands of them, with
    // a long text each.
    for (const QString& strLine : table.strOut.split(QLatin1Char('\n')))
        ASSERT_LE(strLine.size(), 120);
    // 39 characters and the ellipsis U+2026 make 40 in the cell. A longer run of x before the
    // ellipsis would match as well, and the bound of 120 on the line is what limits that.
    EXPECT_TRUE(table.strOut.contains(QString(39, QLatin1Char('x')) + QChar(0x2026)));
    EXPECT_TRUE(table.strOut.contains(QString(39, QLatin1Char('y')) + QChar(0x2026)));

    const SRun json = runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(json.nExit, 0);
    bool bWhole = false;
    // Searches the levels instead of indexing them, so the test does not depend on where block
    // 1500 lands in the order. The comparison is with the full million characters.
    for (const QJsonValue& level : parseResult(json.strOut).value(QStringLiteral("levels")).toArray())
        bWhole = bWhole || level.toObject().value(QStringLiteral("id")).toString() == listIds[1500];
    EXPECT_TRUE(bWhole) << "the whole id in JSON";
}

TEST(ToolNamesTest, ControlCharactersAreWrittenOut)
{
    // An id that would end the message's line and clear the screen.
    const QByteArray baRepeated = R"({"blocks":[{"id":"A\n\u001b[2J"},{"id":"A\n\u001b[2J"}]})";
    const SRun repeated = runTool({QStringLiteral("-")}, baRepeated);
    EXPECT_EQ(repeated.nExit, 2);
    EXPECT_EQ(repeated.strErr, QStringLiteral("-:1:35: block 2 repeats the id \"A\\n\\x1b[2J\" of block 1\n"));

    // A NUL no longer cuts the message short.
    const SRun nul = runTool({QStringLiteral("-")}, R"({"blocks":[{"id":"A\u0000B"},{"id":"A\u0000B"}]})");
    EXPECT_EQ(nul.strErr, QStringLiteral("-:1:31: block 2 repeats the id \"A\\x00B\" of block 1\n"));

    const SRun table = runTool({QStringLiteral("-")}, diagramWithNames({QStringLiteral("left\rright\x1b[31m")}));
    ASSERT_EQ(table.nExit, 0);
    EXPECT_FALSE(table.strOut.contains(QLatin1Char('\r')));
    EXPECT_FALSE(table.strOut.contains(QChar(0x1b)));
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("left\\rright\\x1b[31m")));
}

// Feeds the tool's DOT output to the real Graphviz and parses the SVG that comes back. A name that
// is escaped wrongly for either format shows up here: DOT would fail to parse, or the SVG would
// not be well-formed.
TEST(ToolNamesTest, DotOfHostileNamesRendersToWellFormedSvg)
{
    // Graphviz is optional on a test machine, so its absence skips the test and does not fail it.
    if (QStandardPaths::findExecutable(QStringLiteral("dot")).isEmpty())
        GTEST_SKIP() << "Graphviz is not installed";
    QString strNul = QStringLiteral("nul ");
    strNul += QChar(0);
    strNul += QStringLiteral(" here");
    // XML 1.0 has no way to hold NUL, ESC or BEL, not even as a character reference, so these must
    // be gone before the SVG is written. The last name ends in a backslash, which, left unescaped,
    // would escape the closing quote of a DOT string and swallow what follows. The 20,000 letters
    // try the length.
    const QByteArray baDiagram = diagramWithNames({strNul, QStringLiteral("esc \x1b[2J bell \x07 del \x7f"),
        QString(20000, QLatin1Char('n')), QStringLiteral("quote \" backslash \\ end \\")});
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("dot"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    QProcess dot;
    dot.start(QStringLiteral("dot"), {QStringLiteral("-Tsvg")});
    ASSERT_TRUE(dot.waitForStarted());
    dot.write(run.strOut.toUtf8());
    // dot reads its standard input to the end, so without closing the channel it would wait for
    // more until the timeout below.
    dot.closeWriteChannel();
    // Two minutes in place of QProcess's default of 30 seconds.
    ASSERT_TRUE(dot.waitForFinished(120000));
    ASSERT_EQ(dot.exitCode(), 0) << dot.readAllStandardError().toStdString();
    QXmlStreamReader svg(dot.readAllStandardOutput());
    // The reader finds errors only as it goes, so the document is read to its end. atEnd() also
    // turns true after an error, so the loop stops on broken XML as well.
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
}

TEST(ToolUsageMoreTest, NulBytesAndDeepNestingAreRefusedCleanly)
{
    const SRun nul = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, QByteArray("{\"blocks\": []}\0{}", 17));
    EXPECT_EQ(nul.nExit, 2);
    EXPECT_EQ(nul.strErr, QStringLiteral("-:1:15: invalid JSON: a NUL byte\n"));
    // A top level that is no object is refused at its first byte, however it goes on.
    const SRun array =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, QByteArray(1000000, '['));
    EXPECT_EQ(array.nExit, 2);
    EXPECT_EQ(array.strErr, QStringLiteral("-:1:1: the top level must be an object with \"blocks\" and \"wires\"\n"));
    // Nesting is bounded, so neither the stack nor the memory grows with it.
    const SRun deep = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")},
        "{\"blocks\": [], \"x\": " + QByteArray(1000000, '['));
    EXPECT_EQ(deep.nExit, 2);
    EXPECT_EQ(deep.strErr, QStringLiteral("-:1:1020: invalid JSON: nested deeper than 1000 levels\n"));
    const SRun deepObjects = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")},
        "{\"blocks\": [{\"id\": \"A\", \"p\": " + QByteArray("{\"a\":").repeated(2000));
    EXPECT_EQ(deepObjects.nExit, 2);
    EXPECT_TRUE(deepObjects.strErr.endsWith(QStringLiteral(": nested deeper than 1000 levels\n")))
        << deepObjects.strErr.toStdString();
}

// Three cases outside the usage table: the long help, a file name that is given but empty, and a
// file over the size limit.
TEST(ToolUsageMoreTest, HelpAllEmptyNameAndTooLargeFile)
{
    const SRun help = runTool({QStringLiteral("--help-all")});
    EXPECT_EQ(help.nExit, 0);
    EXPECT_TRUE(help.strOut.contains(QStringLiteral("--format")));

    // An empty argument still counts as one file name, so the message differs from the "expected
    // one diagram file" given when there is none.
    const SRun empty = runTool({QString()});
    EXPECT_EQ(empty.nExit, 2);
    EXPECT_EQ(empty.strErr, QStringLiteral("blockorder: the diagram file name is empty\n"));

    // A sparse file past the reader's limit is refused before it is read.
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("huge.json"));
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte more than 1024 MiB: 1,073,741,824 + 1. resize() extends the file without writing
    // its contents, so on file systems with sparse files it takes next to no disk space.
    ASSERT_TRUE(file.resize((qint64(1) << 30) + 1));
    file.close();
    const SRun huge = runTool({strPath});
    EXPECT_EQ(huge.nExit, 2);
    EXPECT_EQ(huge.strErr,
        QStringLiteral("blockorder: cannot read %1: the file is larger than the 1024 MiB that the reader takes\n")
            .arg(strPath));
}

// ---------------------------------------------------------------------------
//  Errors paired with their blocks from what the tool knows
// ---------------------------------------------------------------------------

TEST(ToolErrorsTest, NamesThatLookLikeEntriesBlameTheRightBlocks)
{
    // X fails only its measurement point; Y's name begins with X's name, the
    // port message and "^", as if X had failed that check too. C is "^".
    const QByteArray baDiagram = QString::fromUtf8(R"({"blocks":[
        {"id":"X","name":"P","type":"input"},
        {"id":"A","name":"P","inPorts":0},
        {"id":"Y","name":"P 未关联所有输入端口^Q","inPorts":1},
        {"id":"C","name":"^","type":"output"}]})")
                                     .toUtf8();
    // Chinese is chosen here because the name of Y contains the port message in that language.
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("-f"),
                                 QStringLiteral("json"), QStringLiteral("-")},
        baDiagram);
    // Status 1 stands for a diagram that was read but failed its checks, as against 2 for one that
    // could not be used.
    ASSERT_EQ(run.nExit, 1) << run.strErr.toStdString();
    const QJsonObject root = parseResult(run.strOut);
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    // Each text is the block's name, a space and the message. Y's therefore holds the port message
    // twice, once from its name and once as the real error. Split at "^", it would look like two
    // errors, one for P and one for Q.
    const std::vector<std::pair<QString, QString>> vecExpected = {
        {QStringLiteral("X"), QString::fromUtf8("P 输入测点未设置")},
        {QStringLiteral("Y"), QString::fromUtf8("P 未关联所有输入端口^Q 未关联所有输入端口")},
        {QStringLiteral("C"), QString::fromUtf8("^ 输出测点未设置")},
    };
    // Has to come before the loop, which indexes both lists by the same i.
    ASSERT_EQ(errors.size(), int(vecExpected.size())) << run.strOut.toStdString();
    for (int i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].toObject().value(QStringLiteral("block")).toString(), vecExpected[std::size_t(i)].first)
            << i;
        EXPECT_EQ(errors[i].toObject().value(QStringLiteral("text")).toString(), vecExpected[std::size_t(i)].second)
            << i;
    }
    // A is missing from the list although it shares the name P. The extra parentheses keep the
    // preprocessor from splitting the initializer at its commas.
    EXPECT_EQ(root.value(QStringLiteral("failedBlocks")).toArray(),
        (QJsonArray{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("C")}));
}

TEST(ToolErrorsTest, MeasurementPointAmongManyPropertiesIsRead)
{
    // 80,000 properties on one block; the check reads only its key.
    for (const bool bKeySet : {true, false}) {
        // Written out as text: building such an object through QJsonObject is itself quadratic.
        QByteArray baDiagram = R"({"blocks":[{"id":"LT1","type":"input","properties":{)";
        // Every entry ends in a comma, so the object needs one more property to close properly.
        // That is why the variant without the key ends in "last":0.
        for (int i = 0; i < 80000; ++i)
            baDiagram += "\"p" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        // The key comes after the 80,000 others, so a lookup that gives up early would miss it and
        // return 1 in place of 0. The second round makes sure that a missing key is still noticed
        // among so many.
        baDiagram += bKeySet ? R"("InputKeyId":"LT-1"}}]})" : R"("last":0}}]})";
        const SRun run = runTool({QStringLiteral("-")}, baDiagram);
        EXPECT_EQ(run.nExit, bKeySet ? 0 : 1) << run.strErr.toStdString();
    }
}

// ---------------------------------------------------------------------------
//  Error codes in JSON, and the shipped examples against the diagram schema
// ---------------------------------------------------------------------------

// Every outcome of a run as JSON on standard output, valid against the
// result schema, "ok" true exactly when the exit status is 0.
TEST(ToolJsonOutcomeTest, EveryOutcomeIsOneValidResult)
{
    struct SRow
    {
        const char* pName;
        QByteArray baDiagram; // empty: a file that does not exist
        QStringList listArgs;
        int nExit;
        const char* pStage;
        const char* pErrorCode; // of the first error, "" when none
        const char* pWarningCode; // of the first warning, "" when none
        bool bPlaced = false; // the first error has its line and column
        QStringList listAfter = {}; // after the file: "diff BAD GOOD"
    };
    // The other version of a diff: one that reads cleanly, one with a warning.
    QTemporaryDir dir;
    const QString strGood = dir.filePath(QStringLiteral("good.json"));
    const QString strSlip = dir.filePath(QStringLiteral("slip.json"));
    for (const auto& file : {std::make_pair(strGood, QByteArray(R"({"blocks":[{"id":"A"}]})")),
             std::make_pair(strSlip, QByteArray(R"({"blocks":[{"id":"A","Name":"x"}]})"))}) {
        QFile out(file.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    const QString strDiff = QStringLiteral("diff");
    // A target that is a directory, holding a file of the user's: a write
    // that fails must leave both as they were and nothing beside them.
    const QString strOut = dir.filePath(QStringLiteral("out"));
    const QString strTaken = strOut + QStringLiteral("/taken");
    ASSERT_TRUE(QDir().mkpath(strTaken));
    {
        QFile kept(strTaken + QStringLiteral("/kept"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("mine");
    }
    const QStringList listToTaken = {QStringLiteral("-o"), strTaken};
    const QByteArray baGood = R"({"blocks":[{"id":"A"},{"id":"B","inPorts":1}],"wires":[{"from":"A","to":"B"}]})";
    const QByteArray baLoop = R"({"blocks":[{"id":"A","inPorts":1},{"id":"B","inPorts":1},{"id":"C","inPorts":1}],
        "wires":[{"from":"B","to":"A"},{"from":"A","to":"B"},{"from":"B","to":"C"}]})";
    const SRow rows[] = {
        {"Levelled", baGood, {}, 0, "order", "", ""},
        {"LevelledWithAWarning", R"({"blocks":[{"id":"A","Name":"x"}]})", {}, 0, "order", "", "key-slip"},
        {"RefusedByTheCheck", R"({"blocks":[{"id":"A","inPorts":1}]})", {}, 1, "order", "inputs-unwired", ""},
        // The walk levels an algebraic loop; the dataflow order refuses it.
        {"AlgebraicLoopWarned", baLoop, {QStringLiteral("--order=walk")}, 0, "order", "", "algebraic-loop"},
        {"AlgebraicLoopAnError", baLoop, {QStringLiteral("--order=walk"), QStringLiteral("--algebraic-loops=error")}, 1,
            "order", "algebraic-loop", ""},
        {"AlgebraicLoopRefused", baLoop, {}, 1, "order", "algebraic-loop", ""},
        {"RefusedByTheReader", R"({"blocks":[{"id":"A","inPorts":-1}]})", {}, 2, "read", "block", "", true},
        {"NotJson", "{", {}, 2, "read", "json", "", true},
        {"Unreadable", QByteArray(), {}, 2, "read", "cannot-read", ""},
        {"StrictOnAWarning", R"({"blocks":[{"id":"A","Name":"x"}]})", {QStringLiteral("--strict")}, 2, "read", "strict",
            "key-slip"},
        {"DelayTypeOfNoBlock", baGood, {QStringLiteral("--delay-types=z1")}, 0, "order", "", "unused-delay-type"},
        // A command line refused before any file is read.
        {"UnknownOption", baGood, {QStringLiteral("--no-such-option")}, 2, "options", "usage", ""},
        {"BadOptionValue", baGood, {QStringLiteral("--order=sideways")}, 2, "options", "usage", ""},
        {"TwoDiagrams", baGood, {QStringLiteral("other.json")}, 2, "options", "usage", ""},
        // "diff OLD NEW" refuses a version as a run on it alone would, each
        // note naming its file.
        {"DiffNewRefusedByTheReader", R"({"blocks":[{"id":"A","inPorts":-1}]})", {strDiff, strGood}, 2, "read", "block",
            "", true},
        {"DiffOldNotJson", "{", {strDiff}, 2, "read", "json", "", true, {strGood}},
        {"DiffNewUnreadable", QByteArray(), {strDiff, strGood}, 2, "read", "cannot-read", ""},
        // The other version's warning is kept beside the error it may explain.
        {"DiffOldWarnedNewRefused", R"({"blocks":[{"id":"A","inPorts":-1}]})", {strDiff, strSlip}, 2, "read", "block",
            "key-slip", true},
        // Both versions are read: the new one's error follows the old one's.
        {"DiffBothRefused", R"({"blocks":[{"id":"A","inPorts":-1}]})", {strDiff, dir.filePath(QStringLiteral("gone"))},
            2, "read", "cannot-read", ""},
        // Both read, but a version the check refuses leaves nothing to compare.
        {"DiffNewRefusedByTheCheck", R"({"blocks":[{"id":"A","inPorts":1}]})", {strDiff, strGood}, 2, "diff",
            "version-refused", ""},
        {"DiffOldRefusedByTheCheck", R"({"blocks":[{"id":"A","inPorts":1}]})", {strDiff}, 2, "diff", "version-refused",
            "", false, {strGood}},
        // The result made, but the file -o names cannot be written; the
        // run's warnings are kept beside the error.
        {"WriteRefused", R"({"blocks":[{"id":"A","Name":"x"}]})", listToTaken, 2, "write", "cannot-write", "key-slip"},
        {"DiffWriteRefused", baGood, {strDiff, strGood}, 2, "write", "cannot-write", "", false, listToTaken},
    };
    for (const SRow& row : rows) {
        const QString strPath = dir.filePath(QLatin1String(row.pName) + QStringLiteral(".json"));
        if (!row.baDiagram.isEmpty()) {
            QFile file(strPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.baDiagram);
        }
        const SRun run = runTool(QStringList{QStringLiteral("--lang=en"), QStringLiteral("-f"), QStringLiteral("json")}
            + row.listArgs + QStringList{strPath} + row.listAfter);
        EXPECT_EQ(run.nExit, row.nExit) << row.pName << ": " << run.strErr.toStdString();
        EXPECT_EQ(schemaErrors("result.schema.json", run.strOut.toUtf8()), QString()) << row.pName;
        const QJsonObject result = parseJson(run.strOut);
        EXPECT_EQ(result.value(QStringLiteral("ok")).toBool(), row.nExit == 0) << row.pName;
        EXPECT_EQ(result.value(QStringLiteral("stage")).toString(), QLatin1String(row.pStage)) << row.pName;
        const auto firstCode = [&](const char* pKey) {
            const QJsonArray array = result.value(QLatin1String(pKey)).toArray();
            return array.isEmpty() ? QString() : array.first().toObject().value(QStringLiteral("code")).toString();
        };
        EXPECT_EQ(firstCode("errors"), QLatin1String(row.pErrorCode)) << row.pName;
        EXPECT_EQ(firstCode("warnings"), QLatin1String(row.pWarningCode)) << row.pName;
        const QJsonArray errors = result.value(QStringLiteral("errors")).toArray();
        if (row.bPlaced && !errors.isEmpty()) {
            EXPECT_GE(errors.first().toObject().value(QStringLiteral("line")).toInt(), 1) << row.pName;
            EXPECT_GE(errors.first().toObject().value(QStringLiteral("column")).toInt(), 1) << row.pName;
        }
        const bool bWrite = row.listArgs.contains(strTaken) || row.listAfter.contains(strTaken);
        if (bWrite) {
            EXPECT_EQ(errors.last().toObject().value(QStringLiteral("file")).toString(), strTaken) << row.pName;
            EXPECT_EQ(QDir(strOut).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{QStringLiteral("taken")})
                << row.pName;
            EXPECT_EQ(QDir(strTaken).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{QStringLiteral("kept")})
                << row.pName;
            QFile kept(strTaken + QStringLiteral("/kept"));
            EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == "mine") << row.pName;
        } else if (row.listArgs.contains(strDiff) && !errors.isEmpty()) {
            EXPECT_EQ(errors.last().toObject().value(QStringLiteral("file")).toString(), strPath) << row.pName;
        }
        const QJsonArray warnings = result.value(QStringLiteral("warnings")).toArray();
        if (row.listArgs.contains(strDiff) && !warnings.isEmpty()) {
            EXPECT_EQ(warnings.first().toObject().value(QStringLiteral("file")).toString(), row.listArgs.value(1))
                << row.pName;
        }
    }
}

TEST(ToolErrorsTest, JsonEntriesCarryCodesAndPorts)
{
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("json"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1);
    const QJsonObject root = parseResult(run.strOut);
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 4);
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[0].toObject().value(QStringLiteral("code")).toString(), QStringLiteral("input-point-unset"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("code")).toString(), QStringLiteral("inputs-unwired"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("inPorts")).toInt(), 2);
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("wiredPorts")).toArray(), (QJsonArray{0}));
    EXPECT_EQ(errors[2].toObject().value(QStringLiteral("code")).toString(), QStringLiteral("output-point-unset"));

    const QByteArray baNoRoot = loopDiagram("A:gain B:gain", "A>B:0 B>A:0");
    const QJsonObject noRoot =
        parseResult(runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("--order=walk"),
                                QStringLiteral("--algebraic-loops=ignore"), QStringLiteral("-")},
            baNoRoot)
                        .strOut);
    EXPECT_EQ(noRoot.value(QStringLiteral("errors")).toArray()[0].toObject().value(QStringLiteral("code")).toString(),
        QStringLiteral("no-root"));
    const QJsonObject range =
        parseResult(runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("--order=walk"),
                                QStringLiteral("--algebraic-loops=ignore"), example("parallel-paths")})
                        .strOut);
    EXPECT_EQ(range.value(QStringLiteral("errors")).toArray()[0].toObject().value(QStringLiteral("code")).toString(),
        QStringLiteral("levels-out-of-range"));
}

// The result schema's names of the faces' choices are the ones every face reads.
TEST(ToolSchemaTest, EnumsAreTheFacesNames)
{
    QFile file(QStringLiteral(BLOCKORDER_SCHEMAS "/result.schema.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject schema = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray orders = schema.value(QStringLiteral("properties"))
                                  .toObject()
                                  .value(QStringLiteral("order"))
                                  .toObject()
                                  .value(QStringLiteral("enum"))
                                  .toArray();
    QStringList listSchema;
    for (const QJsonValue& value : orders)
        listSchema << value.toString();
    QStringList listNames;
    for (const SNamedValue& named : orderNames())
        listNames << QLatin1String(named.pName);
    EXPECT_EQ(listSchema, listNames);
}

// Holds the example files to the schema that the bad-input table uses, so the schema cannot become
// so strict that it refuses diagrams that are shipped.
TEST(ToolSchemaTest, ShippedExamplesValidate)
{
    const QStringList listExamples = QDir(QStringLiteral(BLOCKORDER_EXAMPLES)).entryList({QStringLiteral("*.json")});
    // entryList() returns an empty list for a directory that is missing, and the loop would then
    // pass without checking a file.
    ASSERT_GE(listExamples.size(), 4);
    for (const QString& strName : listExamples) {
        // entryList() gives bare file names, so the directory is put in front again.
        QFile file(QDir(QStringLiteral(BLOCKORDER_EXAMPLES)).filePath(strName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString strErrors = schemaErrors("diagram.schema.json", file.readAll());
        EXPECT_TRUE(strErrors.isEmpty()) << strName.toStdString() << ": " << strErrors.toStdString();
    }
}

// ---------------------------------------------------------------------------
//  The reader: one decoding of keys, words of its own, text from the file
//  never taken for a placeholder
// ---------------------------------------------------------------------------

namespace {

// The ids in the order of the result's levels, which lets a test compare the blocks and their
// order at once. Without a "levels" array the list is empty, so callers assert the exit status
// first.
QStringList levelIds(const SRun& run)
{
    QStringList listIds;
    for (const QJsonValue& level : parseResult(run.strOut).value(QStringLiteral("levels")).toArray())
        listIds << level.toObject().value(QStringLiteral("id")).toString();
    return listIds;
}

// Gives the diagram on standard input, for which the file name "-" stands; messages then name the
// file as "-".
SRun runJsonOn(const QByteArray& baDiagram)
{
    return runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
}

} // namespace

// U+FEFF has to count as an ordinary character wherever it stands in a key or an id. A decoder
// that dropped it would merge keys that differ and find an id empty that is not.
TEST(ToolReaderTest, ByteOrderMarksInKeysAndIdsAreCharacters)
{
    // "\ufeffid" is another key than "id": the block's id stays "A".
    const SRun other = runJsonOn(R"({"blocks":[{"id":"A","\ufeffid":"B"}]})");
    ASSERT_EQ(other.nExit, 0) << other.strErr.toStdString();
    EXPECT_EQ(levelIds(other), QStringList{QStringLiteral("A")});
    // A second array under "\ufeffblocks" holds no blocks of the diagram.
    const SRun second = runJsonOn(R"({"blocks":[{"id":"A"}],"\ufeffblocks":[{"id":"B"}]})");
    ASSERT_EQ(second.nExit, 0) << second.strErr.toStdString();
    EXPECT_EQ(levelIds(second), QStringList{QStringLiteral("A")});
    // Two keys that differ by a U+FEFF are two keys.
    const SRun distinct = runJsonOn(R"({"blocks":[{"id":"A","properties":{"a\n\ufeffb":1,"a\nb":2}}]})");
    EXPECT_EQ(distinct.nExit, 0) << distinct.strErr.toStdString();
    // An id of one U+FEFF is not empty.
    const SRun id = runJsonOn(R"({"blocks":[{"id":"\ufeff"}]})");
    ASSERT_EQ(id.nExit, 0) << id.strErr.toStdString();
    // (Qt's own JSON reader drops the character, so the text is looked at.)
    EXPECT_TRUE(id.strOut.contains(QString::fromUtf8("\"id\": \"\xEF\xBB\xBF\""))) << id.strOut.toStdString();
}

TEST(ToolReaderTest, RefusedAtTheFirstElementThatCannotBelong)
{
    // Millions of elements after the first bad ones are never kept: the
    // reader tells 20 and stops.
    const QByteArray baEmpty = "{\"blocks\":[" + QByteArray("{},").repeated(2000000) + "{}]}";
    const SRun empty = runTool({QStringLiteral("-")}, baEmpty);
    EXPECT_EQ(empty.nExit, 2);
    QString strEmpty;
    for (int b = 1; b <= 20; ++b)
        strEmpty += QStringLiteral("-:1:%1: block %2 needs an \"id\" that is a non-empty string\n")
                        .arg(QString::number(9 + 3 * b), QString::number(b));
    EXPECT_EQ(empty.strErr, strEmpty + QStringLiteral("blockorder: stopped after 20 errors\n"));
    const QByteArray baNumbers = "{\"blocks\":[" + QByteArray("0,").repeated(2000000) + "0]}";
    const SRun numbers = runTool({QStringLiteral("-")}, baNumbers);
    EXPECT_TRUE(
        numbers.strErr.startsWith(QStringLiteral("-:1:12: block 1 must be an object, not a number\n-:1:14: block 2")))
        << numbers.strErr.toStdString();
    EXPECT_TRUE(numbers.strErr.endsWith(
        QStringLiteral("block 20 must be an object, not a number\nblockorder: stopped after 20 errors\n")));
    // Wires before the blocks are checked once the blocks are known.
    const SRun early = runJsonOn(R"({"wires":[{"from":"A","to":"B"}],"blocks":[{"id":"A"},{"id":"B","inPorts":1}]})");
    EXPECT_EQ(early.nExit, 0) << early.strErr.toStdString();
    const SRun earlyBad = runJsonOn(R"({"wires":[{"from":"A","to":"Z"}],"blocks":[{"id":"A"}]})");
    // Told at the wire's own place, though checked at the end of "blocks".
    EXPECT_EQ(earlyBad.strErr, QStringLiteral("-:1:23: wire 1: \"to\" names the unknown block \"Z\"\n"));
}

TEST(ToolReaderTest, PlaceholdersInTheFileStayText)
{
    struct SCase
    {
        const char* pDiagram;
        const char* pErr;
    };
    const SCase cases[] = {
        {R"({"blocks":[{"id":"%1"},{"id":"%2"},{"id":"%1"}]})", "block 3 repeats the id \"%1\" of block 1"},
        {R"({"blocks":[{"id":"%2","id":"x"}]})", "the key \"id\" is repeated in one object"},
        {R"({"blocks":[{"id":"A","%1":0,"%1":1}]})", "the key \"%1\" is repeated in one object"},
        {R"({"blocks":[{"id":"%1","properties":{"%2":true}}]})",
            "block 1 (\"%1\"): property \"%2\" must be a string or a number, not a boolean"},
        {R"({"blocks":[{"id":"%1"}],"wires":[{"from":"%1","to":"%2"}]})",
            "wire 1: \"to\" names the unknown block \"%2\""},
        {R"({"blocks":[{"id":"%1"},{"id":"%2","inPorts":1}],"wires":[{"from":"%1","to":"%2","inPort":3}]})",
            "wire 1: \"inPort\" 3 is not an input of \"%2\", which has 1 input ports"},
    };
    for (const SCase& c : cases) {
        const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, c.pDiagram);
        // After "-:LINE:COLUMN: ".
        const int nPlace = run.strErr.indexOf(QLatin1String(": "));
        EXPECT_EQ(run.strErr.mid(nPlace + 2), QString::fromUtf8(c.pErr) + QLatin1Char('\n')) << c.pDiagram;
    }
    // Names and ids with placeholders in the table's loop lines and warnings
    // (the walk levels the loop and warns of it).
    const SRun loop =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"), QStringLiteral("-")},
            R"({"blocks":[{"id":"%1","type":"gain","inPorts":1},
        {"id":"%2","type":"gain","inPorts":1},{"id":"out","inPorts":1}],
        "wires":[{"from":"%2","to":"%1"},{"from":"%1","to":"%2"},{"from":"%2","to":"out"}]})");
    EXPECT_TRUE(loop.strOut.contains(QStringLiteral("loop 1, algebraic: %1 → %2 → %1\n"))) << loop.strOut.toStdString();
    EXPECT_EQ(loop.strErr, QStringLiteral("blockorder: warning: loop 1 is algebraic: %1 → %2 → %1\n"));
}

TEST(ToolReaderTest, NumbersAndBytesGetTheReadersOwnWords)
{
    const QByteArray baLong = "{\"blocks\":[{\"id\":\"A\",\"inPorts\":1" + QByteArray(2000000, '0') + "}]}";
    const SRun huge = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baLong);
    EXPECT_EQ(huge.nExit, 2);
    EXPECT_EQ(huge.strErr,
        QStringLiteral("-:1:32: invalid JSON: the number ") + QStringLiteral("1") + QString(38, QLatin1Char('0'))
            + QChar(0x2026) + QStringLiteral(" is out of range\n"));
    const SRun utf8 = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")},
        QByteArray("{\"blocks\":[{\"\xff\":1,\"\xfe\":2}]}"));
    EXPECT_EQ(utf8.strErr, QStringLiteral("-:1:14: invalid JSON: a string holds bytes that are not UTF-8\n"));
}

// ---------------------------------------------------------------------------
//  Typos: a wire's keys are a closed set, a block's near misses are warned of
// ---------------------------------------------------------------------------

TEST(ToolTypoTest, WireKeysAreClosedAndSlipsOfKnownKeysAreNamed)
{
    struct SRow
    {
        const char* pName;
        QByteArray baDiagram;
        QStringList listArgs;
        int nExit;
        QString strErr;
    };
    const QByteArray baBlocks = R"("blocks":[{"id":"A"},{"id":"B","inPorts":1)";
    const SRow rows[] = {
        {"WireKeySlip", "{" + baBlocks + R"(}],"wires":[{"from":"A","to":"B","inport":0}]})", {}, 2,
            QStringLiteral("-:1:77: wire 1: unknown key \"inport\"; did you mean \"inPort\"?\n")},
        {"WireKeyUnknown", "{" + baBlocks + R"(}],"wires":[{"from":"A","to":"B","colour":"red"}]})", {}, 2,
            QStringLiteral("-:1:77: wire 1: unknown key \"colour\"; a wire has \"from\", \"to\", \"outPort\" "
                           "and \"inPort\"\n")},
        {"BlockKeySlip", "{" + baBlocks + R"(,"Type":"gain"}],"wires":[{"from":"A","to":"B"}]})", {}, 0,
            QStringLiteral("-:1:45: warning: block 2 (\"B\"): the key \"Type\" is not read; did you mean \"type\"?\n")},
        {"PropertySlip", "{" + baBlocks + R"(,"properties":{"OutputKeyID":"FV-1"}}],"wires":[{"from":"A","to":"B"}]})",
            {}, 0,
            QStringLiteral("-:1:59: warning: block 2 (\"B\"): the property \"OutputKeyID\" is not read; did you mean "
                           "\"OutputKeyId\"?\n")},
        // A warning comes before the error that it explains.
        {"BlockKeySlipBeforeItsError", R"({"blocks":[{"Id":"A"}]})", {}, 2,
            QStringLiteral("-:1:13: warning: block 1: the key \"Id\" is not read; did you mean \"id\"?\n"
                           "-:1:12: block 1 needs an \"id\" that is a non-empty string\n")},
        {"TopLevelKeySlip", "{" + baBlocks + R"(}],"wire":[{"from":"A","to":"B"}]})", {}, 1,
            QStringLiteral("-:1:47: warning: the key \"wire\" is not read; did you mean \"wires\"?\n")},
        {"PropertyAtBlockLevel", "{" + baBlocks + R"(,"delaysOutput":true}],"wires":[{"from":"A","to":"B"}]})", {}, 0,
            QStringLiteral("-:1:45: warning: block 2 (\"B\"): \"delaysOutput\" is not read here: the property "
                           "\"delaysOutput\" belongs in \"properties\"\n")},
        {"CheckedTypeInAnotherCase", R"({"blocks":[{"id":"A","type":"Input"}]})", {}, 0,
            QStringLiteral(
                "-:1:22: warning: block 1 (\"A\"): the type \"Input\" is not the checked type \"input\" (types "
                "compare exactly), so the block is checked as a middle block\n")},
        {"CheckedTypeWithASpace", R"({"blocks":[{"id":"A","type":"output "}]})", {}, 0,
            QStringLiteral("-:1:22: warning: block 1 (\"A\"): the type \"output \" is not the checked type \"output\" "
                           "(types compare exactly), so the block is checked as a middle block\n")},
        {"UnknownIdNearAnother",
            R"({"blocks":[{"id":"FT602"},{"id":"B","inPorts":1}],"wires":[{"from":"FT-602","to":"B"}]})", {}, 2,
            QStringLiteral("-:1:61: wire 1: \"from\" names the unknown block \"FT-602\"; did you mean \"FT602\"?\n")},
        {"UnknownIdFarFromAll",
            R"({"blocks":[{"id":"FT602"},{"id":"B","inPorts":1}],"wires":[{"from":"PT100","to":"B"}]})", {}, 2,
            QStringLiteral("-:1:61: wire 1: \"from\" names the unknown block \"PT100\"\n")},
        // Every fault of one file in one run; a refused block's wires are not told again.
        {"EveryFaultAtOnce",
            R"({"blocks":[{"id":"A","inPorts":-1},{"id":"B","inPorts":1},{"id":"C","name":3}],
"wires":[{"from":"A","to":"B"},{"from":"B","to":"Z"},{"from":"C","to":"B"},{"from":"B","to":"B","inPort":0}]})",
            {}, 2,
            QStringLiteral("-:1:22: block 1 (\"A\"): \"inPorts\" must be a whole number of at least 0\n"
                           "-:1:69: block 3 (\"C\"): \"name\" must be a string\n"
                           "-:2:44: wire 2: \"to\" names the unknown block \"Z\"\n")},
        {"StrictFailsOnAWarning", "{" + baBlocks + R"(,"Type":"gain"}],"wires":[{"from":"A","to":"B"}]})",
            {QStringLiteral("--strict")}, 2,
            QStringLiteral("-:1:45: warning: block 2 (\"B\"): the key \"Type\" is not read; did you mean \"type\"?\n"
                           "blockorder: warnings fail the run under --strict (1 told)\n")},
        // Beside output blocks, a block that no wire leaves is most likely a wire forgotten.
        {"BlockFeedsNothingBesideOutputs",
            R"({"blocks":[{"id":"A"},{"id":"G","name":"Gain","inPorts":1},{"id":"O","type":"output","inPorts":1,
"properties":{"OutputKeyId":"AO"}}],"wires":[{"from":"A","to":"G"},{"from":"A","to":"O"}]})",
            {}, 0,
            QStringLiteral("blockorder: warning: block \"G\" (Gain) feeds nothing and is no output block: no wire "
                           "leaves it\n")},
        {"NoOutputBlocksNoWord", R"({"blocks":[{"id":"A"},{"id":"G","inPorts":1}],"wires":[{"from":"A","to":"G"}]})",
            {}, 0, QString()},
        {"StrictPassesWithout", "{" + baBlocks + R"(}],"wires":[{"from":"A","to":"B"}]})", {QStringLiteral("--strict")},
            0, QString()},
        {"DelayTypesAdded", "{" + baBlocks + R"(,"type":"integrator"}],"wires":[{"from":"A","to":"B"}]})",
            {QStringLiteral("--delay-types"), QStringLiteral("+integrator")}, 0, QString()},
        {"DelayTypesReplaced", "{" + baBlocks + R"(,"type":"unitdelay"}],"wires":[{"from":"A","to":"B"}]})",
            {QStringLiteral("--delay-types"), QStringLiteral("integrator")}, 0,
            QStringLiteral("blockorder: warning: --delay-types names \"integrator\", which is the type of no block\n"
                           "blockorder: warning: --delay-types replaces the default list, so blocks of the type "
                           "unitdelay no longer delay (+unitdelay adds to the list)\n")},
        {"EditorsOwnKeysPass",
            "{" + baBlocks
                + R"(,"x":12,"layout":{"w":3},"properties":{"colour":"red"}}],"wires":[{"from":"A","to":"B"}]})",
            {}, 0, QString()},
        {"DelayTypeOfNoBlock", "{" + baBlocks + R"(,"type":"gain"}],"wires":[{"from":"A","to":"B"}]})",
            {QStringLiteral("--delay-types"), QStringLiteral("gain, z1")}, 0,
            QStringLiteral("blockorder: warning: --delay-types names \"z1\", which is the type of no block\n")},
    };
    for (const SRow& row : rows) {
        const SRun run = runTool(QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + row.listArgs
                + QStringList{QStringLiteral("-")},
            row.baDiagram);
        EXPECT_EQ(run.nExit, row.nExit) << row.pName << ": " << run.strErr.toStdString();
        EXPECT_EQ(run.strErr, row.strErr) << row.pName;
    }
}
