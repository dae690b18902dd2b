// SPDX-License-Identifier: BSD-3-Clause
// The sequence as the tool shows it: priorities from the blocks' property
// and the warnings where the data flow overrides one, --explain's chain,
// --cores' schedule, and "diff OLD NEW".
#include "QtPrinters.h"
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

// IN feeds X and Y, X feeds OUT1 and Y feeds OUT2; properties per block.
QByteArray forked(
    const QJsonObject& properties = {}, const QJsonArray& extraBlocks = {}, const QJsonArray& extraWires = {})
{
    const auto block = [&](const char* pId, const char* pType, int nInPorts, QJsonObject props) {
        const QJsonObject given = properties.value(QLatin1String(pId)).toObject();
        for (auto it = given.begin(); it != given.end(); ++it)
            props.insert(it.key(), it.value());
        QJsonObject object{{"id", pId}, {"type", pType}, {"inPorts", nInPorts}};
        if (!props.isEmpty())
            object.insert(QStringLiteral("properties"), props);
        return object;
    };
    QJsonArray blocks{block("IN", "input", 0, {{"InputKeyId", "AI-1"}}), block("X", "gain", 1, {}),
        block("Y", "gain", 1, {}), block("OUT1", "output", 1, {{"OutputKeyId", "AO-1"}}),
        block("OUT2", "output", 1, {{"OutputKeyId", "AO-2"}})};
    for (const QJsonValue& extra : extraBlocks)
        blocks.append(extra);
    QJsonArray wires{QJsonObject{{"from", "IN"}, {"to", "X"}}, QJsonObject{{"from", "IN"}, {"to", "Y"}},
        QJsonObject{{"from", "X"}, {"to", "OUT1"}}, QJsonObject{{"from", "Y"}, {"to", "OUT2"}}};
    for (const QJsonValue& extra : extraWires)
        wires.append(extra);
    return QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact);
}

QStringList idsInOrder(const QJsonObject& root)
{
    QStringList list;
    for (const QJsonValue& entry : root.value(QStringLiteral("levels")).toArray())
        list << entry.toObject().value(QStringLiteral("id")).toString();
    return list;
}

QStringList lines(const QString& strText)
{
    return strText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// A priority chooses where the data flow leaves a choice; one the data
// flow overrides is a warning that does not fail the run, in both orders.
TEST(ToolSequenceTest, PrioritiesChooseOrWarn)
{
    const QByteArray baPlain = forked();
    const QByteArray baChosen = forked(QJsonObject{{"Y", QJsonObject{{"priority", -1}}}});
    const QByteArray baOverridden =
        forked(QJsonObject{{"X", QJsonObject{{"priority", 5}}}, {"OUT1", QJsonObject{{"priority", 1}}}});
    const auto order = [](const QByteArray& baDiagram, const char* pOrder) {
        const SRun run =
            runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-f"), QStringLiteral("json"),
                        QStringLiteral("--order"), QLatin1String(pOrder), QStringLiteral("-")},
                baDiagram);
        EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
        return std::make_pair(parseResult(run.strOut), run.strErr);
    };
    EXPECT_EQ(idsInOrder(order(baPlain, "dataflow").first).join(QLatin1Char(' ')), QStringLiteral("IN X Y OUT1 OUT2"));
    const auto chosen = order(baChosen, "dataflow");
    EXPECT_EQ(idsInOrder(chosen.first).join(QLatin1Char(' ')), QStringLiteral("IN Y X OUT1 OUT2"));
    EXPECT_EQ(chosen.first.value(QStringLiteral("levels")).toArray()[1].toObject().value(QStringLiteral("priority")),
        QJsonValue(-1));
    // IN (priority 0) must run before Y (-1): the one wire says so.
    EXPECT_EQ(chosen.second,
        QStringLiteral("blockorder: warning: Y: priority overridden by the data flow: IN feeds it on input 0 "
                       "and must run first\n"));
    EXPECT_EQ(idsInOrder(order(baChosen, "walk").first).join(QLatin1Char(' ')), QStringLiteral("IN Y X OUT1 OUT2"));

    for (const char* pOrder : {"dataflow", "walk"}) {
        const auto overridden = order(baOverridden, pOrder);
        // One warning of the run, after any others, in the library's words.
        const QJsonArray warnings = overridden.first.value(QStringLiteral("warnings")).toArray();
        ASSERT_EQ(warnings.size(), 1) << pOrder;
        const QJsonObject warning = warnings[0].toObject();
        EXPECT_EQ(warning.value(QStringLiteral("code")), QJsonValue("priority-overridden"));
        EXPECT_EQ(warning.value(QStringLiteral("message")),
            QJsonValue("OUT1: priority overridden by the data flow: X feeds it on input 0 and must run first"));
        EXPECT_EQ(overridden.second,
            QStringLiteral("blockorder: warning: OUT1: priority overridden by the data flow: X feeds it on input 0 "
                           "and must run first\n"));
    }
}

TEST(ToolSequenceTest, BadPrioritiesAndCostsAreRefused)
{
    struct SRow
    {
        QJsonObject properties;
        const char* pMessage;
    };
    const SRow rows[] = {
        {QJsonObject{{"X", QJsonObject{{"priority", 1.5}}}}, "property \"priority\" must be a whole number"},
        {QJsonObject{{"X", QJsonObject{{"priority", "high"}}}}, "property \"priority\" must be a whole number"},
        {QJsonObject{{"X", QJsonObject{{"priority", 3e9}}}}, "property \"priority\" must be a whole number"},
        {QJsonObject{{"X", QJsonObject{{"cost", -1}}}}, "property \"cost\" must be a whole number from 0"},
    };
    for (const SRow& row : rows) {
        const SRun run =
            runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("-")}, forked(row.properties));
        EXPECT_EQ(run.nExit, 2) << row.pMessage;
        EXPECT_TRUE(run.strErr.contains(QLatin1String(row.pMessage))) << run.strErr.toStdString();
        EXPECT_TRUE(run.strOut.isEmpty());
    }
}

// --explain: the chain from level 1 up to the block, each wire one level.
TEST(ToolSequenceTest, ExplainTellsTheChainOfALevel)
{
    const SRun run = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--explain"),
                                 QStringLiteral("OUT2"), QStringLiteral("-")},
        forked());
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(run.strOut,
        QStringLiteral("OUT2 is at level 3, step 5 of the sequence\n"
                       "  IN is at level 1\n"
                       "  IN → Y (input 0) sets level 2\n"
                       "  Y → OUT2 (input 0) sets level 3\n"));
    const SRun root = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--explain"),
                                  QStringLiteral("IN"), QStringLiteral("-")},
        forked());
    EXPECT_EQ(lines(root.strOut).size(), 2);
    EXPECT_TRUE(root.strOut.contains(QLatin1String("runs at level 1")));

    for (const QStringList& listArgs : {QStringList{QStringLiteral("--explain"), QStringLiteral("NONE")},
             QStringList{QStringLiteral("--explain"), QStringLiteral("X"), QStringLiteral("--order"),
                 QStringLiteral("walk")}}) {
        const SRun bad = runTool(
            QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + listArgs + QStringList{QStringLiteral("-")},
            forked());
        EXPECT_EQ(bad.nExit, 2) << listArgs.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(bad.strOut.isEmpty());
    }
}

// --cores: every block once, after the blocks feeding it, no core running
// two at once; the length against the lower bound.
TEST(ToolSequenceTest, SchedulesForCores)
{
    const QByteArray baCosts = forked(QJsonObject{{"X", QJsonObject{{"cost", 4}}}, {"Y", QJsonObject{{"cost", 0}}}});
    for (const int nCores : {1, 2, 3}) {
        const SRun run = runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("--cores"),
                                     QString::number(nCores), QStringLiteral("-")},
            baCosts);
        ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
        const QJsonObject root = parseResult(run.strOut);
        const QJsonObject schedule = root.value(QStringLiteral("schedule")).toObject();
        const QJsonArray cores = schedule.value(QStringLiteral("cores")).toArray();
        ASSERT_EQ(cores.size(), nCores);
        std::map<QString, std::pair<int, int>> mapRun;
        for (const QJsonValue& core : cores) {
            int nFree = 0;
            for (const QJsonValue& value : core.toArray()) {
                const QJsonObject entry = value.toObject();
                EXPECT_GE(entry.value(QStringLiteral("start")).toInt(), nFree);
                nFree = entry.value(QStringLiteral("end")).toInt();
                mapRun[entry.value(QStringLiteral("id")).toString()] = {
                    entry.value(QStringLiteral("start")).toInt(), entry.value(QStringLiteral("end")).toInt()};
            }
        }
        EXPECT_EQ(mapRun.size(), 5u);
        for (const auto& wire : {std::make_pair("IN", "X"), std::make_pair("IN", "Y"), std::make_pair("X", "OUT1"),
                 std::make_pair("Y", "OUT2")})
            EXPECT_GE(mapRun[QLatin1String(wire.second)].first, mapRun[QLatin1String(wire.first)].second);
        const QJsonObject summary = root.value(QStringLiteral("summary")).toObject();
        EXPECT_EQ(summary.value(QStringLiteral("criticalLength")).toInt(), 6); // IN X OUT1
        EXPECT_EQ(summary.value(QStringLiteral("work")).toInt(), 7);
        EXPECT_EQ(schedule.value(QStringLiteral("lowerBound")).toInt(), std::max((7 + nCores - 1) / nCores, 6));
        EXPECT_EQ(schedule.value(QStringLiteral("length")).toInt(), nCores == 1 ? 7 : 6);
    }
    const SRun table = runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--cores"),
                                   QStringLiteral("2"), QStringLiteral("-")},
        baCosts);
    EXPECT_TRUE(table.strOut.contains(
        QStringLiteral("schedule on 2 cores: length 6, lower bound 6 (work 7, critical path 6)\n")))
        << table.strOut.toStdString();
    EXPECT_TRUE(table.strOut.contains(QStringLiteral("core 1: IN X OUT1\n"))) << table.strOut.toStdString();
    for (const char* pBad : {"0", "65537", "two"})
        EXPECT_EQ(runTool({QStringLiteral("--cores"), QLatin1String(pBad), QStringLiteral("-")}, baCosts).nExit, 2)
            << pBad;
}

// diff: the same diagram agrees; a new block, a new wire and a priority
// are told with their reasons, and the run exits 1.
TEST(ToolSequenceTest, DiffTellsWhatMovedAndWhy)
{
    QTemporaryDir dir;
    const auto write = [&](const char* pName, const QByteArray& baData) {
        const QString strPath = dir.filePath(QLatin1String(pName));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(baData);
        return strPath;
    };
    const QString strOld = write("old.json", forked());
    const QString strSame = write("same.json", forked());
    const QString strNew = write("new.json",
        forked(QJsonObject{{"OUT2", QJsonObject{{"priority", -5}}}},
            QJsonArray{QJsonObject{{"id", "Z"}, {"type", "gain"}, {"inPorts", 1}}},
            QJsonArray{
                QJsonObject{{"from", "Z"}, {"to", "X"}, {"inPort", 1}}, QJsonObject{{"from", "IN"}, {"to", "Z"}}}));
    // X gets a second input from Z in the new version.
    QByteArray baNew;
    {
        QFile file(strNew);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        baNew = file.readAll();
    }
    baNew.replace("{\"id\":\"X\",\"inPorts\":1", "{\"id\":\"X\",\"inPorts\":2");
    write("new.json", baNew);

    const SRun same =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("diff"), strOld, strSame});
    EXPECT_EQ(same.nExit, 0) << same.strErr.toStdString();
    EXPECT_EQ(same.strOut, QStringLiteral("the sequences agree\n"));

    const SRun changed =
        runTool({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("diff"), strOld, strNew});
    EXPECT_EQ(changed.nExit, 1) << changed.strErr.toStdString() << changed.strOut.toStdString();
    EXPECT_TRUE(changed.strOut.contains(QStringLiteral("added Z: step 4, level 2\n"))) << changed.strOut.toStdString();
    EXPECT_TRUE(changed.strOut.contains(QStringLiteral("moved X: step 2 → 5, level 2 → 3: new wire Z → X (input 1)\n")))
        << changed.strOut.toStdString();
    EXPECT_TRUE(changed.strOut.contains(QStringLiteral("moved OUT2: step 5 → 3, level 3 → 3: its priority\n")))
        << changed.strOut.toStdString();
    EXPECT_TRUE(
        changed.strOut.endsWith(QStringLiteral("the sequences differ: 1 added, 0 removed, 3 moved or relevelled\n")))
        << changed.strOut.toStdString();

    const SRun json = runTool({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("diff"), strOld, strNew});
    EXPECT_EQ(json.nExit, 1);
    const QJsonObject root = parseJson(json.strOut);
    EXPECT_FALSE(root.value(QStringLiteral("same")).toBool());
    EXPECT_EQ(root.value(QStringLiteral("added")).toArray().size(), 1);
    bool bLevelOfX = false;
    for (const QJsonValue& value : root.value(QStringLiteral("changed")).toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("id")) == QJsonValue("X")) {
            bLevelOfX = entry.value(QStringLiteral("new")).toObject().value(QStringLiteral("level")).toInt() == 3;
            EXPECT_EQ(entry.value(QStringLiteral("wiresAdded")).toArray().size(), 1);
        }
    }
    EXPECT_TRUE(bLevelOfX) << json.strOut.toStdString();

    // Unreadable or refused versions are bad input, not a difference.
    EXPECT_EQ(runTool({QStringLiteral("diff"), strOld, dir.filePath(QStringLiteral("missing.json"))}).nExit, 2);
    const QString strRefused = write("refused.json", forked(QJsonObject{{"IN", QJsonObject{{"InputKeyId", ""}}}}));
    EXPECT_EQ(runTool({QStringLiteral("diff"), strOld, strRefused}).nExit, 2);
}
