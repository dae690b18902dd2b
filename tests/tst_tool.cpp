// SPDX-License-Identifier: BSD-3-Clause
// The command-line host, run as a user runs it.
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

#include <map>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace {

// Turns text into a JSON object without checking it against a schema. Text that fails to parse
// gives a null document, whose object() is an empty object, so the caller's later lookups yield
// undefined values and its checks fail on those instead of crashing. parseResult calls this once
// the schema check has run.
QJsonObject parseJson(const QString& strText)
{
    return QJsonDocument::fromJson(strText.toUtf8()).object();
}

// What a real JSON Schema validator (Debian's python3-jsonschema, which
// only /usr/bin/python3 sees) says of a document: empty when it validates.
QString schemaErrors(const char* pSchema, const QByteArray& baDocument)
{
    // The script path and the schema directory come from build-time macros, joined as adjacent
    // string literals. The document itself is not written to disk: it goes in as the run's input,
    // which the "-" argument selects. The interpreter is given by absolute path, so a different
    // python3 earlier in PATH is not picked up.
    const SRun run = runProgram(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(BLOCKORDER_VALIDATOR), QStringLiteral(BLOCKORDER_SCHEMAS "/%1").arg(QLatin1String(pSchema)),
         QStringLiteral("-")},
        baDocument);
    // The exit status alone decides; anything the validator prints on success is dropped, because
    // callers take a non-empty return as a failure.
    if (run.nExit == 0)
        return QString();
    // The exit status is appended to both output streams, so the returned text is non-empty even
    // when the validator failed without printing a word. Without it, a validator that could not
    // run at all might look like a document that validates.
    return run.strOut + run.strErr + QStringLiteral(" (exit %1)").arg(run.nExit);
}

// A JSON result of the tool, checked against its schema first.
QJsonObject parseResult(const QString& strText)
{
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile in a
    // function that returns an object. A schema violation therefore marks the test as failed, and
    // the object is still parsed and handed back so that the caller's own checks run too.
    const QString strErrors = schemaErrors("result.schema.json", strText.toUtf8());
    EXPECT_TRUE(strErrors.isEmpty()) << strErrors.toStdString();
    return parseJson(strText);
}

// The library's message for the wiring-errors example as one string: three entries, each closed by
// "^", in the order FT201, PID2, TV203. The bytes are UTF-8, so comparisons go through
// QString::fromUtf8. The tool's JSON carries this string whole in "message" and split, without the
// "^", in "errors".
const char* const kTankErrors =
    "Feed flow 输入测点未设置^Heater controller 未关联所有输入端口^Steam valve 输出测点未设置^";

} // namespace

// ---------------------------------------------------------------------------
//  Formats on the shipped examples
// ---------------------------------------------------------------------------

TEST(ToolFormatTest, TableListsLevelsAndLoops)
{
    // The language is fixed on the command line because the checks below compare English words
    // such as "level" and "broken by", which change with the tool's language.
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), example("tank-level")});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    const QStringList listLines = run.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An ASSERT, since the next checks index into the list and would run past its end on short
    // output. Ten is the header plus one line for each of the nine blocks of tank-level; the loop
    // line comes on top of that.
    ASSERT_GE(listLines.size(), 10);
    EXPECT_TRUE(listLines[0].startsWith(QStringLiteral("level")));
    EXPECT_TRUE(listLines[1].startsWith(QStringLiteral("1     LT101")));
    // The gaps are column padding and part of the check. LIM is filled up to seven columns: five
    // for an id as wide as LT101, plus two between columns. A change of the padding rule, or of
    // the widest cell in the example, changes this string.
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("4     LIM    Valve limits        limit    loop 1")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("loop 1: LIM → MEM → PID1 → LIM, broken by MEM\n")));
    // The loop is broken by a delaying block, so there is no algebraic-loop warning and standard
    // error stays empty.
    EXPECT_TRUE(run.strErr.isEmpty());
}

// Checks the order of the "levels" array as well as its content: PT301 must come first and the
// level numbers must not fall from one entry to the next.
TEST(ToolFormatTest, JsonLevelsAscend)
{
    const SRun run = runTool({QStringLiteral("--format"), QStringLiteral("json"), example("split-merge")});
    ASSERT_EQ(run.nExit, 0);
    const QJsonObject root = parseResult(run.strOut);
    EXPECT_TRUE(root.value(QStringLiteral("ok")).toBool());
    const QJsonArray levels = root.value(QStringLiteral("levels")).toArray();
    ASSERT_EQ(levels.size(), 9);
    EXPECT_EQ(levels.first().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("PT301"));
    // Starts below the lowest level, which is 1. Equal neighbours pass, because several blocks may
    // share a level; a later entry without a numeric "level" reads as 0 and fails against the
    // level before it.
    int nPrevious = 0;
    for (const QJsonValue& level : levels) {
        EXPECT_GE(level.toObject().value(QStringLiteral("level")).toInt(), nPrevious);
        nPrevious = level.toObject().value(QStringLiteral("level")).toInt();
    }
    EXPECT_TRUE(root.value(QStringLiteral("loops")).toArray().isEmpty());
}

// No language is chosen here, and the library's Chinese text must reach the JSON unchanged: once
// as the joined message with its "^" ends, and once split into entries that each name their block.
// A refused diagram is still a result, so the exit status is 1 and the document must validate.
TEST(ToolFormatTest, JsonRefusalKeepsLibraryText)
{
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("json"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1);
    const QJsonObject root = parseResult(run.strOut);
    EXPECT_FALSE(root.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(root.value(QStringLiteral("message")).toString(), QString::fromUtf8(kTankErrors));
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    // The count is asserted before errors[1] is read, so a short array ends the test here with a
    // plain message.
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("block")).toString(), QStringLiteral("PID2"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("text")).toString(),
              QString::fromUtf8("Heater controller 未关联所有输入端口"));
    // The extra parentheses around the array are needed: the preprocessor does not treat braces as
    // grouping, so the commas inside them would otherwise split the macro's arguments. The order
    // is that of the error entries.
    EXPECT_EQ(root.value(QStringLiteral("failedBlocks")).toArray(),
              (QJsonArray{QStringLiteral("FT201"), QStringLiteral("PID2"), QStringLiteral("TV203")}));
}

TEST(ToolFormatTest, NoRootHasNoBlock)
{
    // A feeds B and B feeds A, so each of the two blocks feeds something and the walk finds no
    // block to start from. The ports are all wired, which leaves the missing root as the one
    // error.
    const QByteArray baDiagram = R"({"blocks":[{"id":"A","inPorts":1},{"id":"B","inPorts":1}],
        "wires":[{"from":"A","to":"B","inPort":0},{"from":"B","to":"A","inPort":0}]})";
    const SRun run = runTool({QStringLiteral("--format=json"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(run.nExit, 1);
    const QJsonObject root = parseResult(run.strOut);
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    ASSERT_EQ(errors.size(), 1);
    // isNull() is true for an explicit null and false for an absent key, which reads as undefined.
    // The entry must therefore carry "block": null, saying that no single block is to blame. The
    // loop is still listed, although the diagram has no levels.
    EXPECT_TRUE(errors[0].toObject().value(QStringLiteral("block")).isNull());
    EXPECT_EQ(root.value(QStringLiteral("loops")).toArray().size(), 1);
    // The table says what to do, below the library's words.
    const SRun table = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baDiagram);
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("Can not find root node"))) << table.strOut.toStdString();
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("hint: the walk that gives the levels starts at the blocks that feed nothing")))
        << table.strOut.toStdString();
    // The dataflow order does not need a root to start from, yet it refuses the same diagram for
    // its own reason: neither block delays its output, so neither can be run before the other.
    EXPECT_EQ(runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order"), QStringLiteral("dataflow"),
                       QStringLiteral("-")}, baDiagram).nExit, 1) << "a loop without a delay: algebraic";
}

// 31 split-and-merge pairs below a loop entered at two of its blocks: the
// levels would pass the int range, so the diagram is refused, not wrapped.
TEST(ToolFormatTest, LevelsPastTheRangeAreRefused)
{
    // The refusal has to arrive as an ordinary result: exit status 1, a document that validates
    // and a message of its own, the same way as a wiring error.
    const SRun run = runTool({QStringLiteral("--format=json"), example("parallel-paths")});
    ASSERT_EQ(run.nExit, 1) << run.strErr.toStdString();
    const QJsonObject root = parseResult(run.strOut);
    EXPECT_FALSE(root.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(root.value(QStringLiteral("message")).toString(),
        QStringLiteral("Levels exceed the supported range: too many parallel paths through a feedback loop"));
    // The range is exceeded by the shape of the whole diagram, so no block is listed as failed.
    EXPECT_TRUE(root.value(QStringLiteral("failedBlocks")).toArray().isEmpty());
}

// The table splits the library's message at each "^" and prints one indented entry per line, then
// a line with the ids of the failed blocks. The whole output is compared, so a stray "^", an
// additional line or a changed indent fails the test.
TEST(ToolFormatTest, TableRefusalOneEntryPerLine)
{
    const SRun run = runTool({example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1);
    EXPECT_EQ(run.strOut, QString::fromUtf8("refused:\n  Feed flow 输入测点未设置\n  Heater controller 未关联所有输入端口\n"
                                            "  Steam valve 输出测点未设置\nfailed blocks: FT201, PID2, TV203\n"));
}

// The same three errors as in the default language, translated entry by entry. The block names
// come from the file and stay as they are; only the words after them change.
TEST(ToolFormatTest, EnglishMessages)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1) << run.strErr.toStdString();
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("  Feed flow input measurement point not set\n")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("  Heater controller not all input ports are connected\n")));
}

// Checks the DOT text first by itself and then by giving it to Graphviz, which shows that the text
// parses and that the loop is drawn as a cluster.
TEST(ToolFormatTest, DotIsAcceptedByGraphviz)
{
    const SRun run = runTool({QStringLiteral("--format"), QStringLiteral("dot"), example("tank-level")});
    ASSERT_EQ(run.nExit, 0);
    EXPECT_TRUE(run.strOut.startsWith(QStringLiteral("digraph")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("rank=same")));
    // The loop runs LIM, MEM, PID1 and back to LIM, and MEM breaks it. The single dashed wire is
    // therefore LIM to MEM, which the next check names with its two ports.
    EXPECT_EQ(run.strOut.count(QStringLiteral("style=dashed")), 1) << "one wire closes the loop";
    // The expected string stops after the style, leaving the attribute list open, so further
    // attributes behind it do not break the test.
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("\"LIM\" -> \"MEM\" [taillabel=\"0\", headlabel=\"0\", style=dashed"))) << "nodes named by their ids";
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("subgraph \"cluster_loop1\" {")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("\"PID1\"; \"LIM\"; \"MEM\"; }")));

    // findExecutable gives an empty string when dot is not on the PATH. The skip comes after the
    // text checks, so those still count on a machine without Graphviz, while the rendering below
    // is left out.
    const QString strDot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (strDot.isEmpty())
        GTEST_SKIP() << "Graphviz is not installed";
    QProcess dot;
    dot.start(strDot, {QStringLiteral("-Tsvg")});
    dot.write(run.strOut.toUtf8());
    // dot reads its standard input to the end before it draws. Without closing the channel it
    // would wait for more text, and waitForFinished would use up its whole minute and then fail.
    dot.closeWriteChannel();
    ASSERT_TRUE(dot.waitForFinished(60000));
    EXPECT_EQ(dot.exitCode(), 0) << dot.readAllStandardError().toStdString();
    const QByteArray baSvg = dot.readAllStandardOutput();
    EXPECT_TRUE(baSvg.contains("<svg"));
    // One cluster for the one loop. The class attribute is what Graphviz writes on each cluster's
    // group in its SVG, so this counts drawn clusters and not mentions in the DOT text.
    EXPECT_EQ(baSvg.count("class=\"cluster\""), 1) << "the loop drawn as a cluster";
}

TEST(ToolFormatTest, DotMarksFailuresRed)
{
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("dot"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1);
    // One red node for each of the three failed blocks. The leading space keeps attributes whose
    // names merely end in "color" out of the count.
    EXPECT_EQ(run.strOut.count(QStringLiteral(" color=red")), 3);
}

// With -o the result goes to the named file and standard output stays empty. The file is read back
// and passes the same schema check as printed JSON. The temporary directory removes itself and the
// file when the test ends.
TEST(ToolFormatTest, OutputFile)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("levels.json"));
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-o"), strPath, example("tank-level")});
    ASSERT_EQ(run.nExit, 0);
    EXPECT_TRUE(run.strOut.isEmpty());
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(parseResult(QString::fromUtf8(file.readAll())).value(QStringLiteral("ok")).toBool());
}

// ---------------------------------------------------------------------------
//  Usage and bad input: exit status 2, one message, no result
// ---------------------------------------------------------------------------

struct SUsageRow
{
    // One command line with the exit status and the text it must give. The name also becomes the
    // test's name, so it has to be unique among the rows and made of letters and digits, as
    // GoogleTest demands.
    const char* pName;
    // The word EXAMPLE stands for the path of the tank-level diagram. It is replaced when the test
    // runs, so a row can mix it freely with options.
    QStringList listArgs;
    int nExit;
    const char* pOut;   // expected in stdout
    const char* pErr;   // expected in stderr
};

// GoogleTest finds this overload through the parameter's type and uses it when it prints a row.
// Without it, a failing row would be shown as a dump of its bytes.
void PrintTo(const SUsageRow& row, std::ostream* pOut) { *pOut << row.pName; }

class ToolUsageTest : public ::testing::TestWithParam<SUsageRow>
{
};

TEST_P(ToolUsageTest, ExitStatusAndMessage)
{
    const SUsageRow& row = GetParam();
    QStringList listArgs;
    // Replaces the EXAMPLE word argument by argument and keeps the order, because the value of an
    // option has to stay right behind that option.
    for (const QString& strArg : row.listArgs)
        listArgs << (strArg == QLatin1String("EXAMPLE") ? example("tank-level") : strArg);
    const SRun run = runTool(listArgs);
    // EXPECT throughout, so that a wrong exit status does not hide what was printed. The output
    // texts are matched as parts, not as a whole, since the help text and usage messages hold more
    // than a row spells out.
    EXPECT_EQ(run.nExit, row.nExit) << run.strErr.toStdString();
    EXPECT_TRUE(run.strOut.contains(QString::fromUtf8(row.pOut))) << run.strOut.toStdString();
    EXPECT_TRUE(run.strErr.contains(QString::fromUtf8(row.pErr))) << run.strErr.toStdString();
}

// The rows cover option values as well as unknown names. A layout timeout of 0, the word "soon"
// and 3601 seconds are all turned down with one message; for the memory limit it is a negative
// number and "nan", which QString's number parser would accept as a floating-point value.
// TwoDiagrams shows that a second file is an error and is not ignored.
INSTANTIATE_TEST_SUITE_P(Rows, ToolUsageTest,
    ::testing::Values(
        SUsageRow{"Help", {QStringLiteral("--help")}, 0, "--format", ""},
        SUsageRow{"Version", {QStringLiteral("--version")}, 0, "blockorder 1.", ""},
        SUsageRow{"NoDiagram", {}, 2, "", "expected one diagram file"},
        SUsageRow{"TwoDiagrams", {QStringLiteral("EXAMPLE"), QStringLiteral("EXAMPLE")}, 2, "", "expected one diagram file"},
        SUsageRow{"UnknownFormat", {QStringLiteral("-f"), QStringLiteral("xml"), QStringLiteral("EXAMPLE")}, 2, "", "unknown format \"xml\""},
        SUsageRow{"UnknownOrder", {QStringLiteral("--order"), QStringLiteral("kahn"), QStringLiteral("EXAMPLE")}, 2, "", "\"kahn\""},
        SUsageRow{"UnknownLanguage", {QStringLiteral("--lang"), QStringLiteral("fr"), QStringLiteral("EXAMPLE")}, 2, "", "unknown language \"fr\""},
        SUsageRow{"UnknownOption", {QStringLiteral("--colour"), QStringLiteral("EXAMPLE")}, 2, "", "colour"},
        SUsageRow{"MissingFile", {QStringLiteral("/nonexistent/diagram.json")}, 2, "", "cannot read /nonexistent/diagram.json"},
        SUsageRow{"TimeoutZero", {QStringLiteral("--lang=en"), QStringLiteral("--layout-timeout"), QStringLiteral("0"), QStringLiteral("EXAMPLE")}, 2, "", "--layout-timeout takes seconds"},
        SUsageRow{"TimeoutText", {QStringLiteral("--lang=en"), QStringLiteral("--layout-timeout=soon"), QStringLiteral("EXAMPLE")}, 2, "", "--layout-timeout takes seconds"},
        SUsageRow{"TimeoutTooLong", {QStringLiteral("--lang=en"), QStringLiteral("--layout-timeout=3601"), QStringLiteral("EXAMPLE")}, 2, "", "--layout-timeout takes seconds"},
        SUsageRow{"MemoryNegative", {QStringLiteral("--lang=en"), QStringLiteral("--layout-memory=-5"), QStringLiteral("EXAMPLE")}, 2, "", "--layout-memory takes megabytes"},
        SUsageRow{"MemoryNotANumber", {QStringLiteral("--lang=en"), QStringLiteral("--layout-memory=nan"), QStringLiteral("EXAMPLE")}, 2, "", "--layout-memory takes megabytes"}),
    [](const ::testing::TestParamInfo<SUsageRow>& info) { return info.param.pName; });

// One broken diagram with the exact message for it. The message is given without the program name
// and file path, which the test puts in front. Rows that leave out the last field take its default
// and so state that the schema accepts the document although the tool refuses it.
struct SBadInputRow
{
    const char* pName;
    const char* pDiagram;
    const char* pErr;
    bool bSchema = false; // the diagram schema refuses it as well
};

void PrintTo(const SBadInputRow& row, std::ostream* pOut) { *pOut << row.pName; }

class ToolBadInputTest : public ::testing::TestWithParam<SBadInputRow>
{
};

// Each diagram goes through two judges: the tool, which must print one exact message and nothing
// on standard output, and the JSON Schema, which must agree or disagree as the row says.
TEST_P(ToolBadInputTest, RefusedWithOneMessage)
{
    const SBadInputRow& row = GetParam();
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("bad.json"));
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.pDiagram);
    // The tool is another process and reads the file from disk, so the text has to be written out
    // and the file closed before the run starts.
    file.close();

    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), strPath});
    EXPECT_EQ(run.nExit, 2);
    EXPECT_TRUE(run.strOut.isEmpty()) << "no partial result: " << run.strOut.toStdString();
    // The two-argument form of arg() fills both places in one pass, so a percent sign with a digit
    // in the path or in the message is not taken for a place of its own. The comparison is exact,
    // which also rules out a second message.
    EXPECT_EQ(run.strErr, QStringLiteral("blockorder: %1: %2\n").arg(strPath, QString::fromUtf8(row.pErr)));
    // What the schema can say of one value at a time, it says too; what
    // spans values (unique ids, known blocks, ports against counts) it cannot.
    const QString strSchema = schemaErrors("diagram.schema.json", row.pDiagram);
    // Compared in both directions. A row fails when the schema misses something it should catch,
    // and also when it refuses a document that the row marks as beyond its reach, so the schema
    // cannot become stricter unnoticed.
    EXPECT_EQ(!strSchema.isEmpty(), row.bSchema) << strSchema.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolBadInputTest,
    ::testing::Values(
        SBadInputRow{"Empty", "", "invalid JSON at offset 0: the file holds no JSON", true},
        SBadInputRow{"Malformed", "{\"blocks\": [", "invalid JSON at offset 12: the file ends before the JSON does", true},
        SBadInputRow{"MissingComma", "{\"blocks\": [] \"wires\": []}",
            "invalid JSON at offset 20: syntax error while parsing object - unexpected string literal; expected '}'", true},
        SBadInputRow{"TrailingText", "{\"blocks\": []} x", "invalid JSON at offset 15: syntax error while parsing value - invalid literal; expected end of input", true},

        SBadInputRow{"DelayedInputsNotArray", "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": 1}}]}",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below \"inPorts\" (2)", true},
        SBadInputRow{"DelayedInputPastPorts", "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": [0, 2]}}]}",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below \"inPorts\" (2)", false},
        SBadInputRow{"DelayedInputNotWhole", "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": [0.5]}}]}",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below \"inPorts\" (2)", true},
        SBadInputRow{"DelayedInputNested", "{\"blocks\": [{\"id\": \"R\", \"inPorts\": 2, \"properties\": {\"delayedInputs\": [[1]]}}]}",
            "block 1 (\"R\"): property \"delayedInputs\" must be an array of input ports, each a whole number below \"inPorts\" (2)", true},
        SBadInputRow{"TopLevelArray", "[]", "the top level must be an object with \"blocks\" and \"wires\"", true},
        SBadInputRow{"NoBlocks", "{}", "\"blocks\" must be an array, not missing", true},
        SBadInputRow{"BlocksNotArray", "{\"blocks\": {}}", "\"blocks\" must be an array, not an object", true},
        SBadInputRow{"BlockNotObject", "{\"blocks\": [3]}", "block 1 must be an object, not a number", true},
        SBadInputRow{"MissingId", "{\"blocks\": [{\"type\": \"gain\"}]}", "block 1 needs an \"id\" that is a non-empty string", true},
        SBadInputRow{"NumericId", "{\"blocks\": [{\"id\": 7}]}", "block 1 needs an \"id\" that is a non-empty string", true},
        SBadInputRow{"DuplicateId", "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\"}, {\"id\": \"A\"}]}",
            "block 3 repeats the id \"A\" of block 1"},
        SBadInputRow{"TypeNotString", "{\"blocks\": [{\"id\": \"A\", \"type\": 5}]}", "block 1 (\"A\"): \"type\" must be a string", true},
        SBadInputRow{"NameNotString", "{\"blocks\": [{\"id\": \"A\", \"name\": null}]}", "block 1 (\"A\"): \"name\" must be a string", true},
        SBadInputRow{"NegativePorts", "{\"blocks\": [{\"id\": \"A\", \"inPorts\": -1}]}",
            "block 1 (\"A\"): \"inPorts\" must be a whole number of at least 0", true},
        SBadInputRow{"FractionalPorts", "{\"blocks\": [{\"id\": \"A\", \"inPorts\": 1.5}]}",
            "block 1 (\"A\"): \"inPorts\" must be a whole number of at least 0", true},
        SBadInputRow{"HugePorts", "{\"blocks\": [{\"id\": \"A\", \"inPorts\": 1e12}]}",
            "block 1 (\"A\"): \"inPorts\" must be a whole number of at least 0", true},
        SBadInputRow{"PropertyBool", "{\"blocks\": [{\"id\": \"A\", \"properties\": {\"InputKeyId\": true}}]}",
            "block 1 (\"A\"): property \"InputKeyId\" must be a string or a number, not a boolean", true},
        SBadInputRow{"PropertiesNotObject", "{\"blocks\": [{\"id\": \"A\", \"properties\": []}]}",
            "block 1 (\"A\"): \"properties\" must be an object", true},
        SBadInputRow{"WiresNotArray", "{\"blocks\": [], \"wires\": 1}", "\"wires\" must be an array, not a number", true},
        SBadInputRow{"WireUnknownBlock", "{\"blocks\": [{\"id\": \"A\"}], \"wires\": [{\"from\": \"A\", \"to\": \"Z\"}]}",
            "wire 1: \"to\" names the unknown block \"Z\""},
        SBadInputRow{"WireWithoutSource", "{\"blocks\": [{\"id\": \"A\"}], \"wires\": [{\"to\": \"A\"}]}",
            "wire 1: \"from\" must be the id of a block", true},
        SBadInputRow{"WirePortNotNumber", "{\"blocks\": [{\"id\": \"A\"}], \"wires\": [{\"from\": \"A\", \"to\": \"A\", \"inPort\": \"0\"}]}",
            "wire 1: \"inPort\" must be a whole number", true},
        SBadInputRow{"RepeatedKey", "{\"blocks\": [{\"id\": \"A\", \"id\": \"B\"}]}",
            "the key \"id\" is repeated in one object at offset 24"},
        SBadInputRow{"RepeatedKeyWrittenWithAnEscape", "{\"blocks\": [{\"id\": \"A\", \"n\\u0061me\": \"x\", \"name\": \"y\"}]}",
            "the key \"name\" is repeated in one object at offset 42"},
        SBadInputRow{"RepeatedTopLevelKey", "{\"blocks\": [], \"blocks\": []}",
            "the key \"blocks\" is repeated in one object at offset 15"},
        SBadInputRow{"InputFedTwice",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\"}, {\"id\": \"C\", \"inPorts\": 1}], \"wires\": ["
            "{\"from\": \"A\", \"to\": \"C\", \"inPort\": 0}, {\"from\": \"B\", \"to\": \"C\", \"inPort\": 0}]}",
            "wire 2 feeds input 0 of \"C\", which wire 1 already feeds"},
        // The library counts wired inputs only: a port past the block's count
        // would leave one of its ports unwired and still pass the check.
        SBadInputRow{"InPortPastCount",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 2}], \"wires\": ["
            "{\"from\": \"A\", \"to\": \"B\", \"inPort\": 0}, {\"from\": \"A\", \"to\": \"B\", \"inPort\": 7}]}",
            "wire 2: \"inPort\" 7 is not an input of \"B\", which has 2 input ports"},
        SBadInputRow{"NegativeInPort",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 1}], \"wires\": [{\"from\": \"A\", \"to\": \"B\", \"inPort\": -1}]}",
            "wire 1: \"inPort\" -1 is not an input of \"B\", which has 1 input ports", true},
        SBadInputRow{"LargestInPort",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 1}], \"wires\": [{\"from\": \"A\", \"to\": \"B\", \"inPort\": 2147483647}]}",
            "wire 1: \"inPort\" 2147483647 is not an input of \"B\", which has 1 input ports"},
        SBadInputRow{"NegativeOutPort",
            "{\"blocks\": [{\"id\": \"A\"}, {\"id\": \"B\", \"inPorts\": 1}], \"wires\": [{\"from\": \"A\", \"to\": \"B\", \"outPort\": -2}]}",
            "wire 1: \"outPort\" -2 must be at least 0", true},
        SBadInputRow{"DelaysOutputNotBoolean",
            "{\"blocks\": [{\"id\": \"A\", \"properties\": {\"delaysOutput\": \"yes\"}}]}",
            "block 1 (\"A\"): property \"delaysOutput\" must be true or false, not a string", true}),
    [](const ::testing::TestParamInfo<SBadInputRow>& info) { return info.param.pName; });

// ---------------------------------------------------------------------------
//  Hostile names: bounded, one line per message, readable by a viewer
// ---------------------------------------------------------------------------

namespace {

// Builds a diagram of unconnected blocks, one for each name, with no ports, types or wires, so
// that nothing but the texts can cause trouble. Ids come from listIds as far as it reaches and
// continue as B and the index: with one id given for three names, the blocks are that id, B1 and
// B2. QJsonDocument does the escaping, so names may hold control characters and quotes.
QByteArray diagramWithNames(const QStringList& listNames, const QStringList& listIds = {})
{
    QJsonArray blocks;
    for (int i = 0; i < listNames.size(); ++i)
        blocks.append(QJsonObject{{QStringLiteral("id"), i < listIds.size() ? listIds[i] : QStringLiteral("B%1").arg(i)},
                                  {QStringLiteral("name"), listNames[i]}});
    return QJsonDocument(QJsonObject{{QStringLiteral("blocks"), blocks}, {QStringLiteral("wires"), QJsonArray()}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// One block in the middle of 3000 gets a name and an id of a million characters. The table must
// cut both to keep its lines short, while JSON, which is read by programs, must keep the id whole.
TEST(ToolNamesTest, LongNameIsCutInTheTableAndKeptInJson)
{
    QStringList listNames;
    QStringList listIds;
    for (int i = 0; i < 3000; ++i) {
        listNames << QStringLiteral("block %1").arg(i);
        listIds << QStringLiteral("B%1").arg(i);
    }
    listNames[1500] = QString(1000000, QLatin1Char('x'));
    listIds[1500] = QString(1000000, QLatin1Char('y'));
    const QByteArray baDiagram = diagramWithNames(listNames, listIds);

    const SRun table = runTool({QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(table.nExit, 0) << table.strErr.toStdString();
    // An ASSERT inside the loop stops at the first line that is too long. With an EXPECT, a column
    // as wide as the long name could print thousands of failures.
    for (const QString& strLine : table.strOut.split(QLatin1Char('\n')))
        ASSERT_LE(strLine.size(), 120);
    // A cut text keeps 39 characters and ends in the ellipsis U+2026, which makes 40 columns. The
    // name is made of x and the id of y, so each check can tell which of the two columns was cut.
    EXPECT_TRUE(table.strOut.contains(QString(39, QLatin1Char('x')) + QChar(0x2026)));
    EXPECT_TRUE(table.strOut.contains(QString(39, QLatin1Char('y')) + QChar(0x2026)));

    const SRun json = runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(json.nExit, 0);
    // The block's place in the result is not assumed: all entries are searched for one whose id
    // equals the full million characters.
    bool bWhole = false;
    for (const QJsonValue& level : parseResult(json.strOut).value(QStringLiteral("levels")).toArray())
        bWhole = bWhole || level.toObject().value(QStringLiteral("id")).toString() == listIds[1500];
    EXPECT_TRUE(bWhole) << "the whole id in JSON";
}

// Control characters from the file must appear as visible escapes in messages and in the table.
// Otherwise a name could break a message into several lines or send commands to the terminal.
TEST(ToolNamesTest, ControlCharactersAreWrittenOut)
{
    // An id that would end the message's line and clear the screen.
    const QByteArray baRepeated = R"({"blocks":[{"id":"A\n\u001b[2J"},{"id":"A\n\u001b[2J"}]})";
    const SRun repeated = runTool({QStringLiteral("-")}, baRepeated);
    EXPECT_EQ(repeated.nExit, 2);
    EXPECT_EQ(repeated.strErr, QStringLiteral("blockorder: -: block 2 repeats the id \"A\\n\\x1b[2J\" of block 1\n"));

    // A NUL no longer cuts the message short.
    const SRun nul = runTool({QStringLiteral("-")}, R"({"blocks":[{"id":"A\u0000B"},{"id":"A\u0000B"}]})");
    EXPECT_EQ(nul.strErr, QStringLiteral("blockorder: -: block 2 repeats the id \"A\\x00B\" of block 1\n"));

    // Here the name holds the real characters, put in by the C++ literal; the hexadecimal escape
    // ends at the bracket, which is not a hex digit. The checks cover both sides: the raw
    // characters are gone, and their written-out forms stand in their place.
    const SRun table = runTool({QStringLiteral("-")}, diagramWithNames({QStringLiteral("left\rright\x1b[31m")}));
    ASSERT_EQ(table.nExit, 0);
    EXPECT_FALSE(table.strOut.contains(QLatin1Char('\r')));
    EXPECT_FALSE(table.strOut.contains(QChar(0x1b)));
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("left\\rright\\x1b[31m")));
}

// Names with a NUL, ESC, BEL, DEL, quotes and backslashes, and one of 20,000 characters, go
// through the tool's DOT output and then through Graphviz. A backslash as the last character
// matters most for the quoting, since it could swallow the closing quote.
TEST(ToolNamesTest, DotOfHostileNamesRendersToWellFormedSvg)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dot")).isEmpty())
        GTEST_SKIP() << "Graphviz is not installed";
    QString strNul = QStringLiteral("nul ");
    strNul += QChar(0);
    strNul += QStringLiteral(" here");
    const QByteArray baDiagram = diagramWithNames({strNul, QStringLiteral("esc \x1b[2J bell \x07 del \x7f"),
        QString(20000, QLatin1Char('n')), QStringLiteral("quote \" backslash \\ end \\")});
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("dot"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    QProcess dot;
    dot.start(QStringLiteral("dot"), {QStringLiteral("-Tsvg")});
    ASSERT_TRUE(dot.waitForStarted());
    dot.write(run.strOut.toUtf8());
    dot.closeWriteChannel();
    ASSERT_TRUE(dot.waitForFinished(120000));
    ASSERT_EQ(dot.exitCode(), 0) << dot.readAllStandardError().toStdString();
    // The reader is run to the end of the SVG; atEnd() also turns true at the first error, so the
    // loop ends either way and hasError() tells which it was. XML 1.0 does not allow characters
    // such as ESC or NUL, so one that got through unescaped would show up here.
    QXmlStreamReader svg(dot.readAllStandardOutput());
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
}

TEST(ToolUsageMoreTest, NulBytesAndDeepNestingAreRefusedCleanly)
{
    // The length is given because the text holds a NUL, at which a plain C string would end. The
    // object takes 14 bytes, the NUL is at offset 14 and the two braces after it make 17, so the
    // offset in the message points at the NUL itself.
    const SRun nul = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, QByteArray("{\"blocks\": []}\0{}", 17));
    EXPECT_EQ(nul.nExit, 2);
    EXPECT_EQ(nul.strErr,
        QStringLiteral("blockorder: -: invalid JSON at offset 14: a NUL byte\n"));
    // A top level that is no object is refused at its first byte, however it goes on.
    const SRun array = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, QByteArray(1000000, '['));
    EXPECT_EQ(array.nExit, 2);
    EXPECT_EQ(array.strErr, QStringLiteral("blockorder: -: the top level must be an object with \"blocks\" and \"wires\"\n"));
    // Nesting is bounded, so neither the stack nor the memory grows with it.
    const SRun deep = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, "{\"blocks\": [], \"x\": " + QByteArray(1000000, '['));
    // The text before the brackets is 20 bytes long and its outer object is level 1. The bracket
    // at offset 20 opens level 2, so the one at offset 1018 opens level 1000 and the one at 1019
    // is the first past the bound, far ahead of the end of the input.
    EXPECT_EQ(deep.nExit, 2);
    EXPECT_EQ(deep.strErr, QStringLiteral("blockorder: -: invalid JSON at offset 1019: nested deeper than 1000 levels\n"));
    // The same bound for objects, this time inside a block, below the outer object, the array and
    // the block itself. The input also ends with its braces open, but the depth is reported
    // because it is reached first. Just the end of the message is compared, so its offset may
    // change.
    const SRun deepObjects = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, "{\"blocks\": [{\"id\": \"A\", \"p\": " + QByteArray("{\"a\":").repeated(2000));
    EXPECT_EQ(deepObjects.nExit, 2);
    EXPECT_TRUE(deepObjects.strErr.endsWith(QStringLiteral(": nested deeper than 1000 levels\n"))) << deepObjects.strErr.toStdString();
}

TEST(ToolUsageMoreTest, HelpAllEmptyNameAndTooLargeFile)
{
    const SRun help = runTool({QStringLiteral("--help-all")});
    EXPECT_EQ(help.nExit, 0);
    EXPECT_TRUE(help.strOut.contains(QStringLiteral("--format")));

    // A single argument that is an empty text counts as a file name and gets a message of its own,
    // different from the one for a missing argument.
    const SRun empty = runTool({QString()});
    EXPECT_EQ(empty.nExit, 2);
    EXPECT_EQ(empty.strErr, QStringLiteral("blockorder: the diagram file name is empty\n"));

    // A sparse file past the reader's limit is refused before it is read.
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("huge.json"));
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte more than 1024 MiB. Growing the file with resize() writes no content, so on file
    // systems with sparse files it takes hardly any disk space. The message must speak of the
    // size, which shows that the limit is checked and not that reading failed halfway.
    ASSERT_TRUE(file.resize((qint64(1) << 30) + 1));
    file.close();
    const SRun huge = runTool({strPath});
    EXPECT_EQ(huge.nExit, 2);
    EXPECT_EQ(huge.strErr,
        QStringLiteral("blockorder: cannot read %1: the file is larger than the 1024 MiB that the reader takes\n").arg(strPath));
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
        {"id":"C","name":"^","type":"output"}]})").toUtf8();
    // The library's message for this diagram would read "P 输入测点未设置^P 未关联所有输入端口^Q 未关联所有输入端口^^
    // 输出测点未设置^". Cut at each "^", it falls apart at the wrong places and seems to blame a block
    // called P for its ports. Three blocks share that beginning, and A, which has no ports to
    // wire, must not be blamed.
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(run.nExit, 1) << run.strErr.toStdString();
    const QJsonObject root = parseResult(run.strOut);
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    // Pairs of block id and entry text, in the order of the errors. The second text keeps the "^"
    // inside the name, and the third starts with the name "^", so both show that an entry is not
    // found by looking for the separator.
    const std::vector<std::pair<QString, QString>> vecExpected = {
        {QStringLiteral("X"), QString::fromUtf8("P 输入测点未设置")},
        {QStringLiteral("Y"), QString::fromUtf8("P 未关联所有输入端口^Q 未关联所有输入端口")},
        {QStringLiteral("C"), QString::fromUtf8("^ 输出测点未设置")},
    };
    ASSERT_EQ(errors.size(), int(vecExpected.size())) << run.strOut.toStdString();
    for (int i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].toObject().value(QStringLiteral("block")).toString(), vecExpected[std::size_t(i)].first) << i;
        EXPECT_EQ(errors[i].toObject().value(QStringLiteral("text")).toString(), vecExpected[std::size_t(i)].second) << i;
    }
    EXPECT_EQ(root.value(QStringLiteral("failedBlocks")).toArray(),
        (QJsonArray{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("C")}));
}

// An input block needs its InputKeyId. The two rounds differ in whether that key follows the
// 80,000 others: with it the run succeeds, without it the block is refused, so the key must be
// found even as the last one.
TEST(ToolErrorsTest, MeasurementPointAmongManyPropertiesIsRead)
{
    // 80,000 properties on one block; the check reads only its key.
    for (const bool bKeySet : {true, false}) {
        // Written out as text: building such an object through QJsonObject is itself quadratic.
        QByteArray baDiagram = R"({"blocks":[{"id":"LT1","type":"input","properties":{)";
        for (int i = 0; i < 80000; ++i)
            baDiagram += "\"p" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        // Each property written by the loop ends in a comma, so both endings have to supply one
        // more pair before the braces close. The second ending adds a key that means nothing to
        // the check.
        baDiagram += bKeySet ? R"("InputKeyId":"LT-1"}}]})" : R"("last":0}}]})";
        const SRun run = runTool({QStringLiteral("-")}, baDiagram);
        EXPECT_EQ(run.nExit, bKeySet ? 0 : 1) << run.strErr.toStdString();
    }
}

// ---------------------------------------------------------------------------
//  Feedback loops: delayed or algebraic, as the table and JSON tell them
// ---------------------------------------------------------------------------

namespace {

// Blocks as "ID:type" or "ID:type:delays" / "ID:type:nodelay" (the block's
// own "delaysOutput"), wires as "A>B:n"; each block gets as many input ports
// as it has wires in.
QByteArray loopDiagram(const char* pBlocks, const char* pWires)
{
    // Reads the short notation into a diagram. The wires go first because a block's "inPorts" is
    // the number of wires that name it as their target, which is known once all of them have been
    // read. Ids cannot hold a space, ">" or ":", as these separate the parts.
    QJsonArray blocks;
    QJsonArray wires;
    std::map<QString, int> mapPorts;
    for (const QString& strWire : QString::fromLatin1(pWires).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QJsonObject wire;
        // For "D>A:1" the part behind ">" is "A:1", and its first piece up to ":" is the target A.
        // The source D is the part before ">", and the port is the number behind ":".
        const QString strTo = strWire.section(QLatin1Char('>'), 1).section(QLatin1Char(':'), 0, 0);
        wire.insert(QStringLiteral("from"), strWire.section(QLatin1Char('>'), 0, 0));
        wire.insert(QStringLiteral("to"), strTo);
        wire.insert(QStringLiteral("inPort"), strWire.section(QLatin1Char(':'), 1).toInt());
        ++mapPorts[strTo];
        wires.append(wire);
    }
    for (const QString& strBlock : QString::fromLatin1(pBlocks).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList listPart = strBlock.split(QLatin1Char(':'));
        QJsonObject block;
        block.insert(QStringLiteral("id"), listPart[0]);
        block.insert(QStringLiteral("type"), listPart[1]);
        // Looking up a block that no wire feeds creates its entry with the value 0, so such a
        // block gets no input ports. A wire's port number has to lie below this count: the wires
        // into a block must be numbered from 0 without gaps.
        block.insert(QStringLiteral("inPorts"), mapPorts[listPart[0]]);
        // A third part is written as the block's own "delaysOutput": true for "delays" and false
        // for anything else, such as "nodelay". Without a third part the property is absent and
        // the block's type decides.
        if (listPart.size() > 2)
            block.insert(QStringLiteral("properties"),
                QJsonObject{{QStringLiteral("delaysOutput"), listPart[2] == QLatin1String("delays")}});
        blocks.append(block);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("blocks"), blocks}, {QStringLiteral("wires"), wires}})
        .toJson(QJsonDocument::Compact);
}

// Picks the lines that describe loops out of a table and joins them with line feeds, without one
// at the end, so they can be compared with a row's text in one go. It looks for the English word;
// a table in Chinese gives an empty result.
QString loopLines(const QString& strTable)
{
    QStringList listLoop;
    for (const QString& strLine : strTable.split(QLatin1Char('\n')))
        if (strLine.startsWith(QLatin1String("loop ")))
            listLoop << strLine;
    return listLoop.join(QLatin1Char('\n'));
}

// A diagram in the notation of loopDiagram and the loop lines that its table must hold. The blocks
// and wires are plain ASCII, while the expected lines contain arrows and are read as UTF-8. The
// same text also supplies the number of algebraic loops that the other checks expect.
struct SLoopRow
{
    const char* pName;
    const char* pBlocks;
    const char* pWires;
    const char* pLoops; // the table's loop lines
};

void PrintTo(const SLoopRow& row, std::ostream* pOut) { *pOut << row.pName; }

class ToolLoopTest : public ::testing::TestWithParam<SLoopRow>
{
};

} // namespace

// Sends one diagram through four runs: table and JSON in the default order, then table and JSON in
// the dataflow order. The table is compared with the row; the other three are compared with the
// row's count of algebraic loops, with the first table or with their own fields, so a new row
// needs no more than its loop lines.
TEST_P(ToolLoopTest, DelayedAndAlgebraicLoopsAreToldApart)
{
    const SLoopRow& row = GetParam();
    const QByteArray baDiagram = loopDiagram(row.pBlocks, row.pWires);
    const SRun table = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baDiagram);
    // In the default order an algebraic loop is a warning and not a refusal, so each row must
    // succeed here, whatever kinds of loops it has.
    ASSERT_EQ(table.nExit, 0) << table.strErr.toStdString();
    EXPECT_EQ(loopLines(table.strOut), QString::fromUtf8(row.pLoops));

    // JSON says the same, one warning per algebraic loop goes to standard error.
    const SRun json = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(json.nExit, 0) << json.strErr.toStdString();
    const QJsonArray feedback = parseResult(json.strOut).value(QStringLiteral("feedback")).toArray();
    // Counts the loops that the row marks as algebraic. JSON flags, warnings on standard error and
    // the exit status of the dataflow order are all measured against this number.
    const int nAlgebraic = int(QString::fromUtf8(row.pLoops).count(QStringLiteral(", algebraic: ")));
    int nJsonAlgebraic = 0;
    for (const QJsonValue& loop : feedback) {
        const QJsonObject object = loop.toObject();
        nJsonAlgebraic += object.value(QStringLiteral("algebraic")).toBool() ? 1 : 0;
        // A cycle is closed: each wire starts where the one before ended.
        for (const char* pKey : {"cycle", "algebraicCycle"}) {
            const QJsonArray cycle = object.value(QLatin1String(pKey)).toArray();
            // The index of the wire before is taken around the end: in a cycle of three wires,
            // wire 0 is compared with wire (0 + 3 - 1) % 3 = 2, so the last wire has to lead back
            // to the first. An empty array does not enter the loop, and the remainder is not taken
            // with 0.
            for (int i = 0; i < cycle.size(); ++i)
                EXPECT_EQ(cycle[i].toObject().value(QStringLiteral("from")),
                          cycle[(i + cycle.size() - 1) % cycle.size()].toObject().value(QStringLiteral("to")));
        }
    }
    EXPECT_EQ(nJsonAlgebraic, nAlgebraic);
    EXPECT_EQ(int(json.strErr.count(QStringLiteral("blockorder: warning: loop "))), nAlgebraic) << json.strErr.toStdString();

    // The dataflow order: refused exactly where a loop is algebraic, each
    // such loop as the same shortest path; the others broken on wires into
    // the delaying blocks.
    const SRun flow = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order"), QStringLiteral("dataflow"), QStringLiteral("-")}, baDiagram);
    EXPECT_EQ(flow.nExit, nAlgebraic > 0 ? 1 : 0) << flow.strOut.toStdString();
    // Reduces a table's loop lines to those of algebraic loops. The lines of other loops may
    // differ between the two orders, as each order breaks a loop at its own place, but an
    // algebraic loop must be described by the same path in both.
    const auto algebraicLines = [](const QString& strTable) {
        QStringList listLine = loopLines(strTable).split(QLatin1Char('\n'));
        listLine.erase(std::remove_if(listLine.begin(), listLine.end(),
                           [](const QString& strLine) { return !strLine.contains(QLatin1String(", algebraic: ")); }),
                       listLine.end());
        return listLine;
    };
    EXPECT_EQ(algebraicLines(flow.strOut), algebraicLines(table.strOut));
    EXPECT_EQ(flow.strOut.contains(QLatin1String("refused:")), nAlgebraic > 0);
    // The JSON of the dataflow order has to validate even for a refused diagram, and it names the
    // order, so a reader of the file knows how to take the level numbers. The exit status was
    // already checked on the table run.
    const SRun flowJson = runTool({QStringLiteral("--order"), QStringLiteral("dataflow"), QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
    const QJsonObject flowResult = parseResult(flowJson.strOut);
    EXPECT_EQ(flowResult.value(QStringLiteral("order")).toString(), QStringLiteral("dataflow"));
    for (const QJsonValue& loop : flowResult.value(QStringLiteral("feedback")).toArray()) {
        const QJsonObject object = loop.toObject();
        // Two pairs of fields tell how a loop is broken. The dataflow order knows its late wires,
        // those that bring a value from the step before, and says nothing about the walk's cut
        // wires; the flags keep an unknown list apart from an empty one.
        EXPECT_TRUE(object.value(QStringLiteral("lateWiresKnown")).toBool());
        EXPECT_FALSE(object.value(QStringLiteral("cutWiresKnown")).toBool());
        const QJsonArray delays = object.value(QStringLiteral("delays")).toArray();
        const QJsonArray late = object.value(QStringLiteral("lateWires")).toArray();
        // A loop has late wires exactly when it has delaying blocks, and each late wire must end
        // at one of them, because a delaying block is what can do with a value from the step
        // before.
        EXPECT_EQ(late.isEmpty(), delays.isEmpty());
        for (const QJsonValue& wire : late)
            EXPECT_TRUE(delays.contains(wire.toObject().value(QStringLiteral("to"))));
    }
    for (const QJsonValue& error : flowResult.value(QStringLiteral("errors")).toArray())
        EXPECT_EQ(error.toObject().value(QStringLiteral("code")).toString(), QStringLiteral("algebraic-loop"));
}

// The expected lines fix where a path starts and the order of loops and delays, not just which
// blocks belong together. In TwoDelaysInSeries both delays are named in the order of the path. In
// Nested, A has two inputs, so its wires carry ports 0 and 1; the outer loop through D shares
// blocks with the inner one, and the two are reported as a single algebraic loop.
INSTANTIATE_TEST_SUITE_P(Rows, ToolLoopTest,
    ::testing::Values(
        SLoopRow{"Delayed", "G:gain D:delay OUT:sink", "G>D:0 D>G:0 G>OUT:0",
                 "loop 1: G → D → G, broken by D"},
        SLoopRow{"Algebraic", "A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0",
                 "loop 1, algebraic: A → B → A"},
        // An inner algebraic loop nested in an outer one through a delay.
        SLoopRow{"Nested", "A:sum B:gain D:unitdelay OUT:sink", "B>A:0 D>A:1 A>B:0 B>D:0 B>OUT:0",
                 "loop 1, algebraic: A → B → A"},
        SLoopRow{"TwoDelaysInSeries", "A:gain D1:delay D2:memory OUT:sink", "D2>A:0 A>D1:0 D1>D2:0 A>OUT:0",
                 "loop 1: A → D1 → D2 → A, broken by D1, D2"},
        // The walk enters at X, whose shortest cycle runs through the delay;
        // beside it in the same group Y and Z feed each other directly.
        SLoopRow{"DelayBesideAlgebraic", "X:sum D:delay Y:sum Z:gain OUT:sink",
                 "D>X:0 Z>X:1 X>D:0 X>Y:0 Z>Y:1 Y>Z:0 X>OUT:0",
                 "loop 1, algebraic: Y → Z → Y"},
        SLoopRow{"SelfWireOnDelay", "D:delay OUT:sink", "D>D:0 D>OUT:0", "loop 1: D → D, broken by D"},
        SLoopRow{"SelfWireOnGain", "G:gain OUT:sink", "G>G:0 G>OUT:0", "loop 1, algebraic: G → G"},
        // A block's own "delaysOutput" overrides its type, both ways.
        SLoopRow{"OverriddenByTheBlock", "M:memory:nodelay H:hold:delays G:gain OUT:sink",
                 "M>M:0 H>G:0 G>H:0 M>OUT:0 G>OUT:1",
                 "loop 1, algebraic: M → M\nloop 2: G → H → G, broken by H"},
        SLoopRow{"TwoLoops", "A:gain B:gain C:gain D:delay OUT:sink", "B>A:0 A>B:0 D>C:0 C>D:0 A>OUT:0 C>OUT:1",
                 "loop 1, algebraic: A → B → A\nloop 2: C → D → C, broken by D"}),
    [](const ::testing::TestParamInfo<SLoopRow>& info) { return info.param.pName; });

// A ring of a delay, a gain and a sum read at two of its blocks by the top
// of n split-and-merge pairs: the walk's levels double with every pair.
QByteArray pairsBelowDelayedRing(int nPairs, const char* pDelayProperty)
{
    // The ring is D, G, S and back to D. T reads both G and S, so it stands on two paths out of
    // the ring. Below it each pair splits into two gains and merges in a sum. The diagram has four
    // blocks and three per pair: 124 for 40 pairs.
    QJsonArray blocks;
    QJsonArray wires;
    // Adds one block. "properties" is written just when there is something in it, so a block
    // without a delay looks exactly like one whose file never mentions the subject.
    const auto block = [&](const QString& strId, const char* pType, int nPorts, const QJsonObject& properties = {}) {
        QJsonObject object{{QStringLiteral("id"), strId}, {QStringLiteral("type"), QLatin1String(pType)},
                           {QStringLiteral("inPorts"), nPorts}};
        if (!properties.isEmpty())
            object.insert(QStringLiteral("properties"), properties);
        blocks.append(object);
    };
    const auto wire = [&](const QString& strFrom, const QString& strTo, int nPort) {
        wires.append(QJsonObject{{QStringLiteral("from"), strFrom}, {QStringLiteral("to"), strTo}, {QStringLiteral("inPort"), nPort}});
    };
    QJsonObject delay;
    // Chooses how the delay is declared: "delaysOutput" gets true, the other property name gets
    // the array [0], meaning input port 0, and a null pointer leaves the ring without a delay. The
    // block's type is "hold", which does not delay by itself, so the property alone makes the
    // difference.
    if (pDelayProperty != nullptr)
        delay.insert(QLatin1String(pDelayProperty), pDelayProperty == QLatin1String("delaysOutput") ? QJsonValue(true) : QJsonValue(QJsonArray{0}));
    block(QStringLiteral("D"), "hold", 1, delay);
    block(QStringLiteral("G"), "gain", 1);
    block(QStringLiteral("S"), "sum", 1);
    wire(QStringLiteral("D"), QStringLiteral("G"), 0);
    wire(QStringLiteral("G"), QStringLiteral("S"), 0);
    wire(QStringLiteral("S"), QStringLiteral("D"), 0);
    block(QStringLiteral("T"), "sum", 2);
    wire(QStringLiteral("G"), QStringLiteral("T"), 0);
    wire(QStringLiteral("S"), QStringLiteral("T"), 1);
    // The block that the next pair reads. Each round feeds it to two gains, merges them in a sum
    // and moves on to that sum. The last sum feeds nothing, which makes it the block where the
    // walk starts; with no pairs at all, that is T.
    QString strTop = QStringLiteral("T");
    for (int k = 0; k < nPairs; ++k) {
        const QString strA = QStringLiteral("A%1").arg(k), strB = QStringLiteral("B%1").arg(k), strM = QStringLiteral("M%1").arg(k);
        block(strA, "gain", 1);
        block(strB, "gain", 1);
        block(strM, "sum", 2);
        wire(strTop, strA, 0);
        wire(strTop, strB, 0);
        wire(strA, strM, 0);
        wire(strB, strM, 1);
        strTop = strM;
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("blocks"), blocks}, {QStringLiteral("wires"), wires}}).toJson(QJsonDocument::Compact);
}

// The same large diagram under both orders. The walk refuses it because its levels double with
// each pair: 40 doublings go far beyond 2147483647. The dataflow order can level it when the ring
// has a delay, and the hint must appear in just those cases.
TEST(ToolOrderTest, WalkRefusalWithDelaysSuggestsTheDataflowOrder)
{
    // The delay named by its property, by a port, or not at all (no hint then).
    for (const char* pProperty : {"delaysOutput", "delayedInputs", static_cast<const char*>(nullptr)}) {
        const QByteArray baDiagram = pairsBelowDelayedRing(40, pProperty);
        const SRun walk = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baDiagram);
        EXPECT_EQ(walk.nExit, 1);
        EXPECT_TRUE(walk.strOut.contains(QLatin1String("Levels exceed the supported range")));
        EXPECT_EQ(walk.strOut.contains(QLatin1String("hint: blocks that delay their output can run first in each step: try --order dataflow")),
                  pProperty != nullptr) << walk.strOut.toStdString();
        const SRun flow = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order"), QStringLiteral("dataflow"), QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
        const QJsonObject result = parseResult(flow.strOut);
        // Without a delay the ring is algebraic, so the dataflow order refuses it as well, and
        // there are no levels or late wires to look at.
        if (pProperty == nullptr) {
            EXPECT_EQ(flow.nExit, 1);
            continue;
        }
        EXPECT_EQ(flow.nExit, 0) << flow.strOut.toStdString();
        // Dense levels: the ring D, G, S, then T and two levels per pair.
        int nMax = 0;
        for (const QJsonValue& level : result.value(QStringLiteral("levels")).toArray())
            nMax = std::max(nMax, level.toObject().value(QStringLiteral("level")).toInt());
        // D runs first at level 1, then G at 2, S at 3 and T at 4. Each pair adds one level for
        // its two gains and one for its sum, so 40 pairs end at 4 + 80 = 84, where the walk's
        // numbers would have doubled 40 times.
        EXPECT_EQ(nMax, 4 + 2 * 40);
        const QJsonArray late = result.value(QStringLiteral("feedback")).toArray().at(0).toObject().value(QStringLiteral("lateWires")).toArray();
        // The ring is broken at one wire, S to D, the one that feeds the delay. The count is
        // asserted first, so the entry read next exists.
        ASSERT_EQ(late.size(), 1);
        EXPECT_EQ(late.at(0).toObject().value(QStringLiteral("to")).toString(), QStringLiteral("D"));
    }
}

// The shipped control plant: every loop closed through a unit delay, so the
// dataflow order levels it densely, each level taken, none above the count
// of blocks; every loop's late wire feeds its delay.
TEST(ToolOrderTest, ControlPlantExampleIsLevelledDensely)
{
    const SRun run = runTool({QStringLiteral("--order"), QStringLiteral("dataflow"), QStringLiteral("-f"), QStringLiteral("json"), example("control-plant")});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    const QJsonObject result = parseResult(run.strOut);
    const QJsonArray levels = result.value(QStringLiteral("levels")).toArray();
    // Collects the distinct levels, sorted. If the lowest is 1 and the highest equals the number
    // of distinct values, there is no gap: 1, 2, 3 passes, while 1, 2, 4 has a highest level of 4
    // but three values. The set must not be empty before its first and last elements are read.
    std::set<int> setLevel;
    for (const QJsonValue& level : levels)
        setLevel.insert(level.toObject().value(QStringLiteral("level")).toInt());
    ASSERT_FALSE(setLevel.empty());
    EXPECT_EQ(*setLevel.begin(), 1);
    EXPECT_EQ(*setLevel.rbegin(), int(setLevel.size()));
    EXPECT_LE(*setLevel.rbegin(), levels.size());
    const QJsonArray feedback = result.value(QStringLiteral("feedback")).toArray();
    // A lower bound, so the example may gain loops. It also makes sure that the checks in the loop
    // below run on something and do not pass on an empty list.
    EXPECT_GE(feedback.size(), 5);
    for (const QJsonValue& loop : feedback) {
        EXPECT_FALSE(loop.toObject().value(QStringLiteral("algebraic")).toBool());
        for (const QJsonValue& wire : loop.toObject().value(QStringLiteral("lateWires")).toArray())
            EXPECT_TRUE(loop.toObject().value(QStringLiteral("delays")).toArray().contains(wire.toObject().value(QStringLiteral("to"))));
    }
}

// The picture dashes where the order breaks the loop: the wire the walk
// cuts (D into G, read from the root OUT through D), or under the dataflow
// order the wire into the delay.
TEST(ToolOrderTest, DotDashesWhereEachOrderBreaksTheLoop)
{
    const QByteArray baDiagram = loopDiagram("D:delay G:gain OUT:sink", "G>D:0 D>G:0 D>OUT:0");
    // Runs the diagram in the given order and returns its dashed wires. A wire's line starts with
    // the source, the arrow and the target, each set apart by a space, so the first three pieces
    // give the wire without its attributes. Several wires would be joined by semicolons and fail
    // the comparison with a single one.
    const auto dashed = [&](const char* pOrder) {
        const SRun run = runTool({QStringLiteral("--order"), QLatin1String(pOrder), QStringLiteral("-f"), QStringLiteral("dot"), QStringLiteral("-")}, baDiagram);
        EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
        QStringList listDashed;
        for (const QString& strLine : run.strOut.split(QLatin1Char('\n')))
            if (strLine.contains(QLatin1String("style=dashed")))
                listDashed << strLine.trimmed().section(QLatin1Char(' '), 0, 2);
        return listDashed.join(QLatin1Char(';'));
    };
    EXPECT_EQ(dashed("walk"), QStringLiteral("\"D\" -> \"G\""));
    EXPECT_EQ(dashed("dataflow"), QStringLiteral("\"G\" -> \"D\""));
}

// Covers what the user can change about loops: how an algebraic loop is treated, and which block
// types count as delaying.
TEST(ToolLoopOptionsTest, AlgebraicLoopsModesAndDelayTypes)
{
    const QByteArray baAlgebraic = loopDiagram("A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0");
    const SRun error = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--algebraic-loops"), QStringLiteral("error"), QStringLiteral("-")}, baAlgebraic);
    // In error mode the loop decides the exit status but not the output: the table is printed in
    // full, and the message on standard error says "error" where the default says "warning".
    EXPECT_EQ(error.nExit, 1) << "an algebraic loop fails the run";
    EXPECT_TRUE(error.strOut.startsWith(QStringLiteral("level"))) << "the levels still stand";
    EXPECT_EQ(error.strErr, QStringLiteral("blockorder: error: loop 1 is algebraic: A → B → A\n")) << "an error, as it fails the run";
    const SRun ignore = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--algebraic-loops=ignore"), QStringLiteral("-")}, baAlgebraic);
    EXPECT_EQ(ignore.nExit, 0);
    EXPECT_TRUE(ignore.strErr.isEmpty()) << ignore.strErr.toStdString();
    // An unknown mode is a usage error with exit status 2, unlike the 1 of a loop in error mode,
    // so a script can tell a typing mistake from a finding.
    const SRun bad = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--algebraic-loops=fail"), QStringLiteral("-")}, baAlgebraic);
    EXPECT_EQ(bad.nExit, 2);
    EXPECT_TRUE(bad.strErr.contains(QStringLiteral("use warn, error or ignore"))) << bad.strErr.toStdString();

    // --delay-types replaces the list: "delay" no longer delays, "z1" does.
    const QByteArray baDelayed = loopDiagram("G:gain D:delay Z:z1 OUT:sink", "G>D:0 D>G:0 Z>Z:0 G>OUT:0 Z>OUT:1");
    // With the standard list D delays and the type z1 means nothing, so the loop of Z onto itself
    // is algebraic. With the list replaced the two loops change roles. The paths stay the same;
    // just their kind and the "broken by" part differ.
    const SRun standard = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baDelayed);
    EXPECT_EQ(loopLines(standard.strOut), QStringLiteral("loop 1: G → D → G, broken by D\nloop 2, algebraic: Z → Z"));
    const SRun replaced = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--delay-types"), QStringLiteral("z1,memory"), QStringLiteral("-")}, baDelayed);
    EXPECT_EQ(loopLines(replaced.strOut), QStringLiteral("loop 1, algebraic: G → D → G\nloop 2: Z → Z, broken by Z"));
    // Spaces around a name, as one types after a comma, are not part of it.
    const SRun spaced = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--delay-types"), QStringLiteral(" z1 , memory,"), QStringLiteral("-")}, baDelayed);
    EXPECT_EQ(loopLines(spaced.strOut), loopLines(replaced.strOut));
    EXPECT_EQ(error.nExit, 1);
}

// The diagram has three wires. Two form the algebraic cycle and are coloured, and the walk cuts
// one wire to break the loop. The wire to OUT lies outside and stays plain. The loop is marked
// even though its warnings are switched off.
TEST(ToolLoopOptionsTest, DotShowsCutAndAlgebraicWires)
{
    const QByteArray baDiagram = loopDiagram("A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0");
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("dot"), QStringLiteral("--algebraic-loops=ignore"),
                              QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(run.nExit, 0);
    EXPECT_EQ(run.strOut.count(QStringLiteral("style=dashed")), 1) << "the wire the walk cuts";
    EXPECT_EQ(run.strOut.count(QStringLiteral(", color=darkorange")), 2) << "both wires of the algebraic cycle";
}

// ---------------------------------------------------------------------------
//  Error codes in JSON, and the shipped examples against the diagram schema
// ---------------------------------------------------------------------------

TEST(ToolErrorsTest, JsonEntriesCarryCodesAndPorts)
{
    // The codes let a program tell the errors apart without reading their text, which changes with
    // the language. The entries follow the same order as the texts: the input's point, the
    // controller's ports, the output's point.
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("json"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1);
    const QJsonObject root = parseResult(run.strOut);
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 2);
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[0].toObject().value(QStringLiteral("code")).toString(), QStringLiteral("input-point-unset"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("code")).toString(), QStringLiteral("inputs-unwired"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("inPorts")).toInt(), 2);
    // The controller has two input ports and port 0 is wired, so a reader of the JSON can work out
    // that port 1 is the open one.
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("wiredPorts")).toArray(), (QJsonArray{0}));
    EXPECT_EQ(errors[2].toObject().value(QStringLiteral("code")).toString(), QStringLiteral("output-point-unset"));

    // A loop of two gains without any other block has no root. Ignoring algebraic loops keeps
    // their warnings away, and the refusal for the missing root must still come.
    const QByteArray baNoRoot = loopDiagram("A:gain B:gain", "A>B:0 B>A:0");
    const QJsonObject noRoot = parseResult(runTool({QStringLiteral("-f"), QStringLiteral("json"),
        QStringLiteral("--algebraic-loops=ignore"), QStringLiteral("-")}, baNoRoot).strOut);
    EXPECT_EQ(noRoot.value(QStringLiteral("errors")).toArray()[0].toObject().value(QStringLiteral("code")).toString(),
              QStringLiteral("no-root"));
    // The third kind of refusal, from the example with too many parallel paths, has a code of its
    // own as well.
    const QJsonObject range = parseResult(runTool({QStringLiteral("-f"), QStringLiteral("json"),
        QStringLiteral("--algebraic-loops=ignore"), example("parallel-paths")}).strOut);
    EXPECT_EQ(range.value(QStringLiteral("errors")).toArray()[0].toObject().value(QStringLiteral("code")).toString(),
              QStringLiteral("levels-out-of-range"));
}

// Keeps the examples and the published schema in step: an example that uses something new fails
// here until the schema knows it, and so does one that a stricter schema no longer accepts.
TEST(ToolSchemaTest, ShippedExamplesValidate)
{
    const QStringList listExamples = QDir(QStringLiteral(BLOCKORDER_EXAMPLES)).entryList({QStringLiteral("*.json")});
    // A wrong directory gives an empty list, and the loop below would then pass without having
    // looked at a single file.
    ASSERT_GE(listExamples.size(), 4);
    for (const QString& strName : listExamples) {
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

// The ids of a result's blocks in the order of its levels. The result goes through the schema
// check on the way. A refused diagram without levels gives an empty list, which is why callers
// assert the exit status first.
QStringList levelIds(const SRun& run)
{
    QStringList listIds;
    for (const QJsonValue& level : parseResult(run.strOut).value(QStringLiteral("levels")).toArray())
        listIds << level.toObject().value(QStringLiteral("id")).toString();
    return listIds;
}

// Gives a diagram to the tool as its input and asks for JSON, without choosing a language. Callers
// that compare a message here use one of those that read the same without that choice.
SRun runJsonOn(const QByteArray& baDiagram)
{
    return runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baDiagram);
}

} // namespace

// U+FEFF is a byte order mark at the start of a file, but inside a string it is a character like
// others. The raw strings hold it as a JSON escape that the tool has to decode. If it were
// dropped, different keys would become equal and be taken for repeats or for each other.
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
    // Millions of elements after the first bad one are never kept.
    const QByteArray baEmpty = "{\"blocks\":[" + QByteArray("{},").repeated(2000000) + "{}]}";
    const SRun empty = runTool({QStringLiteral("-")}, baEmpty);
    EXPECT_EQ(empty.nExit, 2);
    EXPECT_EQ(empty.strErr, QStringLiteral("blockorder: -: block 1 needs an \"id\" that is a non-empty string\n"));
    const QByteArray baNumbers = "{\"blocks\":[" + QByteArray("0,").repeated(2000000) + "0]}";
    const SRun numbers = runTool({QStringLiteral("-")}, baNumbers);
    EXPECT_EQ(numbers.strErr, QStringLiteral("blockorder: -: block 1 must be an object, not a number\n"));
    // Wires before the blocks are checked once the blocks are known.
    const SRun early = runJsonOn(R"({"wires":[{"from":"A","to":"B"}],"blocks":[{"id":"A"},{"id":"B","inPorts":1}]})");
    // The wire names blocks that come later in the file, and it has no "inPort". The run succeeds,
    // which means that it was held back until the blocks were known and that it fills B's one
    // input, since an open input would be an error.
    EXPECT_EQ(early.nExit, 0) << early.strErr.toStdString();
    const SRun earlyBad = runJsonOn(R"({"wires":[{"from":"A","to":"Z"}],"blocks":[{"id":"A"}]})");
    // The held-back check still happens and gives the same words as for a wire that comes after
    // the blocks.
    EXPECT_EQ(earlyBad.strErr, QStringLiteral("blockorder: -: wire 1: \"to\" names the unknown block \"Z\"\n"));
}

// Ids and keys such as %1 look like the places that QString::arg() fills. If a message were built
// in several steps, text from the file put in first could be replaced by the next value. The cases
// use %1 and %2 where two values meet in one message.
TEST(ToolReaderTest, PlaceholdersInTheFileStayText)
{
    struct SCase
    {
        const char* pDiagram;
        const char* pErr;
    };
    const SCase cases[] = {
        {R"({"blocks":[{"id":"%1"},{"id":"%2"},{"id":"%1"}]})", "block 3 repeats the id \"%1\" of block 1"},
        {R"({"blocks":[{"id":"%2","id":"x"}]})", "the key \"id\" is repeated in one object at offset 22"},
        {R"({"blocks":[{"id":"A","%1":0,"%1":1}]})", "the key \"%1\" is repeated in one object at offset 28"},
        {R"({"blocks":[{"id":"%1","properties":{"%2":true}}]})",
         "block 1 (\"%1\"): property \"%2\" must be a string or a number, not a boolean"},
        {R"({"blocks":[{"id":"%1"}],"wires":[{"from":"%1","to":"%2"}]})", "wire 1: \"to\" names the unknown block \"%2\""},
        {R"({"blocks":[{"id":"%1"},{"id":"%2","inPorts":1}],"wires":[{"from":"%1","to":"%2","inPort":3}]})",
         "wire 1: \"inPort\" 3 is not an input of \"%2\", which has 1 input ports"},
    };
    for (const SCase& c : cases) {
        const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, c.pDiagram);
        // The expected line is put together with + and not with arg(), since the rows themselves
        // contain %1 and %2, which have to reach the comparison untouched.
        EXPECT_EQ(run.strErr, QStringLiteral("blockorder: -: ") + QString::fromUtf8(c.pErr) + QLatin1Char('\n')) << c.pDiagram;
    }
    // Names and ids with placeholders in the table's loop lines and warnings.
    const SRun loop = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, R"({"blocks":[{"id":"%1","type":"gain","inPorts":1},
        {"id":"%2","type":"gain","inPorts":1},{"id":"out","inPorts":1}],
        "wires":[{"from":"%2","to":"%1"},{"from":"%1","to":"%2"},{"from":"%2","to":"out"}]})");
    // The same for loop descriptions, where ids are joined into a path before the path goes into
    // the line. It has to hold both for the table's line and for the warning, which are worded
    // separately.
    EXPECT_TRUE(loop.strOut.contains(QStringLiteral("loop 1, algebraic: %1 → %2 → %1\n"))) << loop.strOut.toStdString();
    EXPECT_EQ(loop.strErr, QStringLiteral("blockorder: warning: loop 1 is algebraic: %1 → %2 → %1\n"));
}

TEST(ToolReaderTest, NumbersAndBytesGetTheReadersOwnWords)
{
    // A number with two million zeros. It starts at offset 31, right after the 31 bytes up to and
    // including the colon. The message keeps its first 39 characters, the 1 and 38 zeros, and
    // closes with the ellipsis, the same cut as for long names in the table.
    const QByteArray baLong = "{\"blocks\":[{\"id\":\"A\",\"inPorts\":1" + QByteArray(2000000, '0') + "}]}";
    const SRun huge = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baLong);
    EXPECT_EQ(huge.nExit, 2);
    EXPECT_EQ(huge.strErr, QStringLiteral("blockorder: -: invalid JSON at offset 31: the number ") + QStringLiteral("1")
                               + QString(38, QLatin1Char('0')) + QChar(0x2026) + QStringLiteral(" is out of range\n"));
    // Two keys that are single bytes, neither of them valid UTF-8. The message gives offset 13,
    // the first bad byte right after the opening quote at 12. Were both turned into the
    // replacement character, they would wrongly be reported as a repeated key.
    const SRun utf8 = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, QByteArray("{\"blocks\":[{\"\xff\":1,\"\xfe\":2}]}"));
    EXPECT_EQ(utf8.strErr, QStringLiteral("blockorder: -: invalid JSON at offset 13: a string holds bytes that are not UTF-8\n"));
}

// ---------------------------------------------------------------------------
//  The table: columns as wide as their cells, in screen columns
// ---------------------------------------------------------------------------

TEST(ToolTableTest, ColumnsFitTheirWidestCellInScreenColumns)
{
    const SRun run = runTool({QStringLiteral("-")}, QString::fromUtf8(R"({"blocks":[
        {"id":"T1","type":"input","name":"液位","properties":{"InputKeyId":"P"}},
        {"id":"T2","type":"integratorloop","name":"e\u0301x","inPorts":1},
        {"id":"T3","type":"output","name":"出口阀门","inPorts":1,"properties":{"OutputKeyId":"Q"}}],
        "wires":[{"from":"T1","to":"T2"},{"from":"T2","to":"T3"}]})").toUtf8());
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // Widths count screen columns, not characters. The widest name is 出口阀门, four characters of two
    // columns each, so the column is 8 wide with 2 more as the gap. 液位 takes 4 columns and gets 6
    // spaces. The second name has three code points, but the accent combines with the e, so it
    // takes 2 columns and gets 8 spaces. Rows without a loop end without trailing spaces.
    EXPECT_EQ(run.strOut, QString::fromUtf8("level id  name      type            loop\n"
                                            "1     T1  液位      input\n"
                                            "2     T2  e\u0301x        integratorloop\n"
                                            "3     T3  出口阀门  output\n"));
}

// ---------------------------------------------------------------------------
//  Pictures drawn in-process, and the HTML report (its behaviour in a real
//  browser is tests/browser/test_report.py)
// ---------------------------------------------------------------------------

namespace {

// What the SVG shows of one block: the id on its group, the title and the lines of text in the
// order they are drawn.
struct SSvgNode
{
    QString strGroupId; // data-block-id
    QString strTitle;
    QStringList listText;
};

// The block groups of an SVG, read as XML; sets *pError on malformed XML.
std::vector<SSvgNode> svgNodes(const QString& strSvg, QString* pError)
{
    std::vector<SSvgNode> vecNode;
    // Reads the SVG as a stream and keeps count of the depth. While nNodeDepth is set, text
    // belongs to the latest node; it is cleared when the element at that same depth ends, so
    // titles and labels of wires or clusters outside a node are not collected.
    QXmlStreamReader svg(strSvg);
    int nDepth = 0;
    int nNodeDepth = -1;
    QString strElement;
    while (!svg.atEnd()) {
        const QXmlStreamReader::TokenType eToken = svg.readNext();
        if (eToken == QXmlStreamReader::StartElement) {
            ++nDepth;
            strElement = svg.name().toString();
            if (strElement == QLatin1String("g") && svg.attributes().value(QStringLiteral("class")) == QLatin1String("node")) {
                vecNode.push_back({svg.attributes().value(QStringLiteral("data-block-id")).toString(), QString(), {}});
                nNodeDepth = nDepth;
            }
        } else if (eToken == QXmlStreamReader::EndElement) {
            // Compared before the depth is lowered, because the start element stored its depth
            // after raising it. In the other order the node's own end would not be recognised and
            // later texts would be added to it.
            if (nDepth == nNodeDepth)
                nNodeDepth = -1;
            --nDepth;
        } else if (eToken == QXmlStreamReader::Characters && nNodeDepth > 0 && !svg.isWhitespace()) {
            // The title is appended to because the XML reader may deliver one text in several
            // pieces. Text elements add one list entry for each piece of characters and so keep
            // the lines of a label apart.
            if (strElement == QLatin1String("title"))
                vecNode.back().strTitle += svg.text().toString();
            else if (strElement == QLatin1String("text"))
                vecNode.back().listText << svg.text().toString();
        }
    }
    // The error is written only when there is one, so the caller has to pass in a string that is
    // empty. The nodes read up to the error are returned all the same.
    if (svg.hasError())
        *pError = svg.errorString();
    return vecNode;
}

} // namespace

// Draws the example without Graphviz's dot format in between and reads the nodes back from the
// SVG.
TEST(ToolPictureTest, SvgHasOneNodePerBlockTitledByItsId)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("svg"), example("tank-level")});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    QString strError;
    const std::vector<SSvgNode> vecNode = svgNodes(run.strOut, &strError);
    ASSERT_TRUE(strError.isEmpty()) << strError.toStdString();
    std::map<QString, SSvgNode> mapNode;
    for (const SSvgNode& node : vecNode) {
        EXPECT_EQ(node.strTitle, node.strGroupId);
        mapNode[node.strTitle] = node;
    }
    // Both counts are needed: nine groups in the picture, and nine different titles in the map,
    // where equal titles would fall together. Together they say that each of the nine blocks is
    // drawn exactly once.
    ASSERT_EQ(vecNode.size(), 9u);
    ASSERT_EQ(mapNode.size(), 9u);
    // The whole list is compared, so it fixes the order of the lines in a node: name, type, level
    // and then the loop.
    EXPECT_EQ(mapNode.at(QStringLiteral("PID1")).listText,
              (QStringList{QStringLiteral("Level controller"), QStringLiteral("pid"), QStringLiteral("level 3"),
                           QStringLiteral("loop 1")}));
    EXPECT_TRUE(mapNode.at(QStringLiteral("LT101")).listText.contains(QStringLiteral("level 1")));
    // The wire that the walk cuts is dashed.
    EXPECT_EQ(run.strOut.count(QStringLiteral("stroke-dasharray")), 1);
    // The picture's words follow the language.
    const SRun chinese = runTool({QStringLiteral("-f"), QStringLiteral("svg"), example("tank-level")});
    // The texts are searched for with the brackets around them, so the words must make up a
    // complete text element. The English form must be gone, not just joined by the Chinese one.
    EXPECT_TRUE(chinese.strOut.contains(QStringLiteral(">层级 3</text>")));
    EXPECT_TRUE(chinese.strOut.contains(QStringLiteral(">回路 1</text>")));
    EXPECT_FALSE(chinese.strOut.contains(QStringLiteral("level 3")));
}

TEST(ToolPictureTest, HostileNamesAndIdsRenderToWellFormedSvg)
{
    QString strNul = QStringLiteral("nul ");
    strNul += QChar(0);
    // These texts serve both as names and as ids, so they pass through the titles, the attributes
    // and the visible labels, each with its own escaping. The last one looks like markup and holds
    // an entity that must not be resolved.
    const QStringList listHostile = {strNul, QStringLiteral("esc \x1b[2J bell \x07 del \x7f"),
        QString(20000, QLatin1Char('n')), QStringLiteral("quote \" backslash \\ end \\"), QStringLiteral("<script>&amp;")};
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("svg"), QStringLiteral("-")},
                             diagramWithNames(listHostile, listHostile));
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    QString strError;
    const std::vector<SSvgNode> vecNode = svgNodes(run.strOut, &strError);
    EXPECT_TRUE(strError.isEmpty()) << strError.toStdString();
    ASSERT_EQ(vecNode.size(), std::size_t(listHostile.size()));
    // The XML reader undoes the escaping once. Getting the exact id back shows that it was escaped
    // once: with no escaping it would have become an element, and with double escaping it would
    // show more entities.
    EXPECT_EQ(vecNode[4].strTitle, QStringLiteral("<script>&amp;"));
    EXPECT_EQ(vecNode[4].strGroupId, QStringLiteral("<script>&amp;"));
    // The 20,000-character name is wrapped and cut in the picture, which stays narrow.
    const int nWidthAt = run.strOut.indexOf(QStringLiteral("<svg width=\"")) + 12;
    // The width is the number that starts right after the 12 characters of the searched text and
    // runs up to the next letter p. The bound of 2000 would be far exceeded by a label of 20,000
    // characters on one line.
    EXPECT_LT(run.strOut.mid(nWidthAt, run.strOut.indexOf(QLatin1Char('p'), nWidthAt) - nWidthAt).toDouble(), 2000.0);
    EXPECT_TRUE(run.strOut.contains(QString(39, QLatin1Char('n')) + QChar(0x2026)));

    const SRun html = runTool({QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-")},
                              diagramWithNames(listHostile, listHostile));
    ASSERT_EQ(html.nExit, 0) << html.strErr.toStdString();
    EXPECT_FALSE(html.strOut.contains(QStringLiteral("<script>&amp;"))) << "markup from the file stays text";
    // The page brings two script elements of its own. Counting the bare start of the tag also
    // catches a name that managed to open one with different text behind it.
    EXPECT_EQ(html.strOut.count(QStringLiteral("<script")), 2) << "the page's own two scripts only";
}

TEST(ToolPictureTest, IdsThatOnceLookedAlikeStayApartInEveryFormat)
{
    // Pairs that an escaping without an escaped backslash mixes up, and what
    // XML 1.0 cannot hold; each id its own block, titled by its written-out form.
    const QStringList listIds{QString(QChar(0x01)), QStringLiteral("\\x01"), QStringLiteral("a\nb"), QStringLiteral("a\\nb"),
                              QString(QChar(0xfffe)), QString(QChar(0xffff)), QStringLiteral("A") + QChar(0x202e) + QStringLiteral("B")};
    // How each id must be written, in the same order as listIds. The single character U+0001
    // becomes \x01, while the id that already consists of those four characters gets its backslash
    // doubled. The line feed and the two characters \n are kept apart in the same way, so no two
    // different ids share a written form.
    const QStringList listWritten{QStringLiteral("\\x01"), QStringLiteral("\\\\x01"), QStringLiteral("a\\nb"),
                                  QStringLiteral("a\\\\nb"), QStringLiteral("\\ufffe"), QStringLiteral("\\uffff"),
                                  QStringLiteral("A\\u202eB")};
    const QByteArray baDiagram = diagramWithNames(listIds, listIds);
    const SRun svg = runTool({QStringLiteral("-f"), QStringLiteral("svg"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(svg.nExit, 0) << svg.strErr.toStdString();
    QString strError;
    const std::vector<SSvgNode> vecNode = svgNodes(svg.strOut, &strError);
    EXPECT_TRUE(strError.isEmpty()) << strError.toStdString();
    // Blocks that fell together would give fewer nodes than ids. The count is asserted because the
    // loop below uses the same index for both lists; unconnected blocks are drawn in the order of
    // the file.
    ASSERT_EQ(vecNode.size(), std::size_t(listIds.size())) << "one node per block";
    for (int i = 0; i < listIds.size(); ++i) {
        EXPECT_EQ(vecNode[std::size_t(i)].strTitle, listWritten[i]);
        EXPECT_EQ(vecNode[std::size_t(i)].strGroupId, listWritten[i]);
    }
    EXPECT_FALSE(svg.strOut.contains(QStringLiteral("class=\"edge\""))) << "no wire that is not in the file";

    const SRun dot = runTool({QStringLiteral("-f"), QStringLiteral("dot"), QStringLiteral("-")}, baDiagram);
    // The same written forms must name the nodes in DOT. The quotes and the start of the attribute
    // list are part of the search, so a form that is merely contained in a longer one does not
    // count.
    for (const QString& strWritten : listWritten)
        EXPECT_TRUE(dot.strOut.contains(QLatin1Char('"') + strWritten + QStringLiteral("\" [label="))) << strWritten.toStdString();
    const SRun page = runTool({QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-")}, baDiagram);
    for (const QString& strWritten : listWritten)
        EXPECT_TRUE(page.strOut.contains(QStringLiteral("<td>%1</td>").arg(strWritten.toHtmlEscaped()))) << strWritten.toStdString();
    // U+202E reverses the direction of the text after it and could make an id read as something
    // else.
    EXPECT_FALSE(page.strOut.contains(QChar(0x202e))) << "no override reaches the page";

    // Right-to-left text is isolated where it stands among other text: the
    // table's row and the loop's line.
    const QString strHebrew = QString(QChar(0x05d0)) + QChar(0x05d1);
    // U+2068 and U+2069 open and close an isolated stretch of text, so the direction of the Hebrew
    // letters does not reorder the level, the arrows or the columns around them.
    const QString strIsolated = QChar(0x2068) + strHebrew + QChar(0x2069);
    const QJsonArray blocks{QJsonObject{{"id", "IN"}, {"type", "input"}, {"properties", QJsonObject{{"InputKeyId", "AI-1"}}}},
                            QJsonObject{{"id", strHebrew}, {"type", "sum"}, {"inPorts", 2}},
                            QJsonObject{{"id", "OUT"}, {"type", "output"}, {"inPorts", 1}, {"properties", QJsonObject{{"OutputKeyId", "AO-1"}}}}};
    // The middle block feeds itself on port 1, which makes the shortest possible algebraic loop,
    // and its id appears twice in the line that describes it.
    const QJsonArray wires{QJsonObject{{"from", "IN"}, {"to", strHebrew}, {"inPort", 0}},
                           QJsonObject{{"from", strHebrew}, {"to", strHebrew}, {"inPort", 1}},
                           QJsonObject{{"from", strHebrew}, {"to", "OUT"}, {"inPort", 0}}};
    const SRun table = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--algebraic-loops=ignore"), QStringLiteral("-")},
                               QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("loop 1, algebraic: %1 → %1\n").arg(strIsolated))) << table.strOut.toStdString();
    // Two in the block's row, as id and as name, and two in the loop's path. A place that printed
    // the id without the isolating characters would lower the count.
    EXPECT_EQ(table.strOut.count(strIsolated), 4) << "its id and name (the id when none is given) and twice in the loop's line";
}

// A comb: IN feeds each of n blocks in a chain, so its wires span 1, 2, ..., n levels.
QByteArray comb(int nTeeth)
{
    // Block i reads the block before it on port 0 and IN on port 1; for the first block both wires
    // come from IN. IN is at level 1 and block i at level i + 1, so its wire from IN spans i
    // levels and its chain wire spans 1. For 230 blocks that is 230 * 231 / 2 + 230 = 26795 levels
    // over 460 wires.
    QJsonArray blocks{QJsonObject{{"id", "IN"}, {"type", "input"}, {"properties", QJsonObject{{"InputKeyId", "AI-1"}}}}};
    QJsonArray wires;
    for (int i = 1; i <= nTeeth; ++i) {
        blocks.append(QJsonObject{{"id", QStringLiteral("B%1").arg(i)}, {"type", "sum"}, {"inPorts", 2}});
        wires.append(QJsonObject{{"from", i == 1 ? QStringLiteral("IN") : QStringLiteral("B%1").arg(i - 1)},
                                 {"to", QStringLiteral("B%1").arg(i)}, {"inPort", 0}});
        wires.append(QJsonObject{{"from", "IN"}, {"to", QStringLiteral("B%1").arg(i)}, {"inPort", 1}});
    }
    return QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact);
}

TEST(ToolPictureTest, TheLayoutCostNotTheBlockCountDecides)
{
    // 1,001 blocks without wires cost little; a comb of 230 blocks, whose
    // wires span 26,795 levels, costs more than the limit, one of 100 less.
    QStringList listNames;
    // Counts from 0 to 1000 inclusive, which gives the 1001 blocks.
    for (int i = 0; i <= 1000; ++i)
        listNames << QStringLiteral("b%1").arg(i);
    // The first row has the most blocks and is drawn; the last has fewer than a quarter of them
    // and is not. The refusal text states the numbers it was decided on, so a change in how the
    // cost is worked out or in the limit has to be followed here.
    const struct
    {
        const char* pName;
        QByteArray baDiagram;
        const char* pRefusal; // empty: drawn
    } kRows[] = {
        {"many blocks, no wires", diagramWithNames(listNames), ""},
        {"comb of 100", comb(100), ""},
        {"comb of 230", comb(230), "the diagram has 231 blocks and 460 wires that span 26795 levels, a layout cost of 15468 "
                                   "where pictures are drawn up to 14500, as the layout would take too long"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.pName);
        // The cost decides here, not the time: a loaded test machine gets time.
        const SRun svg = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("svg"),
                                  QStringLiteral("--layout-timeout=60"), QStringLiteral("-")}, row.baDiagram);
        const SRun html = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("html"),
                                   QStringLiteral("--layout-timeout=60"), QStringLiteral("-")}, row.baDiagram);
        // An exit status of 1 still comes with a result; 2 would mean that no page was written.
        // The page has to be there in all three rows, also where the picture is not.
        EXPECT_LE(html.nExit, 1) << html.strErr.toStdString();
        if (*row.pRefusal == '\0') {
            EXPECT_LE(svg.nExit, 1) << svg.strErr.toStdString();
            EXPECT_TRUE(svg.strOut.contains(QStringLiteral("<svg")));
            EXPECT_TRUE(html.strOut.contains(QStringLiteral("<svg")));
            continue;
        }
        // With -f svg the picture is the whole result, so nothing can be printed and the run fails
        // with the reason. The HTML report puts the same reason in a notice where the picture
        // would stand and keeps its table of blocks.
        EXPECT_EQ(svg.nExit, 2);
        EXPECT_TRUE(svg.strOut.isEmpty());
        EXPECT_EQ(svg.strErr, QStringLiteral("blockorder: %1\n").arg(QLatin1String(row.pRefusal)));
        EXPECT_TRUE(html.strOut.contains(QStringLiteral("<p class=\"notice\">No picture: %1.</p>").arg(QLatin1String(row.pRefusal))));
        // Rows are numbered from 0, so 230 is the last of the 231 blocks: the table is complete
        // although the drawing was left out.
        EXPECT_TRUE(html.strOut.contains(QStringLiteral("<tr data-row=\"230\"")));
        EXPECT_FALSE(html.strOut.contains(QStringLiteral("<svg")));
    }
}

// ---------------------------------------------------------------------------
//  Languages: the library's messages are Chinese at the source, the tool's
//  own English; --lang zh (the default) shows the tool's newer messages in
//  Chinese, --lang en the library's in English
// ---------------------------------------------------------------------------

TEST(ToolLanguageTest, NewMessagesComeInBothLanguages)
{
    // The default language is tested with the same loop as --lang en, so the two outputs can be
    // compared word by word.
    const QByteArray baAlgebraic = loopDiagram("A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0");
    const SRun zh = runTool({QStringLiteral("-")}, baAlgebraic);
    // The helper finds lines that start with the English word, so an empty result shows that no
    // loop line was left untranslated. The Chinese line is then looked for directly, with its
    // full-width punctuation.
    EXPECT_EQ(loopLines(zh.strOut), QString());
    EXPECT_TRUE(zh.strOut.contains(QString::fromUtf8("回路 1，代数环：A → B → A\n"))) << zh.strOut.toStdString();
    EXPECT_EQ(zh.strErr, QString::fromUtf8("blockorder: 警告：回路 1 是代数环：A → B → A\n"));
    const SRun en = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baAlgebraic);
    EXPECT_EQ(loopLines(en.strOut), QStringLiteral("loop 1, algebraic: A → B → A"));

    // A message with several values in it: the port, the block and the number of ports. In Chinese
    // the values stand between other words, so both languages are compared in full.
    const QByteArray baPort = R"({"blocks":[{"id":"A"},{"id":"B","inPorts":2}],"wires":[{"from":"A","to":"B","inPort":7}]})";
    EXPECT_EQ(runTool({QStringLiteral("-")}, baPort).strErr,
              QString::fromUtf8("blockorder: -: wire 1：\"inPort\" 7 不是 \"B\" 的输入端口，它有 2 个输入端口\n"));
    EXPECT_EQ(runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baPort).strErr,
              QStringLiteral("blockorder: -: wire 1: \"inPort\" 7 is not an input of \"B\", which has 2 input ports\n"));

    const SRun page = runTool({QStringLiteral("-f"), QStringLiteral("html"), example("tank-level")});
    // The page takes its words from two places: those written into the markup and those handed to
    // its script. Each is looked for by one of its words.
    EXPECT_TRUE(page.strOut.contains(QString::fromUtf8("查找模块"))) << "the page's own words";
    EXPECT_TRUE(page.strOut.contains(QString::fromUtf8("测点"))) << "the panel's words, for the script";
    const SRun pageEn = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("html"),
                                 example("tank-level")});
    EXPECT_TRUE(pageEn.strOut.contains(QStringLiteral("Find a block")));
}

TEST(ToolLanguageTest, WithoutLangTheLocaleDecides)
{
    struct SRow
    {
        // The variables set for one run. The keys are compared as pointers and not as texts, which
        // is enough here because the map is only walked through and not searched.
        std::map<const char*, const char*> mapEnv;
        bool bChinese;
    };
    // Any Chinese locale gives Chinese, whatever the region, and others give English, including
    // the plain C locale. The last two rows check precedence: LC_ALL and LC_MESSAGES each win over
    // LANG, once in each direction.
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
        // Each row starts from a fresh environment and adds its own variables, so a setting from
        // the row before cannot leak into the next. The text collected beside it names the row in
        // a failure message.
        QProcessEnvironment environment = toolEnvironment(QString());
        std::string strRow;
        for (const auto& entry : row.mapEnv) {
            environment.insert(QLatin1String(entry.first), QLatin1String(entry.second));
            strRow += std::string(entry.first) + "=" + entry.second + " ";
        }
        // The tool is started through runProgram because the environment has to be given for each
        // row. The diagram with wiring errors is used since its messages exist in both languages;
        // it is refused in either, hence the status 1.
        const SRun run = runProgram(QStringLiteral(BLOCKORDER_TOOL), {example("wiring-errors")}, QByteArray(), environment);
        EXPECT_EQ(run.nExit, 1) << strRow;
        // Both directions are checked: the Chinese text is there exactly when expected, and the
        // English text exactly when it is not. Output that mixed the two languages or held neither
        // would fail.
        EXPECT_EQ(run.strOut.contains(QString::fromUtf8("输出测点未设置")), row.bChinese) << strRow << run.strOut.toStdString();
        EXPECT_EQ(run.strOut.contains(QStringLiteral("output measurement point not set")), !row.bChinese) << strRow;
    }
    // --lang still decides over the locale.
    const SRun forced = runProgram(QStringLiteral(BLOCKORDER_TOOL), {QStringLiteral("--lang"), QStringLiteral("zh"), example("wiring-errors")},
                                   QByteArray(), toolEnvironment(QStringLiteral("en_US.UTF-8")));
    EXPECT_TRUE(forced.strOut.contains(QString::fromUtf8("输出测点未设置")));
}
