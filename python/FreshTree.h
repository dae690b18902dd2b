// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_FRESHTREE_H
#define BLOCKORDER_PYTHON_FRESHTREE_H

// Trees of the module's own: the singleton stays the C++ host's, so every
// order() call and every Tree works on a tree of its own, independent of
// the others (trees that share no block may be checked at once).

#include <CTree.h>

#include <memory>

namespace blockorder {
namespace python {

/** @short An empty tree with no error text and no findings. Call with the GIL held. */
std::unique_ptr<CTree> freshTree();

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_FRESHTREE_H
