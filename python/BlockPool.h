// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_BLOCKPOOL_H
#define BLOCKORDER_PYTHON_BLOCKPOOL_H

// Where the module's blocks live: side by side in chunks of slots rather
// than one heap allocation each among their names, properties and Python
// objects, so that a pass over a tree's blocks in the order they were made
// (a check's, Tree.levels()) reads memory in sequence instead of one line
// in a new place per block. The blocks' type names are shared texts
// (Block.cpp), so that a check asking each block its type stays in the
// blocks' lines too.

#include <cstddef>

namespace blockorder {
namespace python {

/** @short Room for one block of @p nBytes; std::bad_alloc when there is none. */
void* takeBlockSlot(std::size_t nBytes);
/** @short Gives back the room takeBlockSlot(@p nBytes) gave; null is ignored. */
void giveBlockSlot(void* pSlot, std::size_t nBytes) noexcept;

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_BLOCKPOOL_H
