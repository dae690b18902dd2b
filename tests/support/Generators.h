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

/** @short What makeRandom() may put into a diagram. */
struct SRandomShape
{
    int nBlocks = 8;
    int nWires = 12;
    int nMaxPort = 3;           // input ports are drawn from [0, nMaxPort)
    int nPercentBackWire = 15;  // wires against the add order: cycles
    int nPercentSelfWire = 5;
    int nPercentTwice = 10;     // blocks added a second time
    int nPercentUnwired = 5;    // blocks whose port count is off by one
};

/**
 * @short A random diagram of every kind: cycles, self-wires, blocks added
 * twice, clashing input ports and port counts that do not match.
 */
SDiagram makeRandom(const SRandomShape& shape, std::uint32_t nSeed);

#endif // BLOCKORDER_TESTS_GENERATORS_H
