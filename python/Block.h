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

/**
 * @short A block of the module's: the library's block itself, so that a
 * block the library names is known as the module's without a lookup.
 */
class CBlockHandle : public CBlock
{
public:
    int m_nHeld = 0; // the adds of it that trees hold, changed with the GIL held
    int m_nMark = 0; // scratch of one call that holds the GIL throughout

    /** @short The module's block of @p pBlock, a block of a module's tree. */
    static CBlockHandle* of(CBlock* pBlock) { return static_cast<CBlockHandle*>(pBlock); }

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
