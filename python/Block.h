// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_BLOCK_H
#define BLOCKORDER_PYTHON_BLOCK_H

// Block: a block of the module's, which a Tree holds while it can reach it;
// a change to it waits for no check, it is refused while one runs.

#include "Bindings.h"

#include <CBlock.h>

#include <stdexcept>

namespace blockorder {
namespace python {

class CBlockHandle;

/** @short Whether any tree's check is running (TreeCheck.cpp). */
bool anyTreeRunning();
/** @short Whether a tree whose check is running holds @p block (TreeCheck.cpp). */
bool heldByRunningTree(const CBlockHandle& block);

/** @short A block of the module's. */
class CBlockHandle
{
public:
    CBlock m_block;
    int m_nHeld = 0; // the adds of it that trees hold, changed with the GIL held

    /** @short Refuses a change while a tree holding the block is being checked. */
    void ensureIdle() const
    {
        if (anyTreeRunning() && heldByRunningTree(*this))
            throw std::runtime_error("the block is in a tree whose check is running");
    }
};

/** @short Defines Block on @p module. */
void defineBlock(py::module_& module);

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_BLOCK_H
