// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_NODELIST_H
#define BLOCKORDER_TESTS_NODELIST_H

// A tree's node list, which the exported class keeps private: explicit
// instantiation may name a private member, so that tests read the list a
// host lays out as it is.

#include "CTree.h"

#include <list>

std::list<STreeNode>& nodesOf(CTree& tree);

template <std::list<STreeNode> CTree::*pList> struct SNodeListOf
{
    friend std::list<STreeNode>& nodesOf(CTree& tree) { return tree.*pList; }
};
template struct SNodeListOf<&CTree::m_listNode>;

#endif // BLOCKORDER_TESTS_NODELIST_H
