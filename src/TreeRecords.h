#ifndef BLOCKORDER_TREERECORDS_H
#define BLOCKORDER_TREERECORDS_H

#include "TreeRecord.h"

class CTree;

/**
 * @short Where each tree's record lives.
 *
 * The tree's own data members are part of its exported layout, so the record
 * is kept beside it, keyed by the tree's address: a tree's constructors add
 * its record and its destructor removes it. The store is made on first use
 * and never destroyed, so that loading and unloading the library run no code.
 * A lock guards the store itself, so that trees used on different threads do
 * not share unguarded state; a record is used only by its own tree.
 */
namespace TreeRecords {

/** @short The record of @p pTree; an invalid one if it has none yet. May throw. */
CTreeRecord& of(const CTree* pTree);

/**
 * @short The record of @p pTree, read anew from @p listNode when it may not
 * match it. May throw, then the record is as it was.
 */
CTreeRecord& upToDate(const CTree* pTree, const std::list<STreeNode>& listNode);

/** @short Stores @p record as the record of @p pTree; may throw, then nothing changed. */
void put(const CTree* pTree, CTreeRecord record);

/** @short Exchanges the records of two trees that both have one. */
void swap(const CTree* pFirst, const CTree* pSecond);

/** @short Forgets the record of @p pTree. */
void erase(const CTree* pTree);

} // namespace TreeRecords

#endif // BLOCKORDER_TREERECORDS_H
