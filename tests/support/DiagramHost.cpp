// SPDX-License-Identifier: BSD-3-Clause
#include "DiagramHost.h"

#include "ReferenceTree.h"

#include "CBlock.h"
#include "CTree.h"

#include <QSet>

// Runs one diagram through the library or through the reference and brings both results into the
// same shape, so that a test can compare them with ==. The library route fills a CDiagramHost's
// blocks, builds the tree and checks it; pointers are turned into block indices on the way out, as
// the reference knows nothing else.
bool SOutcomeFinding::operator==(const SOutcomeFinding& other) const
{
    return nKind == other.nKind && nBlock == other.nBlock && strText == other.strText && nInPorts == other.nInPorts
        && vecPort == other.vecPort;
}

// All six fields count, the order of the findings included.
bool SOutcome::operator==(const SOutcome& other) const
{
    return vecWired == other.vecWired && bOk == other.bOk && strErrMsg == other.strErrMsg && setErr == other.setErr
        && vecLevel == other.vecLevel && vecFinding == other.vecFinding;
}

void setUpBlock(CBlock& block, const SBlockPlan& plan)
{
    block.setBlockType(plan.strType);
    block.setCustomShowName(plan.strName);
    block.setInPortSize(plan.nInPorts);
    if (plan.varInputKey.isValid())
        block.setProperty("InputKeyId", plan.varInputKey);
    if (plan.varOutputKey.isValid())
        block.setProperty("OutputKeyId", plan.varOutputKey);
}

CDiagramHost::CDiagramHost(const SDiagram& diagram)
    : m_diagram(diagram)
{
    for (const SBlockPlan& plan : diagram.vecBlock) {
        auto pBlock = std::make_unique<CBlock>();
        setUpBlock(*pBlock, plan);
        m_vecBlock.push_back(std::move(pBlock));
    }
}

// Defined here because unique_ptr needs the complete CBlock to delete it, and the header only
// declares the class.
CDiagramHost::~CDiagramHost() = default;

// A linear search by address; a pointer that is not one of this host's blocks, null included,
// gives -1.
int CDiagramHost::indexOf(const CBlock* pBlock) const
{
    for (std::size_t i = 0; i < m_vecBlock.size(); ++i)
        if (m_vecBlock[i].get() == pBlock)
            return int(i);
    return -1;
}

// Init drops what an earlier diagram left, and the nodes go in before the wires that join them. A
// refused wire does not stop the build; it leaves false at its place in the result.
std::vector<bool> CDiagramHost::build(CTree& tree) const
{
    tree.Init();
    for (const int nBlock : m_diagram.vecAdd)
        tree.AddNode(block(nBlock));
    std::vector<bool> vecWired;
    for (const SWirePlan& wire : m_diagram.vecWire)
        vecWired.push_back(tree.AddConnnection(block(wire.nDst), block(wire.nSrc), wire.nInPort, wire.nOutPort));
    return vecWired;
}

SOutcome CDiagramHost::check(CTree& tree) const
{
    SOutcome outcome;
    QSet<CBlock*> setErr;
    outcome.bOk = tree.CheckConnection(setErr);
    outcome.strErrMsg = tree.getErrMsg();
    // The hash set has no fixed order; the indices go into a sorted set, so equal results compare
    // equal.
    for (CBlock* pBlock : setErr)
        outcome.setErr.insert(indexOf(pBlock));
    for (const auto& pBlock : m_vecBlock)
        outcome.vecLevel.push_back(pBlock->getLevelInTree());
    for (const SCheckFinding& finding : tree.getFindings()) {
        SOutcomeFinding entry;
        entry.nKind = int(finding.eKind);
        entry.nBlock = finding.pBlock == nullptr ? -1 : indexOf(finding.pBlock);
        entry.strText = finding.strText;
        entry.nInPorts = finding.nInPorts;
        entry.vecPort.assign(finding.vecWiredPorts.begin(), finding.vecWiredPorts.end());
        outcome.vecFinding.push_back(entry);
    }
    return outcome;
}

SOutcome runLibrary(const SDiagram& diagram)
{
    const CDiagramHost host(diagram);
    CTree& tree = *CTree::instance();
    const std::vector<bool> vecWired = host.build(tree);
    SOutcome outcome = host.check(tree);
    outcome.vecWired = vecWired;
    // The singleton outlives the host, whose blocks are freed on return, so its nodes are cleared
    // first.
    tree.Init();
    return outcome;
}

SOutcome runReference(const SDiagram& diagram, long long nBudget, bool* pFinished)
{
    CReferenceTree tree(diagram.vecBlock.size());
    tree.setVisitBudget(nBudget);
    SOutcome outcome;
    outcome.vecWired = tree.build(diagram);
    outcome.bOk = tree.check(diagram.vecBlock, outcome.setErr);
    outcome.strErrMsg = tree.errMsg();
    outcome.vecLevel = tree.levels();
    outcome.vecFinding = tree.findings();
    // When the walk went over the budget the outcome is not a full answer, and this flag is the
    // only sign of it.
    if (pFinished != nullptr)
        *pFinished = !tree.budgetExceeded();
    return outcome;
}
