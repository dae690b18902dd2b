// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_GENERATORS_H
#define BLOCKORDER_TESTS_GENERATORS_H

#include "Diagram.h"

#include <cstdint>

// Every generator wires each block's input ports 0..k-1 and sets its port
// count to k, so that the connection check passes unless asked otherwise.

/** @short n blocks, each feeding the next. */
SDiagram makeChain(int nBlocks);

/** @short k split-and-merge pairs in series: 3k + 1 blocks. */
SDiagram makeDiamonds(int nPairs);

/** @short makeDiamonds() below a feedback loop around its first block. */
SDiagram makeDiamondsBelowLoop(int nPairs);

/** @short One source feeding n targets, which all feed one sink. */
SDiagram makeFan(int nWidth);

/** @short A random acyclic diagram of n blocks and about e wires. */
SDiagram makeDag(int nBlocks, int nWires, std::uint32_t nSeed);

/**
 * @short A random acyclic diagram with a few feedback loops next to its
 * roots, where control loops usually close.
 */
SDiagram makeLoopsNearRoots(int nBlocks, int nWires, std::uint32_t nSeed);

/** @short An acyclic diagram with one feedback loop every @p nLoopEvery blocks. */
SDiagram makeLoops(int nBlocks, int nWires, int nLoopEvery, std::uint32_t nSeed);

/**
 * @short k split-and-merge pairs below a 3-block feedback loop whose top
 * split reads two of the loop's blocks: the walk enters the loop at two
 * blocks once per path through the pairs.
 */
SDiagram makePairsBelowCycle(int nPairs);

/**
 * @short Cascaded control loops: each stage a 4-block loop (sum, gain,
 * filter, delay) fed by the stage before. With @p bSplitMerge each stage's
 * output is split and merged again, one branch reading the loop's delay, so
 * that the next stage enters the loop at two blocks.
 */
SDiagram makeCascadedLoops(int nStages, bool bSplitMerge);

/** @short A coupled plant: x_i fed by x_(i-1) and x_(i+1), every x_i read by one output. */
SDiagram makeCoupledPlant(int nBlocks);

/**
 * @short A region of @p nRegion blocks, each fed by @p nFanIn others of it,
 * read by the top of @p nPairs split-and-merge pairs.
 */
SDiagram makeDenseRegionBelowPairs(int nRegion, int nFanIn, int nPairs, std::uint32_t nSeed);

/**
 * @short Adds @p nCount feedback wires, each from a block to one a few
 * places before it, where the seed says; each takes a new input port.
 */
void addLoops(SDiagram& diagram, std::uint32_t nSeed, int nCount);

/**
 * @short Blocks as a host's diagram has them: every block that nothing
 * feeds an input bound to a measurement point, every block that feeds
 * nothing an output bound to one, the others of named middle types.
 */
void bindPoints(SDiagram& diagram);

/**
 * @short A plant-like acyclic diagram: 3% input blocks, every other block
 * fed by 1 to 3 of the blocks shortly before it, outputs where nothing is
 * fed, measurement points bound (bindPoints()).
 */
SDiagram makePlant(int nBlocks, std::uint32_t nSeed);

/**
 * @short makePlant() with @p nLoops three-block feedback loops among its
 * last blocks, one every 100, each closed through a block of type "delay" that reads a middle block
 * and feeds, on a new input, a source of that block's first source.
 */
SDiagram makeLoopedPlant(int nBlocks, int nLoops, std::uint32_t nSeed);

/**
 * @short A control plant as engineers draw it: 15 input blocks bound to
 * measurement points; middle blocks of the types sum, gain, pid, limit,
 * filter and mul, each fed by 1 to 3 of the 12 blocks before it;
 * @p nLoops feedback loops, each closed through a block of type
 * "unitdelay" that reads a middle block and feeds one a few places before
 * it on a new input; an output block, bound to a point, on every block
 * that feeds nothing. About @p nBlocks blocks in all.
 */
SDiagram makeControlPlant(int nBlocks, int nLoops, std::uint32_t nSeed);

/**
 * @short A deep plant: a chain of stages, half of them also fed by a block
 * up to @p nReach stages back, so that wires span many levels; a delayed
 * feedback every 100 blocks; measurement points bound (bindPoints()).
 */
SDiagram makeDeepPlant(int nBlocks, int nReach, std::uint32_t nSeed);

/** @short One group of n blocks, each fed by every other; an input feeds the first, an output reads it. */
SDiagram makeCompleteGroup(int nBlocks);

/** @short A k x k grid of coupled cells, each fed by its four neighbours, as a discretised plant is wired. */
SDiagram makeGrid(int nSide);

/** @short A fully coupled plant of n outputs, each fed by n controllers, each controller by one output. */
SDiagram makeMimoPlant(int nLoops);

/** @short n two-block loops in a chain, read through k split-and-merge pairs. */
SDiagram makeChainedLoopsBelowPairs(int nLoops, int nPairs);

/** @short A ring of n coupled blocks (each fed by both neighbours), read through k split-and-merge pairs. */
SDiagram makeRingBelowPairs(int nRing, int nPairs);

/**
 * @short Control loops near the inputs feeding a larger body: @p nLoops
 * rings of @p nLoopBlocks blocks (the first fed by an input and by the
 * ring's last), and a plant-like acyclic body of @p nBody blocks, each fed
 * by 1 to 3 blocks: a loop's last block one time in four, else a body block
 * shortly before it.
 */
SDiagram makeLoopsFeedingBody(int nLoops, int nLoopBlocks, int nBody, std::uint32_t nSeed);

/** @short n chained two-block loops above a chain of m blocks, which an output reads. */
SDiagram makeLoopsAboveChain(int nLoops, int nChain);

/**
 * @short A complete group of n blocks (makeCompleteGroup()) and a chain of
 * m blocks: with @p bGroupFirst the group feeds the chain's input end,
 * otherwise the chain's far end feeds the group.
 */
SDiagram makeCompleteGroupAndChain(int nGroup, int nChain, bool bGroupFirst);

/** @short k complete groups of n blocks side by side, each between an input and an output of its own. */
SDiagram makeCompleteGroupsSideBySide(int nGroups, int nBlocks);

/** @short k split-and-merge pairs below block @p nTop; returns the last merge. */
int appendPairsBelow(SDiagram& diagram, int nTop, int nPairs);

/** @short makeCompleteGroup() with every wire inside the group made @p nRepeat times, each on a port of its own. */
SDiagram makeCompleteGroupRepeated(int nBlocks, int nRepeat);

/** @short A ring of n coupled blocks (each fed by both neighbours) whose first k blocks also feed each other. */
SDiagram makeRingThroughCore(int nRing, int nCore);

/** @short A coupled plant of n blocks (makeCoupledPlant()) whose output reads only every k-th block. */
SDiagram makeCoupledPlantReadEvery(int nBlocks, int nEvery);

/**
 * @short A ring of @p nRing coupled blocks read by one block at
 * @p nEntries places spread around it, that block below @p nPairs
 * split-and-merge pairs; beside it @p nRings rings of @p nRingBlocks
 * coupled blocks, each between an input and an output of its own.
 */
SDiagram makeRingEnteredBesideRings(int nRing, int nEntries, int nPairs, int nRings, int nRingBlocks);

/**
 * @short makeGrid() with @p nDiagonals extra wires along the diagonal from
 * the input's corner, each cell fed also by the one below and right of it.
 */
SDiagram makeGridWithDiagonals(int nSide, int nDiagonals);

/**
 * @short @p nLoops two-block loops, each fed by an input of its own or, with
 * @p bChained, by the loop before; one block reads every loop, and an
 * output reads it through @p nPairs split-and-merge pairs.
 */
SDiagram makeLoopsFannedIntoBlock(int nLoops, bool bChained, int nPairs);

/**
 * @short A MIMO plant of @p nLoops loops (makeMimoPlant()) with only
 * @p nCouplings of its cross-couplings, drawn by the seed, each through a
 * gain block of its own.
 */
SDiagram makeMimoCoupling(int nLoops, int nCouplings, std::uint32_t nSeed);

/** @short What makeRandom() may put into a diagram. */
struct SRandomShape
{
    int nBlocks = 8;
    int nWires = 12;
    int nMaxPort = 3; // input ports are drawn from [0, nMaxPort)
    int nPercentBackWire = 15; // wires against the add order: cycles
    int nPercentSelfWire = 5;
    int nPercentTwice = 10; // blocks added a second time
    int nPercentUnwired = 5; // blocks whose port count is off by one
    int nPercentPointTypes = 0; // blocks of an input or output type, their point set or not
};

/** @short A shape with these sizes and percentages. */
SRandomShape randomShape(int nBlocks, int nWires, int nMaxPort, int nBack, int nSelf, int nTwice, int nUnwired);

/**
 * @short A random diagram of every kind: cycles, self-wires, blocks added
 * twice, clashing input ports and port counts that do not match.
 */
SDiagram makeRandom(const SRandomShape& shape, std::uint32_t nSeed);

#endif // BLOCKORDER_TESTS_GENERATORS_H
