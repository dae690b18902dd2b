// SPDX-License-Identifier: BSD-3-Clause
// What the tree can say besides its error text: the last check's entries
// as data, and the diagram's feedback loops.
#include "CTree.h"

#include "dataflow/DataflowLoops.h"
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
