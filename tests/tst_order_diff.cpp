// SPDX-License-Identifier: BSD-3-Clause
// "diff" compares two versions as the library ordered each: on many
// generated pairs (blocks moved in the file, new blocks in the middle or
// at the end, new wires into older blocks, removed wires) its answer must
// be that of a plain comparison that matches every id through one table,
// lists the wires into each block by scanning them all, and finds the
// longest shared run by a search for every entry.
#include "Diagram.h"
#include "Generators.h"
#include "order/OrderDiff.h"
#include "read/DiagramReader.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

// Every field: what the diff tells of a block.
static bool operator==(const SDiffMove& a, const SDiffMove& b)
{
    return a.nOld == b.nOld && a.nNew == b.nNew && a.bMoved == b.bMoved && a.bLevel == b.bLevel
        && a.vecWireAdded == b.vecWireAdded && a.vecWireRemoved == b.vecWireRemoved && a.bPriority == b.bPriority
        && a.bDelay == b.bDelay;
}

namespace {

using FWireKey = std::tuple<QString, int, int>;

std::vector<char> plainLongestRun(const std::vector<int>& vec)
{
    std::vector<int> vecTail;
    std::vector<int> vecPrev(vec.size(), -1);
    for (std::size_t i = 0; i < vec.size(); ++i) {
        const auto it = std::lower_bound(
            vecTail.begin(), vecTail.end(), vec[i], [&](int t, int v) { return vec[std::size_t(t)] < v; });
        if (it != vecTail.begin())
            vecPrev[i] = *(it - 1);
        if (it == vecTail.end())
            vecTail.push_back(int(i));
        else
            *it = int(i);
    }
    std::vector<char> vecOn(vec.size(), 0);
    for (int i = vecTail.empty() ? -1 : vecTail.back(); i >= 0; i = vecPrev[std::size_t(i)])
        vecOn[std::size_t(i)] = 1;
    return vecOn;
}

SOrderDiff plainDiff(const SToolDiagram& oldDiagram, const SOrderResult& oldResult, const SToolDiagram& newDiagram,
    const SOrderResult& newResult)
{
    const std::size_t nOld = oldDiagram.blockCount();
    const std::size_t nNew = newDiagram.blockCount();
    std::map<QString, int> mapOld;
    for (std::size_t b = 0; b < nOld; ++b)
        mapOld[oldDiagram.id(b)] = int(b);
    std::vector<int> vecNewOf(nOld, -1), vecOldOf(nNew, -1);
    for (std::size_t b = 0; b < nNew; ++b) {
        const auto it = mapOld.find(newDiagram.id(b));
        if (it != mapOld.end()) {
            vecOldOf[b] = it->second;
            vecNewOf[std::size_t(it->second)] = int(b);
        }
    }
    SOrderDiff diff;
    std::vector<int> vecOldIds, vecNewIds;
    for (const int b : oldResult.vecSequence)
        vecOldIds.push_back(b);
    for (const int b : newResult.vecSequence)
        vecNewIds.push_back(vecOldOf[std::size_t(b)]);
    diff.bSame = vecOldIds == vecNewIds;
    for (const int b : oldResult.vecSequence)
        if (vecNewOf[std::size_t(b)] < 0) {
            SDiffMove move;
            move.nOld = b;
            diff.vecRemoved.push_back(move);
        }
    std::vector<int> vecRank(nNew, -1);
    int nShared = 0;
    for (const int b : newResult.vecSequence)
        if (vecOldOf[std::size_t(b)] >= 0)
            vecRank[std::size_t(b)] = nShared++;
    std::vector<int> vecPlaces, vecPlaced;
    for (const int b : oldResult.vecSequence)
        if (vecNewOf[std::size_t(b)] >= 0) {
            vecPlaces.push_back(vecRank[std::size_t(vecNewOf[std::size_t(b)])]);
            vecPlaced.push_back(vecNewOf[std::size_t(b)]);
        }
    std::vector<char> vecMoved(nNew, 0);
    const std::vector<char> vecOn = plainLongestRun(vecPlaces);
    for (std::size_t i = 0; i < vecPlaces.size(); ++i)
        vecMoved[std::size_t(vecPlaced[i])] = !vecOn[i] ? 1 : vecPlaces[i] != int(i) ? 2 : 0;
    const auto wiresInto = [](const SToolDiagram& diagram, int b) {
        std::vector<int> vec;
        for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
            if (diagram.vecWire[w].nTo == b)
                vec.push_back(int(w));
        return vec;
    };
    const auto keyOf = [](const SToolDiagram& diagram, int w) {
        const SToolWire& wire = diagram.vecWire[std::size_t(w)];
        return FWireKey(diagram.id(std::size_t(wire.nFrom)), wire.nOutPort, wire.nInPort);
    };
    for (const int b : newResult.vecSequence) {
        const std::size_t n = std::size_t(b);
        SDiffMove move;
        move.nOld = vecOldOf[n];
        move.nNew = b;
        if (move.nOld < 0) {
            diff.vecAdded.push_back(move);
            continue;
        }
        const std::size_t o = std::size_t(move.nOld);
        move.bMoved = vecMoved[n] == 1;
        move.bLevel = oldResult.vecLevel[o] != newResult.vecLevel[n];
        if (!move.bMoved && !move.bLevel && vecMoved[n] == 0)
            continue;
        const std::vector<int> vecOldWires = wiresInto(oldDiagram, move.nOld);
        const std::vector<int> vecNewWires = wiresInto(newDiagram, b);
        for (const int w : vecNewWires) {
            bool bFound = false;
            for (const int v : vecOldWires)
                bFound = bFound || keyOf(oldDiagram, v) == keyOf(newDiagram, w);
            if (!bFound)
                move.vecWireAdded.push_back(w);
        }
        for (const int v : vecOldWires) {
            bool bFound = false;
            for (const int w : vecNewWires)
                bFound = bFound || keyOf(oldDiagram, v) == keyOf(newDiagram, w);
            if (!bFound)
                move.vecWireRemoved.push_back(v);
        }
        move.bPriority = oldResult.vecPriority[o] != newResult.vecPriority[n];
        move.bDelay = oldResult.vecDelaying[o] != newResult.vecDelaying[n];
        const bool bOwn = move.bPriority || move.bDelay || !move.vecWireAdded.empty() || !move.vecWireRemoved.empty();
        if (!move.bMoved && !move.bLevel && !bOwn)
            continue;
        move.bMoved = move.bMoved || vecMoved[n] == 2;
        diff.vecChanged.push_back(move);
    }
    return diff;
}

// A version of a diagram: its blocks in file order, each with its own id.
struct SVersion
{
    SDiagram diagram;
    std::vector<QString> vecId;
};

QByteArray fileOf(const SVersion& version)
{
    // The generator's file, with each block's id replaced by its own.
    QJsonObject file = QJsonDocument::fromJson(diagramFile(version.diagram)).object();
    QJsonArray blocks = file.value(QStringLiteral("blocks")).toArray();
    for (int b = 0; b < blocks.size(); ++b) {
        QJsonObject block = blocks[b].toObject();
        block.insert(QStringLiteral("id"), version.vecId[std::size_t(b)]);
        blocks[b] = block;
    }
    QJsonArray wires = file.value(QStringLiteral("wires")).toArray();
    for (int w = 0; w < wires.size(); ++w) {
        QJsonObject wire = wires[w].toObject();
        const SWirePlan& plan = version.diagram.vecWire[std::size_t(w)];
        wire.insert(QStringLiteral("from"), version.vecId[std::size_t(plan.nSrc)]);
        wire.insert(QStringLiteral("to"), version.vecId[std::size_t(plan.nDst)]);
        wires[w] = wire;
    }
    file.insert(QStringLiteral("blocks"), blocks);
    file.insert(QStringLiteral("wires"), wires);
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

// Moves block nFrom of the file to place nTo, its wires and id with it.
void moveBlock(SVersion& version, int nFrom, int nTo)
{
    std::vector<int> vecOrder(version.vecId.size());
    for (std::size_t b = 0; b < vecOrder.size(); ++b)
        vecOrder[b] = int(b);
    vecOrder.erase(vecOrder.begin() + nFrom);
    vecOrder.insert(vecOrder.begin() + nTo, nFrom);
    std::vector<int> vecPlace(vecOrder.size());
    for (std::size_t p = 0; p < vecOrder.size(); ++p)
        vecPlace[std::size_t(vecOrder[p])] = int(p);
    SVersion moved;
    for (const int b : vecOrder) {
        moved.diagram.vecBlock.push_back(version.diagram.vecBlock[std::size_t(b)]);
        moved.vecId.push_back(version.vecId[std::size_t(b)]);
    }
    for (SWirePlan wire : version.diagram.vecWire) {
        wire.nSrc = vecPlace[std::size_t(wire.nSrc)];
        wire.nDst = vecPlace[std::size_t(wire.nDst)];
        moved.diagram.vecWire.push_back(wire);
    }
    moved.diagram.vecAdd.resize(moved.vecId.size());
    for (std::size_t b = 0; b < moved.vecId.size(); ++b)
        moved.diagram.vecAdd[b] = int(b);
    version = std::move(moved);
}

TEST(OrderDiffTest, AsThePlainComparison)
{
    std::mt19937 random(20270104u);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    int nCompared = 0;
    for (int d = 0; d < 150; ++d) {
        SVersion oldVersion;
        oldVersion.diagram = makePlant(20 + below(60), std::uint32_t(d) * 7919u + 3u);
        for (std::size_t b = 0; b < oldVersion.diagram.vecBlock.size(); ++b)
            oldVersion.vecId.push_back(QStringLiteral("id%1").arg(b));
        SVersion newVersion = oldVersion;
        const int nBlocks = int(newVersion.vecId.size());
        // Edits: blocks moved in the file, a new block fed by an older one
        // (in the middle or at the end), a new wire into an older block.
        for (int k = below(3); k > 0; --k)
            moveBlock(newVersion, below(nBlocks), below(nBlocks));
        if (below(2) == 0) {
            const int nNew = newVersion.diagram.addBlock(QStringLiteral("new"), 1);
            newVersion.vecId.push_back(QStringLiteral("new%1").arg(d));
            newVersion.diagram.wire(below(nNew), nNew, 0);
            moveBlock(newVersion, nNew, below(nNew + 1));
        }
        if (below(2) == 0) {
            const int nDst = 1 + below(nBlocks - 1);
            SBlockPlan& target = newVersion.diagram.vecBlock[std::size_t(nDst)];
            newVersion.diagram.wire(below(nDst), nDst, target.nInPorts++);
        }
        CDiagramReader oldReader, newReader;
        ASSERT_TRUE(oldReader.read(fileOf(oldVersion), QStringLiteral("old")));
        ASSERT_TRUE(newReader.read(fileOf(newVersion), QStringLiteral("new")));
        const SOrderResult oldResult = orderDiagram(oldReader.diagram());
        const SOrderResult newResult = orderDiagram(newReader.diagram());
        if (!oldResult.bOk || !newResult.bOk)
            continue;
        ++nCompared;
        const SOrderDiff got = diffOrders(oldReader.diagram(), oldResult, newReader.diagram(), newResult);
        const SOrderDiff want = plainDiff(oldReader.diagram(), oldResult, newReader.diagram(), newResult);
        const std::string strWhere = "#" + std::to_string(d);
        EXPECT_EQ(got.bSame, want.bSame) << strWhere;
        EXPECT_TRUE(got.vecAdded == want.vecAdded) << strWhere;
        EXPECT_TRUE(got.vecRemoved == want.vecRemoved) << strWhere;
        EXPECT_TRUE(got.vecChanged == want.vecChanged) << strWhere;
    }
    // Most pairs order.
    EXPECT_GT(nCompared, 100) << nCompared;
}

} // namespace
