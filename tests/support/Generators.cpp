// SPDX-License-Identifier: BSD-3-Clause
#include "Generators.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

namespace {

// Wires src into the next free input port of dst.
void feed(SDiagram& diagram, int nSrc, int nDst)
{
    // nInPorts serves as the next free port and as the count: the first wire takes port 0 and sets
    // it to 1. Ports thus have no gaps as long as a block's wires all come through here.
    SBlockPlan& dst = diagram.vecBlock[std::size_t(nDst)];
    diagram.wire(nSrc, nDst, dst.nInPorts, 0);
    ++dst.nInPorts;
}

SDiagram withBlocks(int nBlocks)
{
    SDiagram diagram;
    for (int i = 0; i < nBlocks; ++i)
        diagram.addBlock(QStringLiteral("B%1").arg(i));
    return diagram;
}

// Each of the nCount blocks from nBase on fed by both its neighbours
// around the ring.
void closeRing(SDiagram& diagram, int nBase, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        feed(diagram, nBase + (i + nCount - 1) % nCount, nBase + i);
        feed(diagram, nBase + (i + 1) % nCount, nBase + i);
    }
}

// Blocks 0 to nRing - 1 as a ring closed both ways, fed by an input at 0.
SDiagram ringBelowInput(int nRing)
{
    SDiagram diagram = withBlocks(nRing);
    feed(diagram, diagram.addBlock(QStringLiteral("in")), 0);
    closeRing(diagram, 0, nRing);
    return diagram;
}

// The prefixes of the names of a split's left and right branch and its merge.
using FPairNames = std::array<const char*, 3>;

// One split and merge number k: a left branch read from nLeftFrom, a right
// one from nRightFrom, both merged; returns the merge.
int addSplitMerge(
    SDiagram& diagram, int nLeftFrom, int nRightFrom, int k, const FPairNames& apName = FPairNames{"L", "R", "M"})
{
    const auto name = [k](const char* pPrefix) { return QString::fromLatin1(pPrefix) + QString::number(k); };
    const int nLeft = diagram.addBlock(name(apName[0]));
    const int nRight = diagram.addBlock(name(apName[1]));
    const int nMerge = diagram.addBlock(name(apName[2]));
    feed(diagram, nLeftFrom, nLeft);
    feed(diagram, nRightFrom, nRight);
    feed(diagram, nLeft, nMerge);
    feed(diagram, nRight, nMerge);
    return nMerge;
}

// nPairs split-and-merge pairs below block nTop; returns the last merge.
int appendPairs(SDiagram& diagram, int nTop, int nPairs, const FPairNames& apName = FPairNames{"pa", "pb", "pm"})
{
    int nSplit = nTop;
    for (int k = 0; k < nPairs; ++k)
        nSplit = addSplitMerge(diagram, nSplit, nSplit, k, apName);
    return nSplit;
}

} // namespace

SDiagram makeChain(int nBlocks)
{
    SDiagram diagram = withBlocks(nBlocks);
    // Written as i + 1 < nBlocks so that none or one block gives no wires.
    for (int i = 0; i + 1 < nBlocks; ++i)
        feed(diagram, i, i + 1);
    return diagram;
}

SDiagram makeDiamonds(int nPairs)
{
    // Block 0 is the first split; each pair adds two branches and a merge.
    SDiagram diagram = withBlocks(3 * nPairs + 1);
    // Pair k spans the blocks 3k to 3k + 3, and its merge is the split of the next pair. Two pairs
    // make 7 blocks, with 4 paths from block 0 to block 6.
    for (int k = 0; k < nPairs; ++k) {
        const int nSplit = 3 * k;
        feed(diagram, nSplit, nSplit + 1);
        feed(diagram, nSplit, nSplit + 2);
        feed(diagram, nSplit + 1, nSplit + 3);
        feed(diagram, nSplit + 2, nSplit + 3);
    }
    return diagram;
}

SDiagram makeDiamondsBelowLoop(int nPairs)
{
    SDiagram diagram = makeDiamonds(nPairs);
    const int nTop = diagram.addBlock(QStringLiteral("top"));
    // Block 0 had no input until now. With the two-block loop closed, no block in the diagram is
    // without one.
    feed(diagram, 0, nTop);
    feed(diagram, nTop, 0);
    return diagram;
}

SDiagram makeFan(int nWidth)
{
    SDiagram diagram = withBlocks(nWidth + 2);
    // Block 0 feeds the blocks 1 to nWidth, which all feed block nWidth + 1, so the last one ends
    // up with nWidth ports.
    for (int i = 1; i <= nWidth; ++i) {
        feed(diagram, 0, i);
        feed(diagram, i, nWidth + 1);
    }
    return diagram;
}

SDiagram makeDag(int nBlocks, int nWires, std::uint32_t nSeed)
{
    // The engine's sequence is fixed by the standard, and plain remainders are used in place of
    // library distributions, whose results may differ between implementations. A seed therefore
    // stands for one diagram.
    std::mt19937 random(nSeed);
    SDiagram diagram = withBlocks(nBlocks);
    // With a single block the remainder below would divide by zero, so nothing is wired then.
    for (int w = 0; w < nWires && nBlocks > 1; ++w) {
        // Sources mostly close behind the target, as in drawn diagrams.
        const int nDst = 1 + int(random() % std::uint32_t(nBlocks - 1));
        // The span never passes block 0, and the source lies before the target, so no cycle can
        // arise. Target 5 reads one of 0 to 4, target 100 one of 36 to 99. A source may be drawn
        // again and then gets a further port.
        const int nSpan = 1 + int(random() % std::uint32_t(std::min(nDst, 64)));
        feed(diagram, nDst - nSpan, nDst);
    }
    return diagram;
}

SDiagram makeLoops(int nBlocks, int nWires, int nLoopEvery, std::uint32_t nSeed)
{
    SDiagram diagram = makeDag(nBlocks, nWires, nSeed);
    // These wires run backwards and close a loop only where the graph leads from nDst to nDst + 2.
    // With 20 blocks and nLoopEvery 8 the targets are 4 and 12, fed from 6 and 14. nLoopEvery has
    // to be at least 1, or nDst would not advance.
    for (int nDst = nLoopEvery / 2; nDst + 2 < nBlocks; nDst += nLoopEvery)
        feed(diagram, nDst + 2, nDst);
    return diagram;
}

SDiagram makeLoopsNearRoots(int nBlocks, int nWires, std::uint32_t nSeed)
{
    SDiagram diagram = makeDag(nBlocks, nWires, nSeed);
    // The same back wires, but only among the last 40 blocks: with 100 blocks the targets are 60,
    // 68, 76, 84 and 92.
    for (int nDst = std::max(0, nBlocks - 40); nDst + 2 < nBlocks; nDst += 8)
        feed(diagram, nDst + 2, nDst);
    return diagram;
}

SDiagram makePairsBelowCycle(int nPairs)
{
    SDiagram diagram;
    const int nA = diagram.addBlock(QStringLiteral("A"));
    const int nB = diagram.addBlock(QStringLiteral("B"));
    const int nC = diagram.addBlock(QStringLiteral("C"));
    feed(diagram, nC, nA);
    feed(diagram, nA, nB);
    feed(diagram, nB, nC);
    const int nTop = diagram.addBlock(QStringLiteral("top"));
    feed(diagram, nA, nTop);
    feed(diagram, nB, nTop);
    appendPairs(diagram, nTop, nPairs, FPairNames{"L", "R", "M"});
    return diagram;
}

SDiagram makeCascadedLoops(int nStages, bool bSplitMerge)
{
    SDiagram diagram;
    int nInput = diagram.addBlock(QStringLiteral("in"));
    for (int k = 0; k < nStages; ++k) {
        const int nSum = diagram.addBlock(QStringLiteral("sum%1").arg(k));
        const int nGain = diagram.addBlock(QStringLiteral("gain%1").arg(k));
        const int nFilter = diagram.addBlock(QStringLiteral("filter%1").arg(k));
        const int nDelay = diagram.addBlock(QStringLiteral("delay%1").arg(k));
        // The loop of a stage runs sum, gain, filter, delay and back to the second port of sum;
        // the first port takes the stage before.
        feed(diagram, nInput, nSum);
        feed(diagram, nDelay, nSum);
        feed(diagram, nSum, nGain);
        feed(diagram, nGain, nFilter);
        feed(diagram, nFilter, nDelay);
        // The next stage reads the filter alone or a merge of filter and delay, which gives two
        // ways out of each loop.
        nInput = bSplitMerge ? addSplitMerge(diagram, nFilter, nDelay, k) : nFilter;
    }
    const int nOutput = diagram.addBlock(QStringLiteral("out"));
    feed(diagram, nInput, nOutput);
    return diagram;
}

SDiagram makeCoupledPlant(int nBlocks)
{
    return makeCoupledPlantReadEvery(nBlocks, 1);
}

SDiagram makeDenseRegionBelowPairs(int nRegion, int nFanIn, int nPairs, std::uint32_t nSeed)
{
    std::mt19937 random(nSeed);
    SDiagram diagram = withBlocks(nRegion);
    const int nInput = diagram.addBlock(QStringLiteral("in"));
    feed(diagram, nInput, 0);
    for (int i = 0; i < nRegion; ++i) {
        // A ring keeps the region one group; the rest are drawn at random.
        feed(diagram, (i + nRegion - 1) % nRegion, i);
        for (int f = 1; f < nFanIn; ++f) {
            int nSrc = int(random() % std::uint32_t(nRegion));
            if (nSrc == i)
                nSrc = (nSrc + 1) % nRegion;
            feed(diagram, nSrc, i);
        }
    }
    const int nTop = diagram.addBlock(QStringLiteral("top"));
    feed(diagram, 0, nTop);
    feed(diagram, nRegion / 2, nTop);
    appendPairs(diagram, nTop, nPairs, FPairNames{"L", "R", "M"});
    return diagram;
}

SRandomShape randomShape(int nBlocks, int nWires, int nMaxPort, int nBack, int nSelf, int nTwice, int nUnwired)
{
    // The share of point types is not among the arguments and keeps the value SRandomShape gives
    // it.
    SRandomShape result;
    result.nBlocks = nBlocks;
    result.nWires = nWires;
    result.nMaxPort = nMaxPort;
    result.nPercentBackWire = nBack;
    result.nPercentSelfWire = nSelf;
    result.nPercentTwice = nTwice;
    result.nPercentUnwired = nUnwired;
    return result;
}

SDiagram makeRandom(const SRandomShape& shape, std::uint32_t nSeed)
{
    // One generator serves all draws, so adding, dropping or moving a draw changes all that
    // follows it for the same seed.
    std::mt19937 random(nSeed);
    // Draws a number even for a chance of 0, so changing a percentage does not by itself shift the
    // next draw. below() draws nothing when its bound is 0 or less.
    const auto percent = [&](int nPercent) { return int(random() % 100) < nPercent; };
    const auto below = [&](int nBound) { return nBound <= 0 ? 0 : int(random() % std::uint32_t(nBound)); };

    SDiagram diagram = withBlocks(shape.nBlocks);
    // The extra AddNode call goes in at any position, the end included, hence the bound of size
    // plus one. It can come before the block's first one and so change the order of the nodes.
    for (int b = 0; b < shape.nBlocks; ++b)
        if (percent(shape.nPercentTwice))
            diagram.vecAdd.insert(diagram.vecAdd.begin() + below(int(diagram.vecAdd.size()) + 1), b);

    for (int w = 0; w < shape.nWires && shape.nBlocks > 0; ++w) {
        int nDst = below(shape.nBlocks);
        int nSrc = below(shape.nBlocks);
        if (percent(shape.nPercentSelfWire)) {
            nSrc = nDst;
        } else {
            // The draw then settles the direction: with source 5 and target 2, a forward wire is
            // swapped to run from 2 to 5 and a back wire is left as it is.
            if (nSrc == nDst)
                nSrc = (nSrc + 1) % shape.nBlocks;
            // Forward wires follow the add order; back wires can close cycles.
            if ((nSrc > nDst) != percent(shape.nPercentBackWire))
                std::swap(nSrc, nDst);
        }
        // The input port is drawn and not counted up, so several wires may name the same port of a
        // block.
        diagram.wire(nSrc, nDst, below(shape.nMaxPort), below(3));
    }

    // Port counts: the number of distinct input ports that the wires use, so
    // that most diagrams pass the check; some are set off by one.
    std::vector<std::vector<int>> vecPorts(std::size_t(shape.nBlocks));
    for (const SWirePlan& wire : diagram.vecWire)
        vecPorts[std::size_t(wire.nDst)].push_back(wire.nInPort);
    for (int b = 0; b < shape.nBlocks; ++b) {
        std::vector<int>& ports = vecPorts[std::size_t(b)];
        std::sort(ports.begin(), ports.end());
        // unique only removes neighbours, so the ports have to be sorted first: 2, 0, 2 becomes 0,
        // 2, 2 and counts as 2. What counts is how many ports are used, not the highest number.
        const int nUsed = int(std::unique(ports.begin(), ports.end()) - ports.begin());
        diagram.vecBlock[std::size_t(b)].nInPorts = nUsed + (percent(shape.nPercentUnwired) ? 1 : 0);
    }

    // Measurement-point types, their point set or not; drawn last so that a
    // shape without them gives the same diagrams as before.
    static const char* const kPointTypes[] = {"input", "inputf", "output", "outputf", "Input", "output "};
    for (int b = 0; b < shape.nBlocks && shape.nPercentPointTypes > 0; ++b) {
        if (!percent(shape.nPercentPointTypes))
            continue;
        SBlockPlan& block = diagram.vecBlock[std::size_t(b)];
        // The last two names are near misses, one by its capital and one by its trailing blank.
        block.strType = QString::fromLatin1(kPointTypes[below(6)]);
        // The key goes to either property whatever the type is, so an output block may hold just
        // an input key. An invalid value leaves the point unset.
        const QVariant varKey = percent(50) ? QVariant(QStringLiteral("P%1").arg(b)) : QVariant();
        (below(2) == 0 ? block.varInputKey : block.varOutputKey) = varKey;
    }
    return diagram;
}

void addLoops(SDiagram& diagram, std::uint32_t nSeed, int nCount)
{
    const int nBlocks = int(diagram.vecBlock.size());
    for (int i = 0; i < nCount; ++i) {
        // Needs at least four blocks, since nBlocks - 3 is the divisor. The unsigned products wrap
        // around, which is well defined, and spread the targets without a generator.
        const int nDst = int((nSeed * 2654435761u + std::uint32_t(i) * 40503u) % std::uint32_t(nBlocks - 3));
        // 1 to 3 blocks after the target, which the divisor above leaves room for: with 10 blocks
        // the target is at most 6 and the source at most 9.
        const int nSrc = nDst + 1 + int((nSeed + std::uint32_t(i)) % 3u);
        diagram.wire(nSrc, nDst, diagram.vecBlock[std::size_t(nDst)].nInPorts++);
    }
}

void bindPoints(SDiagram& diagram)
{
    static const char* const kMiddle[] = {"gain", "sum", "pid", "limit", "filter", "delay", "compare", "mul"};
    std::vector<char> vecFed(diagram.vecBlock.size(), 0);
    std::vector<char> vecFeeds(diagram.vecBlock.size(), 0);
    // Has to see the finished wiring: a wire added after this call could leave an input block with
    // a source.
    for (const SWirePlan& wire : diagram.vecWire) {
        vecFed[std::size_t(wire.nDst)] = 1;
        vecFeeds[std::size_t(wire.nSrc)] = 1;
    }
    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b) {
        SBlockPlan& block = diagram.vecBlock[b];
        // Tested first, so a block with no wires at all becomes an input.
        if (!vecFed[b]) {
            block.strType = QStringLiteral("input");
            block.varInputKey = QStringLiteral("AI-%1").arg(b);
        } else if (!vecFeeds[b]) {
            block.strType = QStringLiteral("output");
            block.varOutputKey = QStringLiteral("AO-%1").arg(b);
        } else {
            // Chosen by index, so it doesn't depend on a seed: block 10 becomes "pid".
            block.strType = QString::fromLatin1(kMiddle[b % 8]);
        }
    }
}

SDiagram makePlant(int nBlocks, std::uint32_t nSeed)
{
    std::mt19937 random(nSeed);
    SDiagram diagram = withBlocks(nBlocks);
    // Three percent of the blocks, but at least one: 1000 blocks give 30 inputs, and 10 blocks
    // give 0 by integer division, raised to 1. The loop below thus starts at 1 or later and always
    // has an earlier block to read.
    const int nInputs = std::max(1, nBlocks * 3 / 100);
    for (int b = nInputs; b < nBlocks; ++b) {
        // One to three ports, numbered without gaps. Block 500 draws its sources from 300 to 499;
        // all wires run forward, so the plant has no loops.
        const int nFanIn = 1 + int(random() % 3u);
        for (int k = 0; k < nFanIn; ++k) {
            // Mostly from nearby blocks, as a diagram drawn stage by stage.
            const int nWindow = std::min(b, 200);
            diagram.wire(b - 1 - int(random() % std::uint32_t(nWindow)), b, k);
        }
        diagram.vecBlock[std::size_t(b)].nInPorts = nFanIn;
    }
    bindPoints(diagram);
    return diagram;
}

SDiagram makeLoopedPlant(int nBlocks, int nLoops, std::uint32_t nSeed)
{
    SDiagram diagram = makePlant(nBlocks, nSeed);
    std::vector<int> vecFirstSource(diagram.vecBlock.size(), -1);
    for (const SWirePlan& wire : diagram.vecWire)
        if (wire.nInPort == 0)
            vecFirstSource[std::size_t(wire.nDst)] = wire.nSrc;
    std::vector<int> vecDelay;
    for (int k = 0; k < nLoops; ++k) {
        // Near the outputs, one every 100 blocks: the levels below a loop
        // grow with the paths from the roots down to it.
        int b = std::max(0, nBlocks - 100 * nLoops) + 100 * k;
        while (b + 1 < nBlocks
            && (vecFirstSource[std::size_t(b)] < 0 || vecFirstSource[std::size_t(vecFirstSource[std::size_t(b)])] < 0))
            ++b;
        const int nSource = vecFirstSource[std::size_t(b)];
        if (nSource < 0 || vecFirstSource[std::size_t(nSource)] < 0)
            break;
        const int nTo = vecFirstSource[std::size_t(nSource)];
        const int nDelay = diagram.addBlock(QStringLiteral("D%1").arg(k), 1);
        diagram.wire(b, nDelay, 0);
        diagram.wire(nDelay, nTo, diagram.vecBlock[std::size_t(nTo)].nInPorts++);
        vecDelay.push_back(nDelay);
    }
    bindPoints(diagram);
    for (const int nDelay : vecDelay)
        diagram.vecBlock[std::size_t(nDelay)].strType = QStringLiteral("delay");
    return diagram;
}

SDiagram makeDeepPlant(int nBlocks, int nReach, std::uint32_t nSeed)
{
    std::mt19937 random(nSeed);
    SDiagram diagram = withBlocks(nBlocks);
    for (int b = 1; b < nBlocks; ++b) {
        // The stage before, and now and then a signal from far back.
        diagram.wire(b - 1, b, 0);
        int nPorts = 1;
        // About half the blocks get a second input, from at most nReach blocks back: with nReach
        // 60, block 100 draws from 40 to 99. nReach has to be at least 1. The wire on port 0 alone
        // already makes one path through all blocks.
        if (random() % 2u == 0) {
            diagram.wire(b - 1 - int(random() % std::uint32_t(std::min(b, nReach))), b, 1);
            nPorts = 2;
        }
        diagram.vecBlock[std::size_t(b)].nInPorts = nPorts;
    }
    // Two delayed feedbacks near the end, each from a block to one 5 before
    // it (the levels below a loop multiply with the paths through it).
    std::vector<int> vecDelay;
    // With 100 blocks b takes the values 60 and 80. The lower bound of 6 keeps b - 5 at 1 or
    // above, and nBlocks leaves out the delays added on the way.
    for (int b = std::max(6, nBlocks - 40); b < nBlocks - 1; b += 20) {
        const int nDelay = diagram.addBlock(QStringLiteral("D%1").arg(b), 1);
        diagram.wire(b, nDelay, 0);
        // Taken after addBlock, which may move the blocks in memory and leave an earlier reference
        // dangling.
        SBlockPlan& target = diagram.vecBlock[std::size_t(b - 5)];
        diagram.wire(nDelay, b - 5, target.nInPorts++);
        vecDelay.push_back(nDelay);
    }
    bindPoints(diagram);
    // bindPoints has just typed the delays by their index like other middle blocks, so their own
    // type is set after it.
    for (const int nDelay : vecDelay)
        diagram.vecBlock[std::size_t(nDelay)].strType = QStringLiteral("delay");
    return diagram;
}

SDiagram makeControlPlant(int nBlocks, int nLoops, std::uint32_t nSeed)
{
    static const char* const kMiddle[] = {"sum", "gain", "pid", "limit", "filter", "mul"};
    std::mt19937 random(nSeed);
    const auto below = [&](int nBound) { return int(random() % std::uint32_t(nBound)); };
    SDiagram diagram;
    std::vector<char> vecFeeds;
    int nUnfed = 0; // blocks that feed nothing yet: each gets an output
    // Blocks must be added through this, not through addBlock directly, or vecFeeds and nUnfed no
    // longer match the diagram.
    const auto add = [&](const QString& strName, const char* pType) {
        const int b = diagram.addBlock(strName, 0, QLatin1String(pType));
        vecFeeds.push_back(0);
        ++nUnfed;
        return b;
    };
    // Hides the file's own feed() and also records the source as feeding something. nUnfed drops
    // with a source's first wire only, so further wires do not count it twice.
    const auto feed = [&](int nSrc, int nDst) {
        diagram.wire(nSrc, nDst, diagram.vecBlock[std::size_t(nDst)].nInPorts++);
        if (!vecFeeds[std::size_t(nSrc)]) {
            vecFeeds[std::size_t(nSrc)] = 1;
            --nUnfed;
        }
    };
    // The inputs take the indices 0 to 14; the test for an input and the layout of vecSources
    // below rely on that.
    for (int i = 0; i < 15; ++i) {
        const int b = add(QStringLiteral("AI%1").arg(i), "input");
        diagram.vecBlock[std::size_t(b)].varInputKey = QStringLiteral("AI-%1").arg(i);
    }
    std::vector<int> vecMiddle;
    // Indexed by block number: 15 empty entries for the inputs, then one for each middle block as
    // it is added. No other kind of block may be added until that loop has ended.
    std::vector<std::vector<int>> vecSources(15);
    // Room for the inputs, three blocks per loop and 12 more: 10 loops need at least 57 blocks.
    const int nTarget = std::max(nBlocks, 15 + 3 * nLoops + 12);
    // Adds up what is there, one delay per loop still to come and one output per block that feeds
    // nothing yet. The final count can differ a little: a block that feeds only a delay later
    // needs no output.
    while (int(diagram.vecBlock.size()) + nLoops + nUnfed < nTarget) {
        const int b = add(QStringLiteral("M%1").arg(vecMiddle.size()), kMiddle[below(6)]);
        const int nFanIn = 1 + below(3);
        std::vector<int> vecFrom;
        // Draws again until the sources differ. It ends because b is at least 15, which leaves 12
        // candidates for at most 3 sources.
        while (int(vecFrom.size()) < nFanIn) {
            const int nFrom = b - 1 - below(std::min(b, 12));
            if (std::find(vecFrom.begin(), vecFrom.end(), nFrom) == vecFrom.end())
                vecFrom.push_back(nFrom);
        }
        for (const int nFrom : vecFrom)
            feed(nFrom, b);
        vecSources.push_back(vecFrom);
        vecMiddle.push_back(b);
    }
    // Loops spread over the plant, each from a middle block back to one of
    // its middle ancestors 1 to 4 wires upstream, through its own delay.
    for (int k = 0; k < nLoops && !vecMiddle.empty(); ++k) {
        // Spaces the starts evenly: 100 middle blocks and 4 loops give the entries 0, 25, 50 and
        // 75.
        const int nFrom = vecMiddle[(std::size_t(k) * vecMiddle.size()) / std::size_t(nLoops)];
        int nTo = nFrom;
        for (int nSteps = 1 + below(4); nSteps > 0; --nSteps) {
            const std::vector<int>& vecFed = vecSources[std::size_t(nTo)];
            const int nUp = vecFed[std::size_t(below(int(vecFed.size())))];
            // If this happens on the first step, nTo is still nFrom and the loop is just that
            // block and its delay.
            if (nUp < 15)
                break; // an input: the loop closes below it
            nTo = nUp;
        }
        const int nDelay = add(QStringLiteral("Z%1").arg(k), "unitdelay");
        feed(nFrom, nDelay);
        feed(nDelay, nTo);
    }
    // Fixed before the outputs are added: they feed nothing themselves and would otherwise be
    // given outputs in turn, without end.
    const int nBefore = int(diagram.vecBlock.size());
    for (int b = 0; b < nBefore; ++b) {
        if (vecFeeds[std::size_t(b)])
            continue;
        const int nOut = add(QStringLiteral("AO%1").arg(b), "output");
        diagram.vecBlock[std::size_t(nOut)].varOutputKey = QStringLiteral("AO-%1").arg(b);
        feed(b, nOut);
    }
    return diagram;
}

SDiagram makeCompleteGroup(int nBlocks)
{
    return makeCompleteGroupRepeated(nBlocks, 1);
}

SDiagram makeGrid(int nSide)
{
    SDiagram diagram = withBlocks(nSide * nSide);
    const int nInput = diagram.addBlock(QStringLiteral("in"));
    feed(diagram, nInput, 0);
    for (int r = 0; r < nSide; ++r)
        for (int c = 0; c < nSide; ++c)
            for (const auto& step :
                {std::make_pair(1, 0), std::make_pair(-1, 0), std::make_pair(0, 1), std::make_pair(0, -1)}) {
                // The block at row r and column c has the index r * nSide + c and reads its
                // neighbours below, above, right and left. In a 3 by 3 grid block 4 reads 7, 1, 5
                // and 3 on the ports 0 to 3; a block at the edge skips those outside.
                const int rr = r + step.first;
                const int cc = c + step.second;
                if (rr >= 0 && rr < nSide && cc >= 0 && cc < nSide)
                    feed(diagram, rr * nSide + cc, r * nSide + c);
            }
    feed(diagram, nSide * nSide - 1, diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

SDiagram makeMimoPlant(int nLoops)
{
    // Controllers 0..n-1, plant outputs n..2n-1.
    SDiagram diagram = withBlocks(2 * nLoops);
    // Controller i reads its setpoint and plant output i, while each plant output reads all
    // controllers. From two loops on they all share one group. With 3 loops the setpoints are the
    // blocks 6 to 8.
    for (int i = 0; i < nLoops; ++i) {
        feed(diagram, diagram.addBlock(QStringLiteral("sp%1").arg(i)), i);
        feed(diagram, nLoops + i, i);
        for (int j = 0; j < nLoops; ++j)
            feed(diagram, j, nLoops + i);
    }
    for (int i = 0; i < nLoops; ++i)
        feed(diagram, nLoops + i, diagram.addBlock(QStringLiteral("out%1").arg(i)));
    return diagram;
}

namespace {

// nLoops two-block loops, each feeding the next, below an input: blocks
// 2i and 2i + 1 form loop i, and block 2 nLoops - 1 is the last.
SDiagram chainedLoops(int nLoops)
{
    SDiagram diagram = withBlocks(2 * nLoops);
    feed(diagram, diagram.addBlock(QStringLiteral("in")), 0);
    // The wires between loops only run forward, so each loop stays a group of its own and is
    // entered at its even block.
    for (int i = 0; i < nLoops; ++i) {
        feed(diagram, 2 * i, 2 * i + 1);
        feed(diagram, 2 * i + 1, 2 * i);
        if (i + 1 < nLoops)
            feed(diagram, 2 * i + 1, 2 * i + 2);
    }
    return diagram;
}

} // namespace

SDiagram makeChainedLoopsBelowPairs(int nLoops, int nPairs)
{
    SDiagram diagram = chainedLoops(nLoops);
    // The pairs start at the last block of the last loop, so the paths they double have passed
    // through all loops.
    const int nLast = appendPairs(diagram, 2 * nLoops - 1, nPairs);
    feed(diagram, nLast, diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

SDiagram makeRingBelowPairs(int nRing, int nPairs)
{
    SDiagram diagram = ringBelowInput(nRing);
    const int nLast = appendPairs(diagram, 0, nPairs);
    feed(diagram, nLast, diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

SDiagram makeLoopsFeedingBody(int nLoops, int nLoopBlocks, int nBody, std::uint32_t nSeed)
{
    std::mt19937 random(nSeed);
    SDiagram diagram;
    std::vector<int> vecLast; // the loops' last blocks
    for (int l = 0; l < nLoops; ++l) {
        const int nFirst = diagram.addBlock(QStringLiteral("sum%1").arg(l));
        feed(diagram, diagram.addBlock(QStringLiteral("in%1").arg(l)), nFirst);
        int nLast = nFirst;
        // With nLoopBlocks 1 this adds nothing, and the closing wire runs from the block to
        // itself.
        for (int k = 1; k < nLoopBlocks; ++k) {
            const int nNext = diagram.addBlock(QStringLiteral("l%1_%2").arg(QString::number(l), QString::number(k)));
            feed(diagram, nLast, nNext);
            nLast = nNext;
        }
        feed(diagram, nLast, nFirst);
        vecLast.push_back(nLast);
    }
    for (int b = 0; b < nBody; ++b) {
        const int nBlock = diagram.addBlock(QStringLiteral("b%1").arg(b));
        const int nFanIn = 1 + int(random() % 3u);
        for (int k = 0; k < nFanIn; ++k) {
            // A loop's output one time in four, else a body block shortly before.
            const bool bLoop = b == 0 || random() % 4u == 0;
            // Counts 1 to 9 blocks back at most and is cut to b where it is used, so a source
            // stays within the body, whose indices are consecutive. It is drawn even when a loop's
            // output is taken. At least one loop is needed, as the choice divides by their number.
            const int nBack = 1 + int(random() % std::uint32_t(std::min(b, 8) + 1));
            feed(diagram, bLoop ? vecLast[random() % vecLast.size()] : nBlock - std::min(nBack, b), nBlock);
        }
    }
    return diagram;
}

SDiagram makeLoopsAboveChain(int nLoops, int nChain)
{
    SDiagram diagram = chainedLoops(nLoops);
    int nLast = 2 * nLoops - 1;
    // nLast is the current end; with nChain 0 the output reads the last loop directly.
    for (int c = 0; c < nChain; ++c) {
        const int nNext = diagram.addBlock(QStringLiteral("c%1").arg(c));
        feed(diagram, nLast, nNext);
        nLast = nNext;
    }
    feed(diagram, nLast, diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

SDiagram makeCompleteGroupAndChain(int nGroup, int nChain, bool bGroupFirst)
{
    SDiagram diagram = withBlocks(nGroup);
    for (int d = 0; d < nGroup; ++d)
        for (int s = 0; s < nGroup; ++s)
            if (s != d)
                feed(diagram, s, d);
    int nLast = diagram.addBlock(QStringLiteral("in"));
    // The input reaches block 0 of the group first and the chain after it, or the chain first.
    // nLast carries the end of what is wired so far, so the chain loop serves both orders.
    if (bGroupFirst) {
        feed(diagram, nLast, 0);
        nLast = 0;
    }
    for (int c = 0; c < nChain; ++c) {
        const int nNext = diagram.addBlock(QStringLiteral("c%1").arg(c));
        feed(diagram, nLast, nNext);
        nLast = nNext;
    }
    if (!bGroupFirst) {
        feed(diagram, nLast, 0);
        nLast = 0;
    }
    feed(diagram, nLast, diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

SDiagram makeCompleteGroupsSideBySide(int nGroups, int nBlocks)
{
    SDiagram diagram;
    for (int g = 0; g < nGroups; ++g) {
        // Read before the group's blocks are added. Each group takes its blocks plus an input and
        // an output, so groups of 4 start at 0, 6 and 12, and no wire joins two groups.
        const int nBase = int(diagram.vecBlock.size());
        for (int i = 0; i < nBlocks; ++i)
            diagram.addBlock(QStringLiteral("g%1_%2").arg(QString::number(g), QString::number(i)));
        feed(diagram, diagram.addBlock(QStringLiteral("in%1").arg(g)), nBase);
        for (int d = 0; d < nBlocks; ++d)
            for (int s = 0; s < nBlocks; ++s)
                if (s != d)
                    feed(diagram, nBase + s, nBase + d);
        feed(diagram, nBase, diagram.addBlock(QStringLiteral("out%1").arg(g)));
    }
    return diagram;
}

SDiagram makeCoupledPlantReadEvery(int nBlocks, int nEvery)
{
    SDiagram diagram = withBlocks(nBlocks);
    feed(diagram, diagram.addBlock(QStringLiteral("in")), 0);
    for (int i = 0; i < nBlocks; ++i) {
        if (i > 0)
            feed(diagram, i - 1, i);
        if (i + 1 < nBlocks)
            feed(diagram, i + 1, i);
    }
    const int nOutput = diagram.addBlock(QStringLiteral("out"));
    // With 10 blocks and nEvery 3 the output reads 0, 3, 6 and 9. nEvery has to be at least 1, or
    // the loop would not advance.
    for (int i = 0; i < nBlocks; i += nEvery)
        feed(diagram, i, nOutput);
    return diagram;
}

SDiagram makeCompleteGroupRepeated(int nBlocks, int nRepeat)
{
    SDiagram diagram = withBlocks(nBlocks);
    feed(diagram, diagram.addBlock(QStringLiteral("in")), 0);
    // The nRepeat wires between two blocks differ in the input port alone: with 4 blocks and
    // nRepeat 3, block 1 has 9 ports and block 0 has 10.
    for (int d = 0; d < nBlocks; ++d)
        for (int s = 0; s < nBlocks; ++s)
            for (int r = 0; r < nRepeat && s != d; ++r)
                feed(diagram, s, d);
    feed(diagram, 0, diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

SDiagram makeRingThroughCore(int nRing, int nCore)
{
    SDiagram diagram = ringBelowInput(nRing);
    for (int d = 0; d < nCore; ++d)
        for (int s = 0; s < nCore; ++s)
            if (s != d && std::abs(s - d) != 1 && std::abs(s - d) != nRing - 1)
                feed(diagram, s, d);
    feed(diagram, nRing / 2, diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

// Makes the pairs helper, which is local to its namespace, usable on a diagram a test has built
// itself.
int appendPairsBelow(SDiagram& diagram, int nTop, int nPairs)
{
    return appendPairs(diagram, nTop, nPairs);
}

SDiagram makeRingEnteredBesideRings(int nRing, int nEntries, int nPairs, int nRings, int nRingBlocks)
{
    SDiagram diagram = ringBelowInput(nRing);
    // One block reads the ring at nEntries blocks spread around it.
    const int nRead = diagram.addBlock(QStringLiteral("read"));
    for (int k = 0; k < nEntries; ++k)
        feed(diagram, k * nRing / nEntries, nRead);
    feed(diagram, appendPairs(diagram, nRead, nPairs), diagram.addBlock(QStringLiteral("out")));
    for (int r = 0; r < nRings; ++r) {
        const int nBase = int(diagram.vecBlock.size());
        for (int i = 0; i < nRingBlocks; ++i)
            diagram.addBlock(QStringLiteral("r%1_%2").arg(QString::number(r), QString::number(i)));
        feed(diagram, diagram.addBlock(QStringLiteral("in%1").arg(r)), nBase);
        closeRing(diagram, nBase, nRingBlocks);
        feed(diagram, nBase + nRingBlocks / 2, diagram.addBlock(QStringLiteral("out%1").arg(r)));
    }
    return diagram;
}

SDiagram makeGridWithDiagonals(int nSide, int nDiagonals)
{
    SDiagram diagram = makeGrid(nSide);
    for (int k = 0; k < nDiagonals && k + 1 < nSide; ++k)
        feed(diagram, (k + 1) * nSide + k + 1, k * nSide + k);
    return diagram;
}

SDiagram makeLoopsFannedIntoBlock(int nLoops, bool bChained, int nPairs)
{
    SDiagram diagram = withBlocks(2 * nLoops);
    const int nRead = diagram.addBlock(QStringLiteral("read"));
    for (int i = 0; i < nLoops; ++i) {
        const bool bFirst = !bChained || i == 0;
        feed(diagram, bFirst ? diagram.addBlock(QStringLiteral("in%1").arg(i)) : 2 * i - 1, 2 * i);
        feed(diagram, 2 * i + 1, 2 * i);
        feed(diagram, 2 * i, 2 * i + 1);
        feed(diagram, 2 * i + 1, nRead);
    }
    feed(diagram, appendPairs(diagram, nRead, nPairs), diagram.addBlock(QStringLiteral("out")));
    return diagram;
}

SDiagram makeMimoCoupling(int nLoops, int nCouplings, std::uint32_t nSeed)
{
    std::mt19937 random(nSeed);
    // Controllers 0..n-1, plant outputs n..2n-1.
    SDiagram diagram = withBlocks(2 * nLoops);
    for (int i = 0; i < nLoops; ++i) {
        feed(diagram, diagram.addBlock(QStringLiteral("sp%1").arg(i)), i);
        feed(diagram, nLoops + i, i);
        feed(diagram, i, nLoops + i);
    }
    std::vector<std::pair<int, int>> vecFree; // (controller, output) not yet coupled
    for (int c = 0; c < nLoops; ++c)
        for (int o = 0; o < nLoops; ++o)
            if (c != o)
                vecFree.emplace_back(c, o);
    std::shuffle(vecFree.begin(), vecFree.end(), random);
    vecFree.resize(std::min(vecFree.size(), std::size_t(std::max(0, nCouplings))));
    for (const auto& coupling : vecFree) {
        const int nGain = diagram.addBlock(
            QStringLiteral("k%1_%2").arg(QString::number(coupling.first), QString::number(coupling.second)), 0,
            QStringLiteral("gain"));
        feed(diagram, coupling.first, nGain);
        feed(diagram, nGain, nLoops + coupling.second);
    }
    for (int i = 0; i < nLoops; ++i)
        feed(diagram, nLoops + i, diagram.addBlock(QStringLiteral("out%1").arg(i)));
    return diagram;
}
