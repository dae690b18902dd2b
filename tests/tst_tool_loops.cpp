// SPDX-License-Identifier: BSD-3-Clause
// The command-line host's feedback loops: delayed or algebraic, both orders, the options that decide them.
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
//  Feedback loops: delayed or algebraic, as the table and JSON tell them
// ---------------------------------------------------------------------------

namespace {

// One diagram in the loopDiagram shorthand with the loop lines expected of it, several lines being
// joined by a newline. The number of algebraic loops is not stored but counted from those lines.
struct SLoopRow
{
    const char* pName;
    const char* pBlocks;
    const char* pWires;
    const char* pLoops; // the table's loop lines
};

// GoogleTest finds this through the argument's type, so it has to stand in the same namespace as
// SLoopRow. Without it a failing row is shown as raw bytes.
void PrintTo(const SLoopRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class ToolLoopTest : public ::testing::TestWithParam<SLoopRow>
{ };

} // namespace

TEST_P(ToolLoopTest, DelayedAndAlgebraicLoopsAreToldApart)
{
    const SLoopRow& row = GetParam();
    const QByteArray baDiagram = loopDiagram(row.pBlocks, row.pWires);
    // The walk levels them all; its lines say where it reads the step
    // before, never "broken by" a delay it does not break at.
    const SRun table =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"), QStringLiteral("-")},
            baDiagram);
    ASSERT_EQ(table.nExit, 0) << table.strErr.toStdString();
    EXPECT_FALSE(loopLines(table.strOut).contains(QLatin1String("broken by"))) << table.strOut.toStdString();

    // JSON says the same, one warning per algebraic loop goes to standard error.
    const SRun json = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"),
                                  QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")},
        baDiagram);
    ASSERT_EQ(json.nExit, 0) << json.strErr.toStdString();
    const QJsonArray feedback = parseResult(json.strOut).value(QStringLiteral("feedback")).toArray();
    const int nAlgebraic = int(QString::fromUtf8(row.pLoops).count(QStringLiteral(", algebraic: ")));
    int nJsonAlgebraic = 0;
    for (const QJsonValue& loop : feedback) {
        const QJsonObject object = loop.toObject();
        nJsonAlgebraic += object.value(QStringLiteral("algebraic")).toBool() ? 1 : 0;
        // A cycle is closed: each wire starts where the one before ended.
        for (const char* pKey : {"cycle", "algebraicCycle"}) {
            const QJsonArray cycle = object.value(QLatin1String(pKey)).toArray();
            for (int i = 0; i < cycle.size(); ++i)
                EXPECT_EQ(cycle[i].toObject().value(QStringLiteral("from")),
                    cycle[(i + cycle.size() - 1) % cycle.size()].toObject().value(QStringLiteral("to")));
        }
    }
    EXPECT_EQ(nJsonAlgebraic, nAlgebraic);
    EXPECT_EQ(int(json.strErr.count(QStringLiteral("blockorder: warning: loop "))), nAlgebraic)
        << json.strErr.toStdString();

    // The dataflow order, the default: refused exactly where a loop is
    // algebraic, each such loop as the same shortest path; the others
    // broken on wires into the delaying blocks.
    const SRun flow = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baDiagram);
    EXPECT_EQ(flow.nExit, nAlgebraic > 0 ? 1 : 0) << flow.strOut.toStdString();
    EXPECT_EQ(loopLines(flow.strOut), QString::fromUtf8(row.pLoops));
    const auto algebraicLines = [](const QString& strTable) {
        QStringList listLine = loopLines(strTable).split(QLatin1Char('\n'));
        listLine.erase(std::remove_if(listLine.begin(), listLine.end(),
                           [](const QString& strLine) { return !strLine.contains(QLatin1String(", algebraic: ")); }),
            listLine.end());
        return listLine;
    };
    EXPECT_EQ(algebraicLines(flow.strOut), algebraicLines(table.strOut));
    EXPECT_EQ(flow.strOut.contains(QLatin1String("refused:")), nAlgebraic > 0);
    const SRun flowJson = runTool({QStringLiteral("--order"), QStringLiteral("dataflow"), QStringLiteral("-f"),
                                      QStringLiteral("json"), QStringLiteral("-")},
        baDiagram);
    const QJsonObject flowResult = parseResult(flowJson.strOut);
    EXPECT_EQ(flowResult.value(QStringLiteral("order")).toString(), QStringLiteral("dataflow"));
    for (const QJsonValue& loop : flowResult.value(QStringLiteral("feedback")).toArray()) {
        const QJsonObject object = loop.toObject();
        EXPECT_TRUE(object.value(QStringLiteral("lateWiresKnown")).toBool());
        EXPECT_FALSE(object.value(QStringLiteral("cutWiresKnown")).toBool());
        const QJsonArray delays = object.value(QStringLiteral("delays")).toArray();
        const QJsonArray late = object.value(QStringLiteral("lateWires")).toArray();
        // The blocks that break it are exactly those its late wires feed.
        QJsonArray fed;
        for (const QJsonValue& wire : late)
            if (!fed.contains(wire.toObject().value(QStringLiteral("to"))))
                fed.append(wire.toObject().value(QStringLiteral("to")));
        EXPECT_EQ(delays, fed);
        const bool bShorter = QString::fromUtf8(row.pLoops).contains(QLatin1String("a shorter cycle may exist"));
        EXPECT_EQ(object.value(QStringLiteral("cycleShortest")).toBool(), !bShorter);
    }
    for (const QJsonValue& error : flowResult.value(QStringLiteral("errors")).toArray())
        EXPECT_EQ(error.toObject().value(QStringLiteral("code")).toString(), QStringLiteral("algebraic-loop"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolLoopTest,
    ::testing::Values(
        SLoopRow{"Delayed", "G:gain D:delay OUT:sink", "G>D:0 D>G:0 G>OUT:0", "loop 1: G → D → G, broken by D"},
        SLoopRow{"Algebraic", "A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0", "loop 1, algebraic: A → B → A"},
        // An inner algebraic loop nested in an outer one through a delay.
        SLoopRow{"Nested", "A:sum B:gain D:unitdelay OUT:sink", "B>A:0 D>A:1 A>B:0 B>D:0 B>OUT:0",
            "loop 1, algebraic: A → B → A"},
        SLoopRow{"TwoDelaysInSeries", "A:gain D1:delay D2:memory OUT:sink", "D2>A:0 A>D1:0 D1>D2:0 A>OUT:0",
            "loop 1: A → D1 → D2 → A, broken by D1, D2"},
        // The walk enters at X, whose shortest cycle runs through the delay;
        // beside it in the same group Y and Z feed each other directly.
        SLoopRow{"DelayBesideAlgebraic", "X:sum D:delay Y:sum Z:gain OUT:sink",
            "D>X:0 Z>X:1 X>D:0 X>Y:0 Z>Y:1 Y>Z:0 X>OUT:0", "loop 1, algebraic: Y → Z → Y"},
        SLoopRow{"SelfWireOnDelay", "D:delay OUT:sink", "D>D:0 D>OUT:0", "loop 1: D → D, broken by D"},
        SLoopRow{"SelfWireOnGain", "G:gain OUT:sink", "G>G:0 G>OUT:0", "loop 1, algebraic: G → G"},
        // A block's own "delaysOutput" overrides its type, both ways.
        SLoopRow{"OverriddenByTheBlock", "M:memory:nodelay H:hold:delays G:gain OUT:sink",
            "M>M:0 H>G:0 G>H:0 M>OUT:0 G>OUT:1", "loop 1, algebraic: M → M\nloop 2: H → G → H, broken by H"},
        SLoopRow{"TwoLoops", "A:gain B:gain C:gain D:delay OUT:sink", "B>A:0 A>B:0 D>C:0 C>D:0 A>OUT:0 C>OUT:1",
            "loop 1, algebraic: A → B → A\nloop 2: C → D → C, broken by D"},
        // S's input 1 does not feed through, but X feeds it from outside the
        // loop: D alone breaks it. With S's input 0 named, S breaks it.
        SLoopRow{"DelayedInputOffTheLoop", "X:gain S:sum:in1 D:delay OUT:sink", "X>S:1 D>S:0 S>D:0 S>OUT:0",
            "loop 1: S → D → S, broken by D"},
        SLoopRow{"DelayedInputOnTheLoop", "X:gain S:sum:in0 G:gain OUT:sink", "X>S:1 G>S:0 S>G:0 S>OUT:0",
            "loop 1: S → G → S, broken by S"},
        // The cycle through the loop's first block, A, has three wires; B and
        // C close one of two beside it.
        SLoopRow{"ShorterCycleBesideTheFirstBlock", "A:gain B:sum C:delay OUT:sink", "C>A:0 A>B:0 B>C:0 C>B:1 A>OUT:0",
            "loop 1: A → B → C → A (a shorter cycle may exist), broken by C"}),
    [](const ::testing::TestParamInfo<SLoopRow>& info) { return info.param.pName; });

// A ring of a delay, a gain and a sum read at two of its blocks by the top
// of n split-and-merge pairs: the walk's levels double with every pair.
QByteArray pairsBelowDelayedRing(int nPairs, const char* pDelayProperty)
{
    // Both lists are filled through the lambdas below, which hold them by reference, and are put
    // together into one document at the end.
    QJsonArray blocks;
    QJsonArray wires;
    // The port count has to cover every port later wired to the block, or the tool would refuse
    // the diagram for its wiring.
    const auto block = [&](const QString& strId, const char* pType, int nPorts, const QJsonObject& properties = {}) {
        QJsonObject object{{QStringLiteral("id"), strId}, {QStringLiteral("type"), QLatin1String(pType)},
            {QStringLiteral("inPorts"), nPorts}};
        // Left out when empty, so that the variant with no delay has no "properties" key at all.
        if (!properties.isEmpty())
            object.insert(QStringLiteral("properties"), properties);
        blocks.append(object);
    };
    const auto wire = [&](const QString& strFrom, const QString& strTo, int nPort) {
        wires.append(QJsonObject{
            {QStringLiteral("from"), strFrom}, {QStringLiteral("to"), strTo}, {QStringLiteral("inPort"), nPort}});
    };
    // With a null pDelayProperty this stays empty and D does not delay. "delaysOutput" is set to
    // true for the whole block; the other property takes a list of ports, here [0], the only input
    // D has.
    QJsonObject delay;
    if (pDelayProperty != nullptr)
        delay.insert(QLatin1String(pDelayProperty),
            pDelayProperty == QLatin1String("delaysOutput") ? QJsonValue(true) : QJsonValue(QJsonArray{0}));
    // The type "hold" does not delay by itself, so whether the ring is delayed or algebraic rests
    // on the property alone.
    block(QStringLiteral("D"), "hold", 1, delay);
    block(QStringLiteral("G"), "gain", 1);
    block(QStringLiteral("S"), "sum", 1);
    wire(QStringLiteral("D"), QStringLiteral("G"), 0);
    wire(QStringLiteral("G"), QStringLiteral("S"), 0);
    // This wire closes the ring D → G → S → D. As the only wire into D, it is the one the dataflow
    // order has to read late.
    wire(QStringLiteral("S"), QStringLiteral("D"), 0);
    // T reads the ring at two places, G and S, and starts the chain of pairs.
    block(QStringLiteral("T"), "sum", 2);
    wire(QStringLiteral("G"), QStringLiteral("T"), 0);
    wire(QStringLiteral("S"), QStringLiteral("T"), 1);
    QString strTop = QStringLiteral("T");
    // Pair k splits the current top into A and B and merges them again in M, which becomes the top
    // of the next pair. Each pair adds three blocks but doubles the number of paths up to T.
    for (int k = 0; k < nPairs; ++k) {
        const QString strA = QStringLiteral("A%1").arg(k), strB = QStringLiteral("B%1").arg(k),
                      strM = QStringLiteral("M%1").arg(k);
        block(strA, "gain", 1);
        block(strB, "gain", 1);
        block(strM, "sum", 2);
        wire(strTop, strA, 0);
        wire(strTop, strB, 0);
        wire(strA, strM, 0);
        wire(strB, strM, 1);
        strTop = strM;
    }
    // The last M is read by no block, which makes it the diagram's root.
    return QJsonDocument(QJsonObject{{QStringLiteral("blocks"), blocks}, {QStringLiteral("wires"), wires}})
        .toJson(QJsonDocument::Compact);
}

TEST(ToolOrderTest, WalkRefusalWithDelaysSuggestsTheDataflowOrder)
{
    // The delay named by its property, by a port, or not at all (no hint then).
    for (const char* pProperty : {"delaysOutput", "delayedInputs", static_cast<const char*>(nullptr)}) {
        const QByteArray baDiagram = pairsBelowDelayedRing(40, pProperty);
        const SRun walk = runTool(
            {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"), QStringLiteral("-")},
            baDiagram);
        EXPECT_EQ(walk.nExit, 1);
        EXPECT_TRUE(walk.strOut.contains(QLatin1String("Levels exceed the supported range")));
        EXPECT_EQ(walk.strOut.contains(QLatin1String(
                      "hint: blocks that delay their output can run first in each step: try --order dataflow")),
            pProperty != nullptr)
            << walk.strOut.toStdString();
        const SRun flow =
            runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order"),
                        QStringLiteral("dataflow"), QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")},
                baDiagram);
        const QJsonObject result = parseResult(flow.strOut);
        if (pProperty == nullptr) {
            EXPECT_EQ(flow.nExit, 1);
            continue;
        }
        EXPECT_EQ(flow.nExit, 0) << flow.strOut.toStdString();
        // Dense levels: the ring D, G, S, then T and two levels per pair.
        int nMax = 0;
        for (const QJsonValue& level : result.value(QStringLiteral("levels")).toArray())
            nMax = std::max(nMax, level.toObject().value(QStringLiteral("level")).toInt());
        EXPECT_EQ(nMax, 4 + 2 * 40);
        const QJsonArray late = result.value(QStringLiteral("feedback"))
                                    .toArray()
                                    .at(0)
                                    .toObject()
                                    .value(QStringLiteral("lateWires"))
                                    .toArray();
        ASSERT_EQ(late.size(), 1);
        EXPECT_EQ(late.at(0).toObject().value(QStringLiteral("to")).toString(), QStringLiteral("D"));
    }
}

// The shipped control plant: every loop closed through a unit delay, so the
// dataflow order levels it densely, each level taken, none above the count
// of blocks; every loop's late wire feeds its delay.
TEST(ToolOrderTest, ControlPlantExampleIsLevelledDensely)
{
    const SRun run = runTool({QStringLiteral("--order"), QStringLiteral("dataflow"), QStringLiteral("-f"),
        QStringLiteral("json"), example("control-plant")});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    const QJsonObject result = parseResult(run.strOut);
    const QJsonArray levels = result.value(QStringLiteral("levels")).toArray();
    // Blocks on the same level fall together here, so the size is the number of distinct levels in
    // use.
    std::set<int> setLevel;
    for (const QJsonValue& level : levels)
        setLevel.insert(level.toObject().value(QStringLiteral("level")).toInt());
    // Must hold before the first and last elements are read, which an empty set does not have.
    ASSERT_FALSE(setLevel.empty());
    EXPECT_EQ(*setLevel.begin(), 1);
    // With the lowest level 1, a highest level equal to the number of distinct levels leaves no
    // gap: levels 1, 2 and 4 would give 4 against 3 and fail.
    EXPECT_EQ(*setLevel.rbegin(), int(setLevel.size()));
    EXPECT_LE(*setLevel.rbegin(), levels.size());
    const QJsonArray feedback = result.value(QStringLiteral("feedback")).toArray();
    // Keeps the loop below from passing for want of anything to check.
    EXPECT_GE(feedback.size(), 5);
    for (const QJsonValue& loop : feedback) {
        EXPECT_FALSE(loop.toObject().value(QStringLiteral("algebraic")).toBool());
        for (const QJsonValue& wire : loop.toObject().value(QStringLiteral("lateWires")).toArray())
            EXPECT_TRUE(loop.toObject()
                            .value(QStringLiteral("delays"))
                            .toArray()
                            .contains(wire.toObject().value(QStringLiteral("to"))));
    }
}

// The picture dashes where the order breaks the loop: the wire the walk
// cuts (D into G, read from the root OUT through D), or under the dataflow
// order the wire into the delay.
TEST(ToolOrderTest, DotDashesWhereEachOrderBreaksTheLoop)
{
    // One ring of two blocks, so each order has exactly one wire to break and the two choices are
    // opposite wires.
    const QByteArray baDiagram = loopDiagram("D:delay G:gain OUT:sink", "G>D:0 D>G:0 D>OUT:0");
    // Returns the dashed wires of the picture in one order as text. They are joined with
    // semicolons, so a second dashed wire would spoil the comparison instead of going unseen.
    const auto dashed = [&](const char* pOrder) {
        const SRun run = runTool({QStringLiteral("--order"), QLatin1String(pOrder), QStringLiteral("-f"),
                                     QStringLiteral("dot"), QStringLiteral("-")},
            baDiagram);
        EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
        QStringList listDashed;
        // A wire's line starts with its two ends, as in "D" -> "G" followed by its attributes. The
        // first three fields between spaces are kept, which works because the ids here have no
        // spaces.
        for (const QString& strLine : run.strOut.split(QLatin1Char('\n')))
            if (strLine.contains(QLatin1String("style=dashed")))
                listDashed << strLine.trimmed().section(QLatin1Char(' '), 0, 2);
        return listDashed.join(QLatin1Char(';'));
    };
    // From OUT the walk reaches D, then G which D reads, then D again: the wire that leads back to
    // a block already on the path is D → G.
    EXPECT_EQ(dashed("walk"), QStringLiteral("\"D\" -> \"G\""));
    // Here D gives out its value of the step before, so the wire into it can wait.
    EXPECT_EQ(dashed("dataflow"), QStringLiteral("\"G\" -> \"D\""));
}

TEST(ToolLoopOptionsTest, AlgebraicLoopsModesAndDelayTypes)
{
    const QByteArray baAlgebraic = loopDiagram("A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0");
    // The walk levels an algebraic loop; the modes say what the run makes of it.
    const SRun error = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"),
                                   QStringLiteral("--algebraic-loops"), QStringLiteral("error"), QStringLiteral("-")},
        baAlgebraic);
    EXPECT_EQ(error.nExit, 1) << "an algebraic loop fails the run";
    EXPECT_TRUE(error.strOut.startsWith(QStringLiteral("step"))) << "the levels still stand";
    EXPECT_EQ(error.strErr, QStringLiteral("blockorder: error: loop 1 is algebraic: A → B → A\n"))
        << "an error, as it fails the run";
    const SRun ignore = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"),
                                    QStringLiteral("--algebraic-loops=ignore"), QStringLiteral("-")},
        baAlgebraic);
    EXPECT_EQ(ignore.nExit, 0);
    EXPECT_TRUE(ignore.strErr.isEmpty()) << ignore.strErr.toStdString();
    const SRun bad = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--algebraic-loops=fail"), QStringLiteral("-")},
        baAlgebraic);
    EXPECT_EQ(bad.nExit, 2);
    EXPECT_TRUE(bad.strErr.contains(QStringLiteral("use warn, error or ignore"))) << bad.strErr.toStdString();

    // --delay-types replaces the list: "delay" no longer delays, "z1" does.
    const QByteArray baDelayed = loopDiagram("G:gain D:delay Z:z1 OUT:sink", "G>D:0 D>G:0 Z>Z:0 G>OUT:0 Z>OUT:1");
    const SRun standard = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baDelayed);
    EXPECT_EQ(loopLines(standard.strOut), QStringLiteral("loop 1: G → D → G, broken by D\nloop 2, algebraic: Z → Z"));
    const SRun replaced = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--delay-types"),
                                      QStringLiteral("z1,memory"), QStringLiteral("-")},
        baDelayed);
    EXPECT_EQ(loopLines(replaced.strOut), QStringLiteral("loop 1, algebraic: G → D → G\nloop 2: Z → Z, broken by Z"));
    // Spaces around a name, as one types after a comma, are not part of it.
    const SRun spaced = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--delay-types"),
                                    QStringLiteral(" z1 , memory,"), QStringLiteral("-")},
        baDelayed);
    EXPECT_EQ(loopLines(spaced.strOut), loopLines(replaced.strOut));
    EXPECT_EQ(error.nExit, 1);
}

// A loop is told once per run, and a long cycle in a few words with its length.
TEST(ToolLoopOptionsTest, ALoopIsToldOnceAndLongCyclesShort)
{
    // A ring of 40 gains, and an output after it.
    QByteArray baRing = R"({"blocks":[)";
    QByteArray baWires;
    for (int b = 0; b < 40; ++b) {
        baRing += "{\"id\":\"G" + QByteArray::number(b) + "\",\"type\":\"gain\",\"inPorts\":1},";
        baWires +=
            "{\"from\":\"G" + QByteArray::number(b) + "\",\"to\":\"G" + QByteArray::number((b + 1) % 40) + "\"},";
    }
    baRing += R"({"id":"OUT","inPorts":1}],"wires":[)" + baWires + R"({"from":"G0","to":"OUT"}]})";
    QStringList listPath;
    for (const int b : {0, 1, 2, 3, 4, 5, 6, 7})
        listPath << QStringLiteral("G%1").arg(b);
    listPath << QStringLiteral("…");
    for (const int b : {33, 34, 35, 36, 37, 38, 39, 0})
        listPath << QStringLiteral("G%1").arg(b);
    const QString strPath = listPath.join(QStringLiteral(" → ")) + QStringLiteral(" (40 wires)");

    const SRun walk = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=walk"), QStringLiteral("-")}, baRing);
    EXPECT_EQ(walk.nExit, 0) << walk.strErr.toStdString();
    EXPECT_TRUE(walk.strOut.contains(QStringLiteral("loop 1, algebraic: ") + strPath + QLatin1Char('\n')))
        << walk.strOut.toStdString();
    EXPECT_EQ(walk.strErr, QStringLiteral("blockorder: warning: loop 1 is algebraic: ") + strPath + QLatin1Char('\n'));
    // The dataflow order refuses it, and the refusal says it: no warning besides.
    const SRun flow = runTool(
        {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--order=dataflow"), QStringLiteral("-")},
        baRing);
    EXPECT_EQ(flow.nExit, 1);
    EXPECT_EQ(flow.strErr, QString());
    EXPECT_EQ(flow.strOut.count(QStringLiteral("loop 1, algebraic: ") + strPath), 1) << flow.strOut.toStdString();
}

// A ring of 3,000 gains with a two-wire cycle halfway round: the loop's
// search budget runs out before it reaches that far, and every face says
// the cycle it shows may not be the shortest.
TEST(ToolLoopOptionsTest, ACycleNotKnownShortestSaysSo)
{
    const int n = 3000;
    QByteArray baRing = R"({"blocks":[)";
    QByteArray baWires;
    for (int b = 0; b < n; ++b) {
        baRing += "{\"id\":\"G" + QByteArray::number(b) + "\",\"type\":\"gain\",\"inPorts\":" + (b == n / 2 ? "2" : "1")
            + "},";
        baWires += "{\"from\":\"G" + QByteArray::number(b) + "\",\"to\":\"G" + QByteArray::number((b + 1) % n) + "\"},";
    }
    baWires += "{\"from\":\"G" + QByteArray::number(n / 2 + 1) + "\",\"to\":\"G" + QByteArray::number(n / 2)
        + "\",\"inPort\":1},";
    baRing += R"({"id":"OUT","inPorts":1}],"wires":[)" + baWires + R"({"from":"G0","to":"OUT"}]})";

    const SRun table = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, baRing);
    EXPECT_EQ(table.nExit, 1);
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("G0 (3000 wires; a shorter cycle may exist)\n")))
        << table.strOut.toStdString();
    const SRun json = runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("-")}, baRing);
    const QJsonArray feedback = parseResult(json.strOut).value(QStringLiteral("feedback")).toArray();
    ASSERT_EQ(feedback.size(), 1);
    const QJsonObject loop = feedback[0].toObject();
    EXPECT_EQ(loop.value(QStringLiteral("cycle")).toArray().size(), n);
    EXPECT_FALSE(loop.value(QStringLiteral("cycleShortest")).toBool(true));
    EXPECT_EQ(loop.value(QStringLiteral("algebraicCycle")).toArray().size(), n);
    EXPECT_FALSE(loop.value(QStringLiteral("algebraicCycleShortest")).toBool(true));
}

TEST(ToolLoopOptionsTest, DotShowsCutAndAlgebraicWires)
{
    const QByteArray baDiagram = loopDiagram("A:gain B:gain OUT:sink", "A>B:0 B>A:0 B>OUT:0");
    const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("dot"), QStringLiteral("--order=walk"),
                                 QStringLiteral("--algebraic-loops=ignore"), QStringLiteral("-")},
        baDiagram);
    ASSERT_EQ(run.nExit, 0);
    EXPECT_EQ(run.strOut.count(QStringLiteral("style=dashed")), 1) << "the wire the walk cuts";
    EXPECT_EQ(run.strOut.count(QStringLiteral(", color=darkorange")), 2) << "both wires of the algebraic cycle";
}
