// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TREESTORE_H
#define BLOCKORDER_TREESTORE_H

// Each tree's state beyond its members (CTreeState): CTree's four data
// members are its exported layout, so nothing can be added to them, and the
// rest lives here, keyed by the tree's address. A tree's constructors put
// its state as their last step and its destructor erases it, so every tree
// has exactly one state from construction to destruction. The store is made on first use and never
// destroyed, so that loading and unloading the library run no code. Its lock
// guards the table itself, so that trees used on different threads at once
// do not race on it; a state is only ever used by its own tree's thread.

#include "tree/TreeState.h"

class CTree;

namespace blockorder {
namespace TreeStore {

/** @short The state of @p pTree, which has one from its construction on. */
CTreeState& of(const CTree* pTree);

/** @short Stores a copy of @p state as the state of @p pTree; may throw, then nothing changed. */
void put(const CTree* pTree, const CTreeState& state);

/** @short Exchanges the states of two trees. */
void swap(const CTree* pFirst, const CTree* pSecond);

/** @short Forgets the state of @p pTree. */
void erase(const CTree* pTree);

} // namespace TreeStore
} // namespace blockorder

#endif // BLOCKORDER_TREESTORE_H
