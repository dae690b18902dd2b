// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_RECORDBUILDER_H
#define BLOCKORDER_TESTS_RECORDBUILDER_H

#include "Diagram.h"

#include "CTree.h"
#include "record/TreeRecord.h"

#include <iterator>
#include <list>
#include <map>

// For the tests of the internals, which make records without a tree.

/**
 * @short The nodes and the record of @p diagram, as AddNode and AddConnnection
 * make them, with the tie-break written out as the list walk from the first
 * node, independently of CTreeRecord::resolve().
 * @param block the block object standing for a diagram's block number.
 */
template <typename FBlock>
void buildRecord(const SDiagram& diagram, FBlock block, std::list<STreeNode>& listNode, blockorder::CTreeRecord& record)
{
    for (const int nBlock : diagram.vecAdd) {
        record.reserveNode(block(nBlock));
        STreeNode node;
        node.pBlock = block(nBlock);
        listNode.push_back(node);
        record.addNode(node.pBlock, std::prev(listNode.end()));
    }
    for (const SWirePlan& wire : diagram.vecWire) {
        STreeNode* pDst = nullptr;
        STreeNode* pSrc = nullptr;
        int nDst = -1;
        int nSrc = -1;
        int nAt = 0;
        for (STreeNode& node : listNode) {
            if (node.pBlock == block(wire.nDst)) {
                pDst = &node;
                nDst = nAt;
            }
            if (node.pBlock == block(wire.nSrc)) {
                pSrc = &node;
                nSrc = nAt;
            }
            if (pDst != nullptr && pSrc != nullptr)
                break;
            ++nAt;
        }
        if (pDst == nullptr || pSrc == nullptr)
            continue;
        record.reserveWire();
        if (pDst->mapInput.emplace(wire.nInPort, std::make_pair(wire.nOutPort, pSrc)).second)
            record.addWire(nDst, wire.nInPort, wire.nOutPort, nSrc);
    }
}

/**
 * @short A record read back from a finished node list, port by port: what a
 * kept record must equal, whatever order the calls came in.
 */
inline blockorder::CTreeRecord recordFrom(std::list<STreeNode>& listNode)
{
    blockorder::CTreeRecord record;
    std::map<const STreeNode*, int> mapNumber;
    for (auto it = listNode.begin(); it != listNode.end(); ++it) {
        mapNumber.emplace(&*it, int(mapNumber.size()));
        record.reserveNode(it->pBlock);
        record.addNode(it->pBlock, it);
    }
    int nNode = 0;
    for (const STreeNode& node : listNode) {
        for (const auto& entry : node.mapInput) {
            record.reserveWire();
            record.addWire(nNode, entry.first, entry.second.first, mapNumber.at(entry.second.second));
        }
        ++nNode;
    }
    return record;
}

#endif // BLOCKORDER_TESTS_RECORDBUILDER_H
