// SPDX-License-Identifier: BSD-3-Clause
// The command-line host's formats: the table, JSON and the pictures on the shipped examples and on hostile text.
#include "QtPrinters.h"
#include "ReportPage.h"
#include "ToolRun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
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
//  Formats on the shipped examples
// ---------------------------------------------------------------------------

// Rows in the sequence, each with its step; the loop broken where the
// order breaks it: at the delay in the dataflow order (the default), at
// the wires the walk's levels read late after the walk; the stages below.
TEST(ToolFormatTest, TableListsLevelsAndLoops)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), example("tank-level")});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    const QStringList listLines = run.strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(listLines.size(), 12);
    EXPECT_TRUE(listLines[0].startsWith(QStringLiteral("step level id")));
    EXPECT_TRUE(listLines[1].startsWith(QStringLiteral("1    1     LT101")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("4    1     MEM    Last valve command  delay    loop 1")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("6    4     LIM    Valve limits        limit    loop 1")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("loop 1: PID1 → LIM → MEM → PID1, broken by MEM\n")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral(
        "levels 5, widths 3 2 2 1 1; critical path 5 over 5 blocks, SP to FV101; 1.80 blocks per level\n")))
        << run.strOut.toStdString();
    EXPECT_TRUE(run.strErr.isEmpty());

    const SRun walk = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order"),
        QStringLiteral("walk"), example("tank-level")});
    ASSERT_EQ(walk.nExit, 0) << walk.strErr.toStdString();
    EXPECT_TRUE(walk.strOut.contains(QStringLiteral("6    4     LIM    Valve limits        limit    loop 1")));
    EXPECT_TRUE(walk.strOut.contains(
        QStringLiteral("loop 1: LIM → MEM → PID1 → LIM, reads the step before on LIM → MEM (input 0)\n")))
        << walk.strOut.toStdString();
    EXPECT_FALSE(walk.strOut.contains(QStringLiteral("broken by")));
    EXPECT_FALSE(walk.strOut.contains(QStringLiteral("critical path"))) << "the walk has no stages";
}

// Entries in the sequence, steps from 1; after the walk its levels ascend,
// in the dataflow order every block's level wire comes from one step and
// one level before it.
TEST(ToolFormatTest, JsonLevelsInTheSequence)
{
    for (const char* pOrder : {"walk", "dataflow"}) {
        const SRun run = runTool({QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--order"),
            QLatin1String(pOrder), example("split-merge")});
        ASSERT_EQ(run.nExit, 0) << pOrder;
        const QJsonObject root = parseResult(run.strOut);
        EXPECT_TRUE(root.value(QStringLiteral("ok")).toBool());
        const QJsonArray levels = root.value(QStringLiteral("levels")).toArray();
        ASSERT_EQ(levels.size(), 9);
        EXPECT_EQ(levels.first().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("PT301"));
        std::map<QString, std::pair<int, int>> mapPlace; // step, level
        int nPrevious = 0;
        for (int i = 0; i < levels.size(); ++i) {
            const QJsonObject entry = levels[i].toObject();
            EXPECT_EQ(entry.value(QStringLiteral("step")).toInt(), i + 1);
            const int nLevel = entry.value(QStringLiteral("level")).toInt();
            if (QLatin1String(pOrder) == QLatin1String("walk")) {
                EXPECT_GE(nLevel, nPrevious);
            }
            nPrevious = nLevel;
            mapPlace[entry.value(QStringLiteral("id")).toString()] = {i + 1, nLevel};
            if (entry.contains(QStringLiteral("levelWire"))) {
                const QJsonObject wire = entry.value(QStringLiteral("levelWire")).toObject();
                const auto source = mapPlace.find(wire.value(QStringLiteral("from")).toString());
                ASSERT_NE(source, mapPlace.end()) << "a level wire's source runs before";
                EXPECT_EQ(source->second.second, nLevel - 1);
                EXPECT_EQ(wire.value(QStringLiteral("to")).toString(), entry.value(QStringLiteral("id")).toString());
            } else {
                EXPECT_TRUE(QLatin1String(pOrder) == QLatin1String("walk") || nLevel == 1);
            }
        }
        EXPECT_TRUE(root.value(QStringLiteral("loops")).toArray().isEmpty());
        EXPECT_EQ(root.contains(QStringLiteral("summary")), QLatin1String(pOrder) == QLatin1String("dataflow"));
    }
}

TEST(ToolFormatTest, JsonRefusalKeepsLibraryText)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("-f"),
        QStringLiteral("json"), example("wiring-errors")});
    // Exit code 1 stands for a refused diagram, and the result still goes to standard output, so
    // the JSON is parsed after a non-zero exit.
    ASSERT_EQ(run.nExit, 1);
    const QJsonObject root = parseResult(run.strOut);
    EXPECT_FALSE(root.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(root.value(QStringLiteral("message")).toString(), QString::fromUtf8(kTankErrors));
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    ASSERT_EQ(errors.size(), 3);
    // The entry carries the block's id, while its text speaks of the block by name: PID2 is the
    // one called "Heater controller".
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("block")).toString(), QStringLiteral("PID2"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("text")).toString(),
        QString::fromUtf8("Heater controller 未关联所有输入端口"));
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas of the list would otherwise split the macro's arguments. Array equality also fixes
    // the order of the ids.
    EXPECT_EQ(root.value(QStringLiteral("failedBlocks")).toArray(),
        (QJsonArray{QStringLiteral("FT201"), QStringLiteral("PID2"), QStringLiteral("TV203")}));
}

TEST(ToolFormatTest, NoRootHasNoBlock)
{
    const QByteArray baDiagram = R"({"blocks":[{"id":"A","inPorts":1},{"id":"B","inPorts":1}],
        "wires":[{"from":"A","to":"B","inPort":0},{"from":"B","to":"A","inPort":0}]})";
    const SRun run =
        runTool({QStringLiteral("--format=json"), QStringLiteral("--order=walk"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(run.nExit, 1);
    const QJsonObject root = parseResult(run.strOut);
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].toObject().value(QStringLiteral("block")).isNull());
    EXPECT_EQ(root.value(QStringLiteral("loops")).toArray().size(), 1);
    // The table says what to do, below the library's words.
    const SRun table =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"), QStringLiteral("-")},
            baDiagram);
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("Can not find root node"))) << table.strOut.toStdString();
    EXPECT_TRUE(table.strOut.contains(
        QStringLiteral("hint: the walk that gives the levels starts at the blocks that feed nothing")))
        << table.strOut.toStdString();
    EXPECT_EQ(runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order"),
                          QStringLiteral("dataflow"), QStringLiteral("-")},
                  baDiagram)
                  .nExit,
        1)
        << "a loop without a delay: algebraic";
}

// 31 split-and-merge pairs below a loop entered at two of its blocks: the
// levels would pass the int range, so the diagram is refused, not wrapped.
TEST(ToolFormatTest, LevelsPastTheRangeAreRefused)
{
    // The library's refusal in the run's language, as its check messages are.
    const std::map<QString, QString> mapText = {
        {QStringLiteral("en"),
            QStringLiteral("Levels exceed the supported range: too many parallel paths through a feedback loop")},
        {QStringLiteral("zh"), QString::fromUtf8("层级超出支持的范围：经过反馈回路的并行路径过多")}};
    for (const auto& entry : mapText) {
        const SRun run = runTool({QStringLiteral("--format=json"), QStringLiteral("--order=walk"),
            QStringLiteral("--lang"), entry.first, example("parallel-paths")});
        ASSERT_EQ(run.nExit, 1) << run.strErr.toStdString();
        const QJsonObject root = parseResult(run.strOut);
        EXPECT_FALSE(root.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(root.value(QStringLiteral("message")).toString(), entry.second);
        EXPECT_TRUE(root.value(QStringLiteral("failedBlocks")).toArray().isEmpty());
    }
}

TEST(ToolFormatTest, TableRefusalOneEntryPerLine)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("zh"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1);
    EXPECT_EQ(run.strOut,
        QString::fromUtf8("已拒绝：\n  FT201（Feed flow）：输入模块需要其测点 \"InputKeyId\"\n"
                          "  PID2（Heater controller）：2 个输入端口中的输入 1 未连接\n"
                          "  TV203（Steam valve）：输出模块需要其测点 \"OutputKeyId\"\n"
                          "未通过的模块：FT201, PID2, TV203\n"));
}

// Each finding in the host's words: the block by its id (its name beside
// when it has its own), the ports at fault by their numbers in the file.
TEST(ToolFormatTest, FindingsNameTheBlockByIdAndThePorts)
{
    struct SRow
    {
        const char* pName;
        QByteArray baDiagram;
        const char* pLine;
    };
    const SRow rows[] = {
        {"OnePortOfTwo",
            R"({"blocks":[{"id":"A"},{"id":"S","name":"Sum","inPorts":2}],"wires":[{"from":"A","to":"S"}]})",
            "  S (Sum): input 1 of 2 is not wired\n"},
        {"TwoPortsOfThree",
            R"({"blocks":[{"id":"A"},{"id":"S","inPorts":3}],"wires":[{"from":"A","to":"S","inPort":1}]})",
            "  S: inputs 0, 2 of 3 are not wired\n"},
        {"NameAsTheId", R"({"blocks":[{"id":"I","name":"I","type":"input"}]})",
            "  I: an input block needs its measurement point \"InputKeyId\"\n"},
        {"OutputPoint", R"({"blocks":[{"id":"O","name":"Valve","type":"outputf","properties":{"OutputKeyId":""}}]})",
            "  O (Valve): an output block needs its measurement point \"OutputKeyId\"\n"},
    };
    for (const SRow& row : rows) {
        const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, row.baDiagram);
        EXPECT_EQ(run.nExit, 1) << row.pName;
        EXPECT_TRUE(run.strOut.contains(QString::fromUtf8(row.pLine))) << row.pName << ": " << run.strOut.toStdString();
    }
}

TEST(ToolFormatTest, EnglishMessages)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1) << run.strErr.toStdString();
    // The host's words: the block by its id and name, the port at fault.
    EXPECT_TRUE(run.strOut.contains(QString::fromUtf8("  PID2 (Heater controller): input 1 of 2 "
                                                      "is not wired\n")))
        << run.strOut.toStdString();
    // The library's, translated, in the JSON beside them.
    const SRun json = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"),
        QStringLiteral("json"), example("wiring-errors")});
    const QJsonArray errors = parseResult(json.strOut).value(QStringLiteral("errors")).toArray();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors[0].toObject().value(QStringLiteral("text")).toString(),
        QStringLiteral("Feed flow input measurement point not set"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("text")).toString(),
        QStringLiteral("Heater controller not all input ports are connected"));
    EXPECT_EQ(errors[1].toObject().value(QStringLiteral("message")).toString(),
        QStringLiteral("PID2 (Heater controller): input 1 of 2 is not wired"));
}

TEST(ToolFormatTest, DotIsAcceptedByGraphviz)
{
    const SRun run = runTool({QStringLiteral("--format"), QStringLiteral("dot"), example("tank-level")});
    ASSERT_EQ(run.nExit, 0);
    EXPECT_TRUE(run.strOut.startsWith(QStringLiteral("digraph")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("rank=same")));
    EXPECT_EQ(run.strOut.count(QStringLiteral("style=dashed")), 1) << "one wire closes the loop";
    EXPECT_TRUE(run.strOut.contains(
        QStringLiteral("\"LIM\" -> \"MEM\" [id=\"w4_5_5\", taillabel=\"0\", headlabel=\"0\", style=dashed")))
        << "nodes named by their ids";
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("subgraph \"cluster_loop1\" {")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("\"PID1\"; \"LIM\"; \"MEM\"; }")));

    const QString strDot = QStandardPaths::findExecutable(QStringLiteral("dot"));
    if (strDot.isEmpty())
        GTEST_SKIP() << "Graphviz is not installed";
    QProcess dot;
    dot.start(strDot, {QStringLiteral("-Tsvg")});
    dot.write(run.strOut.toUtf8());
    dot.closeWriteChannel();
    ASSERT_TRUE(dot.waitForFinished(60000));
    EXPECT_EQ(dot.exitCode(), 0) << dot.readAllStandardError().toStdString();
    const QByteArray baSvg = dot.readAllStandardOutput();
    EXPECT_TRUE(baSvg.contains("<svg"));
    EXPECT_EQ(baSvg.count("class=\"cluster\""), 1) << "the loop drawn as a cluster";
}

TEST(ToolFormatTest, DotMarksFailuresRed)
{
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("dot"), example("wiring-errors")});
    ASSERT_EQ(run.nExit, 1);
    // The leading space keeps attributes such as fontcolor=red out of the count. Three matches
    // stand for the three failed blocks FT201, PID2 and TV203.
    EXPECT_EQ(run.strOut.count(QStringLiteral(" color=red")), 3);
}

// What Graphviz reads back from a DOT text: the nodes that @p strProgram
// ("dot -Tplain" lays out and lists them, "gc -n" only counts) finds, or -1.
int nodesReadBack(const QString& strDotText, const char* pProgram)
{
    const QString strProgram = QStandardPaths::findExecutable(QLatin1String(pProgram));
    if (strProgram.isEmpty())
        return -1;
    const bool bDot = QLatin1String(pProgram) == QLatin1String("dot");
    QProcess graphviz;
    graphviz.start(strProgram, {bDot ? QStringLiteral("-Tplain") : QStringLiteral("-n")});
    graphviz.write(strDotText.toUtf8());
    graphviz.closeWriteChannel();
    if (!graphviz.waitForFinished(120000) || graphviz.exitCode() != 0)
        return -2;
    const QString strOut = QString::fromUtf8(graphviz.readAllStandardOutput());
    if (bDot)
        return strOut.count(QRegularExpression(QStringLiteral("(^|\n)node ")));
    return strOut.trimmed().section(QLatin1Char(' '), 0, 0).toInt();
}

// DOT has no exponent form: a number written 6.74e-06 is read as 6.74 and
// two more nodes "e" and "-06". The picture's settings get such numbers on
// diagrams whose wires span many levels, and on any long chain.
TEST(ToolFormatTest, DotReadBackHasOneNodePerBlock)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dot")).isEmpty())
        GTEST_SKIP() << "Graphviz is not installed";
    const SRun plant = runTool({QStringLiteral("-f"), QStringLiteral("dot"), example("control-plant")});
    ASSERT_EQ(plant.nExit, 0) << plant.strErr.toStdString();
    EXPECT_EQ(nodesReadBack(plant.strOut, "dot"), 200);

    constexpr int kChain = 60000;
    QByteArray baChain = R"({"blocks":[{"id":"B0","type":"input","properties":{"InputKeyId":"AI"}})";
    QByteArray baWires;
    for (int i = 1; i < kChain; ++i) {
        baChain += ",{\"id\":\"B" + QByteArray::number(i) + "\",\"type\":\"gain\",\"inPorts\":1}";
        baWires += QByteArray(i > 1 ? "," : "") + "{\"from\":\"B" + QByteArray::number(i - 1) + "\",\"to\":\"B"
            + QByteArray::number(i) + "\",\"inPort\":0}";
    }
    baChain += "],\"wires\":[" + baWires + "]}";
    QTemporaryDir dir;
    const QString strChain = dir.filePath(QStringLiteral("chain.json"));
    writeFile(strChain, baChain);
    const SRun chain = runTool({QStringLiteral("-f"), QStringLiteral("dot"), strChain});
    ASSERT_EQ(chain.nExit, 0) << chain.strErr.toStdString();
    const int nChain = nodesReadBack(chain.strOut, "gc");
    if (nChain == -1)
        GTEST_SKIP() << "Graphviz's gc is not installed";
    EXPECT_EQ(nChain, kChain);
}

// A bus of 16 wires between two blocks is one edge with its count, its
// ports in the tooltip: written across the edge, the ports stretched the
// picture over three blocks' names.
TEST(ToolFormatTest, ABusIsOneEdgeWithItsCount)
{
    QByteArray baBus = R"({"blocks":[{"id":"IN","type":"input","properties":{"InputKeyId":"AI"}},)"
                       R"({"id":"MUX","type":"mux","inPorts":16}],"wires":[)";
    for (int p = 0; p < 16; ++p)
        baBus += QByteArray(p > 0 ? "," : "") + "{\"from\":\"IN\",\"outPort\":" + QByteArray::number(p)
            + ",\"to\":\"MUX\",\"inPort\":" + QByteArray::number(p) + "}";
    baBus += "]}";
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"),
                                 QStringLiteral("dot"), QStringLiteral("-")},
        baBus);
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(run.strOut.count(QStringLiteral("\"IN\" -> \"MUX\"")), 1);
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("headlabel=\"16 wires\"")));
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("0→0, 1→1, 2→2")));
    EXPECT_FALSE(run.strOut.contains(QStringLiteral("taillabel=")));
    const SRun zh = runTool({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("-f"),
                                QStringLiteral("dot"), QStringLiteral("-")},
        baBus);
    EXPECT_TRUE(zh.strOut.contains(QStringLiteral("headlabel=\"16 条连线\"")));
}

TEST(ToolFormatTest, OutputFile)
{
    // The directory is deleted with its contents when dir goes out of scope, so the test leaves no
    // file behind, even when an ASSERT returns early.
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("levels.json"));
    const SRun run =
        runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-o"), strPath, example("tank-level")});
    ASSERT_EQ(run.nExit, 0);
    // With an output file given, the result goes there alone and standard output stays empty.
    EXPECT_TRUE(run.strOut.isEmpty());
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(parseResult(QString::fromUtf8(file.readAll())).value(QStringLiteral("ok")).toBool());
}

// ---------------------------------------------------------------------------
//  The table: columns as wide as their cells, in screen columns
// ---------------------------------------------------------------------------

TEST(ToolTableTest, ColumnsFitTheirWidestCellInScreenColumns)
{
    const SRun run = runTool({QStringLiteral("-")},
        QString::fromUtf8(R"({"blocks":[
        {"id":"T1","type":"input","name":"液位","properties":{"InputKeyId":"P"}},
        {"id":"T2","type":"integratorloop","name":"e\u0301x","inPorts":1},
        {"id":"T3","type":"output","name":"出口阀门","inPorts":1,"properties":{"OutputKeyId":"Q"}}],
        "wires":[{"from":"T1","to":"T2"},{"from":"T2","to":"T3"}]})")
            .toUtf8());
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(run.strOut,
        QString::fromUtf8("step level id  name      type            loop\n"
                          "1    1     T1  液位      input\n"
                          "2    2     T2  e\u0301x        integratorloop\n"
                          "3    3     T3  出口阀门  output\n"
                          "levels 3, widths 1 1 1; critical path 3 over 3 blocks, T1 to T3; 1.00 blocks per level\n"));
}

// ---------------------------------------------------------------------------
//  Pictures drawn in-process, and the HTML report (its behaviour in a real
//  browser is tests/browser/test_report.py)
// ---------------------------------------------------------------------------

namespace {

// One block's group as a viewer would read it: the XML reader has already resolved the entities,
// so the strings can be compared with plain text.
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
    QXmlStreamReader svg(strSvg);
    int nDepth = 0;
    // The depth at which the current node group was opened, or -1 outside such a group. If the
    // group opens at depth 3, its title opens and closes at depth 4 and leaves the mark alone; the
    // end tag at depth 3 clears it.
    int nNodeDepth = -1;
    QString strElement;
    while (!svg.atEnd()) {
        // On malformed XML readNext() returns an invalid token and atEnd() turns true, so the loop
        // ends and the nodes read so far are still returned.
        const QXmlStreamReader::TokenType eToken = svg.readNext();
        if (eToken == QXmlStreamReader::StartElement) {
            ++nDepth;
            // The name of the element opened last, kept after its end tag. The whitespace between
            // elements is filtered out below, so it is not credited to the element before it.
            strElement = svg.name().toString();
            if (strElement == QLatin1String("g")
                && svg.attributes().value(QStringLiteral("class")) == QLatin1String("node")) {
                vecNode.push_back({svg.attributes().value(QStringLiteral("data-block-id")).toString(), QString(), {}});
                nNodeDepth = nDepth;
            }
        } else if (eToken == QXmlStreamReader::EndElement) {
            // The comparison has to come before the decrement, since nDepth still counts the
            // element that is being closed.
            if (nDepth == nNodeDepth)
                nNodeDepth = -1;
            --nDepth;
        } else if (eToken == QXmlStreamReader::Characters && nNodeDepth > 0 && !svg.isWhitespace()) {
            // Title text is appended, so a title delivered in several tokens comes out whole,
            // whereas each token inside a text element becomes an entry of its own.
            if (strElement == QLatin1String("title"))
                vecNode.back().strTitle += svg.text().toString();
            else if (strElement == QLatin1String("text"))
                vecNode.back().listText << svg.text().toString();
        }
    }
    // The string is written only on failure, so callers pass an empty one and test it for
    // emptiness.
    if (svg.hasError())
        *pError = svg.errorString();
    return vecNode;
}

} // namespace

TEST(ToolPictureTest, SvgHasOneNodePerBlockTitledByItsId)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"),
        QStringLiteral("svg"), example("tank-level")});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    QString strError;
    const std::vector<SSvgNode> vecNode = svgNodes(run.strOut, &strError);
    ASSERT_TRUE(strError.isEmpty()) << strError.toStdString();
    std::map<QString, SSvgNode> mapNode;
    for (const SSvgNode& node : vecNode) {
        EXPECT_EQ(node.strTitle, node.strGroupId);
        mapNode[node.strTitle] = node;
    }
    // The map is keyed by title and merges duplicates. Nine entries in both the vector and the map
    // therefore mean nine different ids, not one block drawn twice and another left out.
    ASSERT_EQ(vecNode.size(), 9u);
    ASSERT_EQ(mapNode.size(), 9u);
    // The list is compared in order: name, type, level, then loop, the lines of the node as they
    // stand in the SVG.
    EXPECT_EQ(mapNode.at(QStringLiteral("PID1")).listText,
        (QStringList{QStringLiteral("Level controller"), QStringLiteral("pid"), QStringLiteral("level 3"),
            QStringLiteral("loop 1")}));
    EXPECT_TRUE(mapNode.at(QStringLiteral("LT101")).listText.contains(QStringLiteral("level 1")));
    // The wire that the walk cuts is dashed.
    EXPECT_EQ(run.strOut.count(QStringLiteral("stroke-dasharray")), 1);
    // The picture's words follow the language.
    const SRun chinese = runTool({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("-f"),
        QStringLiteral("svg"), example("tank-level")});
    // The closing bracket before the words and the end tag after them make the match cover a whole
    // text element, not part of a longer one.
    EXPECT_TRUE(chinese.strOut.contains(QStringLiteral(">层级 3</text>")));
    EXPECT_TRUE(chinese.strOut.contains(QStringLiteral(">回路 1</text>")));
    EXPECT_FALSE(chinese.strOut.contains(QStringLiteral("level 3")));
}

TEST(ToolPictureTest, HostileNamesAndIdsRenderToWellFormedSvg)
{
    QString strNul = QStringLiteral("nul ");
    strNul += QChar(0);
    // Each entry aims at a different layer: a NUL and control characters that XML 1.0 cannot hold,
    // a name far too long for a node, a quote and a final backslash that could swallow a closing
    // quote, and markup with an entity. They serve as ids and as names.
    const QStringList listHostile = {strNul, QStringLiteral("esc \x1b[2J bell \x07 del \x7f"),
        QString(20000, QLatin1Char('n')), QStringLiteral("quote \" backslash \\ end \\"),
        QStringLiteral("<script>&amp;")};
    const SRun run = runTool(
        {QStringLiteral("-f"), QStringLiteral("svg"), QStringLiteral("-")}, diagramWithNames(listHostile, listHostile));
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    QString strError;
    const std::vector<SSvgNode> vecNode = svgNodes(run.strOut, &strError);
    EXPECT_TRUE(strError.isEmpty()) << strError.toStdString();
    ASSERT_EQ(vecNode.size(), std::size_t(listHostile.size()));
    // The reader undoes one level of escaping, so equality with the original shows that the text
    // was escaped exactly once: unescaped markup would break the XML, and double escaping would
    // leave entities visible.
    EXPECT_EQ(vecNode[4].strTitle, QStringLiteral("<script>&amp;"));
    EXPECT_EQ(vecNode[4].strGroupId, QStringLiteral("<script>&amp;"));
    // The 20,000-character name is wrapped and cut in the picture, which stays narrow.
    const int nWidthAt = run.strOut.indexOf(QStringLiteral("<svg width=\"")) + 12;
    // The 12 added above is the length of the searched prefix, so the slice starts at the first
    // digit and ends before the "p" of the unit: "612pt" gives 612.
    EXPECT_LT(run.strOut.mid(nWidthAt, run.strOut.indexOf(QLatin1Char('p'), nWidthAt) - nWidthAt).toDouble(), 2000.0);
    EXPECT_TRUE(run.strOut.contains(QString(39, QLatin1Char('n')) + QChar(0x2026)));

    const SRun html = runTool({QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-")},
        diagramWithNames(listHostile, listHostile));
    ASSERT_EQ(html.nExit, 0) << html.strErr.toStdString();
    EXPECT_FALSE(html.strOut.contains(QStringLiteral("<script>&amp;"))) << "markup from the file stays text";
    EXPECT_EQ(html.strOut.count(QStringLiteral("<script")), 2) << "the page's own two scripts only";
}

TEST(ToolPictureTest, IdsThatOnceLookedAlikeStayApartInEveryFormat)
{
    // Pairs that an escaping without an escaped backslash mixes up, what
    // XML 1.0 or HTML cannot hold, and what shows as nothing or as a plain
    // space; each id its own block, titled by its written-out form.
    const QStringList listIds{QString(QChar(0x01)), QStringLiteral("\\x01"), QStringLiteral("a\nb"),
        QStringLiteral("a\\nb"), QString(QChar(0xfffe)), QString(QChar(0xffff)),
        QStringLiteral("A") + QChar(0x202e) + QStringLiteral("B"), QStringLiteral("PID  1"),
        QStringLiteral("PID ") + QChar(0x00a0) + QStringLiteral("1"), QStringLiteral("ab"),
        QStringLiteral("a") + QChar(0x200b) + QStringLiteral("b"), QString(QChar(0xfdd0))};
    const QStringList listWritten{QStringLiteral("\\x01"), QStringLiteral("\\\\x01"), QStringLiteral("a\\nb"),
        QStringLiteral("a\\\\nb"), QStringLiteral("\\ufffe"), QStringLiteral("\\uffff"), QStringLiteral("A\\u202eB"),
        QStringLiteral("PID  1"), QStringLiteral("PID \\u00a01"), QStringLiteral("ab"), QStringLiteral("a\\u200bb"),
        QStringLiteral("\\ufdd0")};
    const QByteArray baDiagram = diagramWithNames(listIds, listIds);
    const SRun svg = runTool({QStringLiteral("-f"), QStringLiteral("svg"), QStringLiteral("-")}, baDiagram);
    ASSERT_EQ(svg.nExit, 0) << svg.strErr.toStdString();
    QString strError;
    const std::vector<SSvgNode> vecNode = svgNodes(svg.strOut, &strError);
    EXPECT_TRUE(strError.isEmpty()) << strError.toStdString();
    ASSERT_EQ(vecNode.size(), std::size_t(listIds.size())) << "one node per block";
    for (int i = 0; i < listIds.size(); ++i) {
        EXPECT_EQ(vecNode[std::size_t(i)].strTitle, listWritten[i]);
        EXPECT_EQ(vecNode[std::size_t(i)].strGroupId, listWritten[i]);
    }
    EXPECT_FALSE(svg.strOut.contains(QStringLiteral("class=\"edge\""))) << "no wire that is not in the file";

    const SRun dot = runTool({QStringLiteral("-f"), QStringLiteral("dot"), QStringLiteral("-")}, baDiagram);
    for (const QString& strWritten : listWritten)
        EXPECT_TRUE(dot.strOut.contains(QLatin1Char('"') + strWritten + QStringLiteral("\" [label=")))
            << strWritten.toStdString();
    const SRun page = runTool({QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-")}, baDiagram);
    const QJsonArray pageBlocks = pageData(page.strOut).value(QStringLiteral("blocks")).toArray();
    ASSERT_EQ(pageBlocks.size(), listWritten.size());
    for (int i = 0; i < listWritten.size(); ++i)
        EXPECT_EQ(pageBlocks[i].toObject().value(QStringLiteral("id")).toString(), listWritten[i]);
    for (const QChar c : {QChar(0x202e), QChar(0x00a0), QChar(0x200b), QChar(0xfdd0)})
        EXPECT_FALSE(page.strOut.contains(c)) << "none reaches the page raw: " << c.unicode();

    // Right-to-left text is isolated where it stands among other text: the
    // table's row and the loop's line.
    const QString strHebrew = QString(QChar(0x05d0)) + QChar(0x05d1);
    const QString strIsolated = QChar(0x2068) + strHebrew + QChar(0x2069);
    const QJsonArray blocks{
        QJsonObject{{"id", "IN"}, {"type", "input"}, {"properties", QJsonObject{{"InputKeyId", "AI-1"}}}},
        QJsonObject{{"id", strHebrew}, {"type", "sum"}, {"inPorts", 2}},
        QJsonObject{
            {"id", "OUT"}, {"type", "output"}, {"inPorts", 1}, {"properties", QJsonObject{{"OutputKeyId", "AO-1"}}}}};
    const QJsonArray wires{QJsonObject{{"from", "IN"}, {"to", strHebrew}, {"inPort", 0}},
        QJsonObject{{"from", strHebrew}, {"to", strHebrew}, {"inPort", 1}},
        QJsonObject{{"from", strHebrew}, {"to", "OUT"}, {"inPort", 0}}};
    const SRun table = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"),
                                   QStringLiteral("--algebraic-loops=ignore"), QStringLiteral("-")},
        QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("loop 1, algebraic: %1 → %1\n").arg(strIsolated)))
        << table.strOut.toStdString();
    EXPECT_EQ(table.strOut.count(strIsolated), 4)
        << "its id and name (the id when none is given) and twice in the loop's line";
}

// A comb: IN feeds each of n blocks in a chain, so its wires span 1, 2, ..., n levels.
QByteArray comb(int nTeeth)
{
    // IN is the one block without inputs and the source of every long wire.
    QJsonArray blocks{
        QJsonObject{{"id", "IN"}, {"type", "input"}, {"properties", QJsonObject{{"InputKeyId", "AI-1"}}}}};
    QJsonArray wires;
    for (int i = 1; i <= nTeeth; ++i) {
        blocks.append(QJsonObject{{"id", QStringLiteral("B%1").arg(i)}, {"type", "sum"}, {"inPorts", 2}});
        // The first tooth has no predecessor, so IN feeds both of its ports; each later tooth
        // takes port 0 from the block before it.
        wires.append(QJsonObject{{"from", i == 1 ? QStringLiteral("IN") : QStringLiteral("B%1").arg(i - 1)},
            {"to", QStringLiteral("B%1").arg(i)}, {"inPort", 0}});
        // The wire from IN to tooth i spans i levels and each chain wire spans one. For 230 teeth
        // that is 230 * 231 / 2 = 26,565 plus 230, the 26,795 levels in the refusal text below,
        // with 2 * 230 = 460 wires and 231 blocks.
        wires.append(QJsonObject{{"from", "IN"}, {"to", QStringLiteral("B%1").arg(i)}, {"inPort", 1}});
    }
    return QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact);
}

// Every block fed by all the blocks before it: few blocks, many crossing
// wires, a cost the estimate lets through.
QByteArray dense(int nBlocks)
{
    QJsonArray blocks{
        QJsonObject{{"id", "B0"}, {"type", "input"}, {"properties", QJsonObject{{"InputKeyId", "AI-1"}}}}};
    QJsonArray wires;
    for (int j = 1; j < nBlocks; ++j) {
        blocks.append(QJsonObject{{"id", QStringLiteral("B%1").arg(j)}, {"type", "sum"}, {"inPorts", j}});
        for (int i = 0; i < j; ++i)
            wires.append(QJsonObject{
                {"from", QStringLiteral("B%1").arg(i)}, {"to", QStringLiteral("B%1").arg(j)}, {"inPort", i}});
    }
    return QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact);
}

TEST(ToolPictureTest, TheLayoutCostNotTheBlockCountDecides)
{
    // 1,001 blocks without wires cost little; a comb of 480 blocks, whose
    // wires span 115,920 ranks, costs more than the limit, one of 100 less.
    // The walk's levels on loops are sparse (control-plant's reach 21
    // million over 62 distinct levels): the cost counts ranks, not levels.
    QStringList listNames;
    for (int i = 0; i <= 1000; ++i)
        listNames << QStringLiteral("b%1").arg(i);
    const QByteArray baComb = comb(480);
    const struct
    {
        const char* pName;
        QByteArray baDiagram;
        QStringList listArgs;
        const char* pRefusal; // empty: drawn
    } kRows[] = {
        // The cost decides here, not the time: a loaded test machine gets time.
        {"many blocks, no wires", diagramWithNames(listNames), {QStringLiteral("--layout-timeout=60")}, ""},
        {"comb of 100", comb(100), {QStringLiteral("--layout-timeout=60")}, ""},
        {"looped plant", readFile(example("control-plant")), {QStringLiteral("--layout-timeout=60")}, ""},
        // Refused at once under the default time.
        {"comb of 480", baComb, {},
            "the diagram has 481 blocks and 960 wires over 481 ranks, a predicted layout cost of 62281 where "
            "pictures are laid out up to 50000, the most that was drawn within 5 s (--layout-anyway tries it all "
            "the same, within the time limit of 5 s)"},
        // Asked for all the same, the time limit holds.
        {"comb of 480, anyway", baComb, {QStringLiteral("--layout-anyway"), QStringLiteral("--layout-timeout=0.5")},
            "the layout ran past its time limit of 0.5 s and was stopped (a longer --layout-timeout may draw it)"},
        // Let through by the estimate, stopped by the limit: the message says
        // so, not that the estimate refused it (no layout is done in 1 ms).
        {"dense 30, 1 ms", dense(30), {QStringLiteral("--layout-timeout=0.001")},
            "the layout ran past its time limit of 0.001 s and was stopped (a longer --layout-timeout may draw it)"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.pName);
        const QStringList& listArgs = row.listArgs;
        const SRun svg = runTool(QStringList{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"),
                                     QStringLiteral("svg"), QStringLiteral("--algebraic-loops=ignore")}
                + listArgs + QStringList{QStringLiteral("-")},
            row.baDiagram);
        const SRun html = runTool(QStringList{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"),
                                      QStringLiteral("html"), QStringLiteral("--algebraic-loops=ignore")}
                + listArgs + QStringList{QStringLiteral("-")},
            row.baDiagram);
        EXPECT_LE(html.nExit, 1) << html.strErr.toStdString();
        // JSON draws nothing: the same limits leave its result whole.
        const SRun json = runTool(QStringList{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"),
                                      QStringLiteral("json"), QStringLiteral("--algebraic-loops=ignore")}
                + listArgs + QStringList{QStringLiteral("-")},
            row.baDiagram);
        const int nBlocks =
            QJsonDocument::fromJson(row.baDiagram).object().value(QStringLiteral("blocks")).toArray().size();
        EXPECT_EQ(json.nExit, 0) << json.strErr.toStdString();
        EXPECT_EQ(
            QJsonDocument::fromJson(json.strOut.toUtf8()).object().value(QStringLiteral("levels")).toArray().size(),
            nBlocks);
        if (*row.pRefusal == '\0') {
            EXPECT_LE(svg.nExit, 1) << svg.strErr.toStdString();
            EXPECT_TRUE(svg.strOut.contains(QStringLiteral("<svg")));
            EXPECT_TRUE(html.strOut.contains(QStringLiteral("<svg")));
            continue;
        }
        EXPECT_EQ(svg.nExit, 2);
        EXPECT_TRUE(svg.strOut.isEmpty());
        EXPECT_EQ(svg.strErr, QStringLiteral("blockorder: %1\n").arg(QLatin1String(row.pRefusal)));
        EXPECT_TRUE(html.strOut.contains(
            QStringLiteral("<p class=\"notice\">No picture: %1.</p>").arg(QLatin1String(row.pRefusal))));
        EXPECT_EQ(pageData(html.strOut).value(QStringLiteral("rows")).toArray().size(), nBlocks) << "the table stays";
        EXPECT_FALSE(html.strOut.contains(QStringLiteral("<svg")));
    }
}
