// SPDX-License-Identifier: BSD-3-Clause
#include "order/OrderDiff.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace {

// A wire into a block as the other version can name it: source id, ports.
using FWireKey = std::tuple<QString, int, int>;

std::vector<std::vector<int>> wiresInto(const SToolDiagram& diagram)
{
    std::vector<std::vector<int>> vecInto(diagram.vecBlock.size());
    for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
        vecInto[std::size_t(diagram.vecWire[w].nTo)].push_back(int(w));
    return vecInto;
}

FWireKey keyOf(const SToolDiagram& diagram, int w)
{
    const SToolWire& wire = diagram.vecWire[std::size_t(w)];
    return FWireKey(diagram.vecBlock[std::size_t(wire.nFrom)].strId, wire.nOutPort, wire.nInPort);
}

// The indices of a longest strictly increasing subsequence of @p vec.
std::vector<char> onLongestRun(const std::vector<int>& vec)
{
    std::vector<int> vecTail; // index into vec of the smallest tail of each length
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

// Per new block: 1 when it is off the longest run both sequences share in
// order, 2 when on it but its place among the shared blocks changed, else 0.
std::vector<char> movedBlocks(const SOrderResult& oldResult, const SOrderResult& newResult,
    const std::vector<int>& vecNewOf, const std::vector<int>& vecOldOf)
{
    std::vector<int> vecRank(vecOldOf.size(), -1);
    int nShared = 0;
    for (const int b : newResult.vecSequence)
        if (vecOldOf[std::size_t(b)] >= 0)
            vecRank[std::size_t(b)] = nShared++;
    std::vector<int> vecPlaces;
    std::vector<int> vecPlaced; // new block of each entry
    for (const int b : oldResult.vecSequence)
        if (vecNewOf[std::size_t(b)] >= 0) {
            vecPlaces.push_back(vecRank[std::size_t(vecNewOf[std::size_t(b)])]);
            vecPlaced.push_back(vecNewOf[std::size_t(b)]);
        }
    std::vector<char> vecMoved(vecOldOf.size(), 0);
    const std::vector<char> vecOn = onLongestRun(vecPlaces);
    for (std::size_t i = 0; i < vecPlaces.size(); ++i)
        vecMoved[std::size_t(vecPlaced[i])] = !vecOn[i] ? 1 : vecPlaces[i] != int(i) ? 2 : 0;
    return vecMoved;
}

// The wires into a block that one version has and the other has not.
void changedWires(const SToolDiagram& oldDiagram, const std::vector<int>& vecOldWires, const SToolDiagram& newDiagram,
    const std::vector<int>& vecNewWires, SDiffMove& move)
{
    std::vector<FWireKey> vecOldKeys, vecNewKeys;
    for (const int w : vecOldWires)
        vecOldKeys.push_back(keyOf(oldDiagram, w));
    for (const int w : vecNewWires)
        vecNewKeys.push_back(keyOf(newDiagram, w));
    for (std::size_t i = 0; i < vecNewKeys.size(); ++i)
        if (std::find(vecOldKeys.begin(), vecOldKeys.end(), vecNewKeys[i]) == vecOldKeys.end())
            move.vecWireAdded.push_back(vecNewWires[i]);
    for (std::size_t i = 0; i < vecOldKeys.size(); ++i)
        if (std::find(vecNewKeys.begin(), vecNewKeys.end(), vecOldKeys[i]) == vecNewKeys.end())
            move.vecWireRemoved.push_back(vecOldWires[i]);
}

} // namespace

SOrderDiff diffOrders(const SToolDiagram& oldDiagram, const SOrderResult& oldResult, const SToolDiagram& newDiagram,
    const SOrderResult& newResult)
{
    SOrderDiff diff;
    QHash<QString, int> hashOld;
    hashOld.reserve(int(oldDiagram.vecBlock.size()));
    for (std::size_t b = 0; b < oldDiagram.vecBlock.size(); ++b)
        hashOld.insert(oldDiagram.vecBlock[b].strId, int(b));
    std::vector<int> vecNewOf(oldDiagram.vecBlock.size(), -1); // old block -> new block
    std::vector<int> vecOldOf(newDiagram.vecBlock.size(), -1);
    for (std::size_t b = 0; b < newDiagram.vecBlock.size(); ++b) {
        const auto it = hashOld.constFind(newDiagram.vecBlock[b].strId);
        if (it == hashOld.constEnd())
            continue;
        vecOldOf[b] = it.value();
        vecNewOf[std::size_t(it.value())] = int(b);
    }
    diff.bSame = oldResult.vecSequence.size() == newResult.vecSequence.size();
    for (std::size_t p = 0; diff.bSame && p < newResult.vecSequence.size(); ++p)
        diff.bSame = vecOldOf[std::size_t(newResult.vecSequence[p])] == oldResult.vecSequence[p];

    for (const int b : oldResult.vecSequence)
        if (vecNewOf[std::size_t(b)] < 0) {
            SDiffMove move;
            move.nOld = b;
            diff.vecRemoved.push_back(move);
        }
    // The old sequence's shared blocks by their place among the new one's.
    const std::vector<char> vecMoved = movedBlocks(oldResult, newResult, vecNewOf, vecOldOf);

    const std::vector<std::vector<int>> vecOldInto = wiresInto(oldDiagram);
    const std::vector<std::vector<int>> vecNewInto = wiresInto(newDiagram);
    for (const int b : newResult.vecSequence) {
        const std::size_t n = std::size_t(b);
        const int nOld = vecOldOf[n];
        SDiffMove move;
        move.nOld = nOld;
        move.nNew = b;
        if (nOld < 0) {
            diff.vecAdded.push_back(move);
            continue;
        }
        const std::size_t o = std::size_t(nOld);
        move.bMoved = vecMoved[n] == 1;
        move.bLevel = oldResult.vecLevel[o] != newResult.vecLevel[n];
        // A block on the longest run whose place changed is told too where
        // something changed at it: it may be the one that moved the others.
        if (!move.bMoved && !move.bLevel && vecMoved[n] == 0)
            continue;
        changedWires(oldDiagram, vecOldInto[o], newDiagram, vecNewInto[n], move);
        move.bPriority = oldResult.vecPriority[o] != newResult.vecPriority[n];
        move.bDelay = oldResult.vecDelaying[o] != newResult.vecDelaying[n];
        const bool bOwnChange =
            move.bPriority || move.bDelay || !move.vecWireAdded.empty() || !move.vecWireRemoved.empty();
        if (!move.bMoved && !move.bLevel && !bOwnChange)
            continue;
        move.bMoved = move.bMoved || vecMoved[n] == 2;
        diff.vecChanged.push_back(std::move(move));
    }
    return diff;
}
