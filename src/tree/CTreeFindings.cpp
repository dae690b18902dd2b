// SPDX-License-Identifier: BSD-3-Clause
// What the tree can say besides its error text: the last check's entries
// as data, the diagram's feedback loops and its roots.
#include "CTree.h"

#include "dataflow/DataflowLoops.h"
#include "record/TreeRecord.h"
#include "tree/TreeStore.h"
#include "walk/LoopReport.h"

using namespace blockorder;

QVector<SCheckFinding> CTree::getFindings() const
{
    return TreeStore::of(this).findings();
}

QVector<SFeedbackLoop> CTree::getFeedbackLoops() const
{
    CTreeState& state = TreeStore::of(this);
    state.settle();
    if (state.order() == CTreeState::EOrder::Dataflow)
        return describeDataflowLoops(state.record(), state.delays());
    return describeLoops(state.plan(), state.record(), state.delays(), state.walkLevelled());
}

QVector<CBlock*> CTree::getRootBlocks() const
{
    CTreeState& state = TreeStore::of(this);
    state.settle();
    const CTreeRecord& record = state.record();
    const std::vector<char>& vecFeeds = record.feeds();
    QVector<CBlock*> vecRoot;
    for (std::size_t b = 0; b < record.blocks().size(); ++b)
        if (!vecFeeds[b])
            vecRoot.append(record.blocks()[b]);
    return vecRoot;
}
