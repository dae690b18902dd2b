// SPDX-License-Identifier: BSD-3-Clause
#include "order/OrderDiff.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace {

// A wire into a block as the other version can name it: source id, ports.
using FWireKey = std::tuple<std::string_view, int, int>;

// The wires into each block, in the file's order: block b's are
// vecWire[vecStart[b]] up to vecWire[vecStart[b + 1]].
struct SWiresInto
{
    explicit SWiresInto(const SToolDiagram& diagram)
        : vecStart(diagram.blockCount() + 1, 0)
        , vecWire(diagram.vecWire.size())
    {
        for (const SToolWire& wire : diagram.vecWire)
            ++vecStart[std::size_t(wire.nTo) + 1];
        for (std::size_t b = 1; b < vecStart.size(); ++b)
            vecStart[b] += vecStart[b - 1];
        std::vector<int> vecAt(vecStart.begin(), vecStart.end() - 1);
        for (std::size_t w = 0; w < diagram.vecWire.size(); ++w)
            vecWire[std::size_t(vecAt[std::size_t(diagram.vecWire[w].nTo)]++)] = int(w);
    }
    std::vector<int> of(std::size_t b) const
    {
        return std::vector<int>(vecWire.begin() + vecStart[b], vecWire.begin() + vecStart[b + 1]);
    }

    std::vector<int> vecStart;
    std::vector<int> vecWire;
};

// Matches the blocks of the two versions by id (unique in each): first
// those at the same index, as most are where a diagram was edited at its
// end, then the others through a table of ids.
void matchBlocks(const SToolDiagram& oldDiagram, const SToolDiagram& newDiagram, std::vector<int>& vecNewOf,
    std::vector<int>& vecOldOf)
{
    const std::size_t nOld = oldDiagram.blockCount();
    const std::size_t nNew = newDiagram.blockCount();
    vecNewOf.assign(nOld, -1);
    vecOldOf.assign(nNew, -1);
    for (std::size_t b = 0; b < std::min(nOld, nNew); ++b)
        if (oldDiagram.idBytes(b) == newDiagram.idBytes(b)) {
            vecNewOf[b] = int(b);
            vecOldOf[b] = int(b);
        }
    // Ids compare as bytes, as the reader compares them.
    std::unordered_map<std::string_view, int> mapOld;
    for (std::size_t b = 0; b < nOld; ++b)
        if (vecNewOf[b] < 0)
            mapOld.emplace(oldDiagram.idBytes(b), int(b));
    if (mapOld.empty())
        return;
    for (std::size_t b = 0; b < nNew; ++b) {
        if (vecOldOf[b] >= 0)
            continue;
        const auto it = mapOld.find(newDiagram.idBytes(b));
        if (it == mapOld.end())
            continue;
        vecOldOf[b] = it->second;
        vecNewOf[std::size_t(it->second)] = int(b);
    }
}

FWireKey keyOf(const SToolDiagram& diagram, int w)
{
    const SToolWire& wire = diagram.vecWire[std::size_t(w)];
    return FWireKey(diagram.idBytes(std::size_t(wire.nFrom)), wire.nOutPort, wire.nInPort);
}

// The indices of a longest strictly increasing subsequence of @p vec.
std::vector<char> onLongestRun(const std::vector<int>& vec)
{
    std::vector<int> vecTail; // index into vec of the smallest tail of each length
    vecTail.reserve(vec.size());
    std::vector<int> vecPrev(vec.size(), -1);
    for (std::size_t i = 0; i < vec.size(); ++i) {
        // Most entries extend the longest run: no search for those.
        if (vecTail.empty() || vec[std::size_t(vecTail.back())] < vec[i]) {
            vecPrev[i] = vecTail.empty() ? -1 : vecTail.back();
            vecTail.push_back(int(i));
            continue;
        }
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
    vecPlaces.reserve(std::size_t(nShared));
    vecPlaced.reserve(std::size_t(nShared));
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
    std::vector<int> vecNewOf; // old block -> new block, -1 when removed
    std::vector<int> vecOldOf; // and back, -1 when added
    matchBlocks(oldDiagram, newDiagram, vecNewOf, vecOldOf);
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

    // The wires into each block, made when the first block needs them.
    std::unique_ptr<SWiresInto> pOldInto, pNewInto;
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
        if (!pOldInto) {
            pOldInto = std::make_unique<SWiresInto>(oldDiagram);
            pNewInto = std::make_unique<SWiresInto>(newDiagram);
        }
        changedWires(oldDiagram, pOldInto->of(o), newDiagram, pNewInto->of(n), move);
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
