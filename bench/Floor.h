// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_BENCH_FLOOR_H
#define BLOCKORDER_BENCH_FLOOR_H

#include "Diagram.h"

#include <vector>

/**
 * @short The floor: a plain longest-path pass by Kahn's algorithm over
 * vectors, on the same wires, with no checks and no block objects.
 */
class CFloorPass
{
public:
    explicit CFloorPass(const SDiagram& diagram);

    /** @return the highest level; levels() holds every block's level. */
    int run();
    const std::vector<int>& levels() const { return m_vecLevel; }

private:
    std::vector<std::vector<int>> m_vecTargets;
    std::vector<int> m_vecPending;
    std::vector<int> m_vecQueue;
    std::vector<int> m_vecLevel;
};

#endif // BLOCKORDER_BENCH_FLOOR_H
