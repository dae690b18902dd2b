// SPDX-License-Identifier: BSD-3-Clause
// Decodes the input into host calls on a small pool of blocks, makes each
// call on the library and on the step-by-step reference, and aborts on the
// first difference in a result, error text, failing set or level. A levelled
// diagram is also levelled with a summary for every state that can have one.
// The dataflow check is compared with the plain dataflow model on the
// reference's nodes, under the inputs named as delayed so far.
#include "ReferenceFlow.h"
#include "ReferenceTree.h"

#include "CBlock.h"
#include "CTree.h"
#include "RecordBuilder.h"
#include "walk/LevelPass.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// A small pool makes calls hit the same block often. kMaxNodes limits the AddNode calls between
// two resets, not the blocks: one block may take several of the 14 nodes.
const int kBlocks = 6;
const std::size_t kMaxNodes = 14;
// Point types mixed with near misses: "Input" differs from "input" in case alone, and one type is
// empty, so both sides have to agree on which strings count.
const char* const kTypes[] = {"gain", "input", "inputf", "output", "outputf", "Input", "", "sum"};

// Hands the input out byte by byte. Once it is used up next() gives 0, so a call cut short still
// gets its operands, and the main loop ends at its next test of more().
struct SReader
{
    const std::uint8_t* pData;
    std::size_t nSize;
    bool more() const { return nSize > 0; }
    unsigned next()
    {
        if (nSize == 0)
            return 0;
        --nSize;
        return *pData++;
    }
};

// Aborts, which the fuzzer records as a crash together with the input; the text on stderr tells
// which comparison differed.
[[noreturn]] void mismatch(const char* pWhat)
{
    std::fprintf(stderr, "mismatch: %s\n", pWhat);
    std::abort();
}

// The reference's diagram through the level pass alone, every state that can
// have a summary applied through it; true when the levels equal the reference's.
bool summariesAgree(const CReferenceTree& reference, const std::vector<std::unique_ptr<CBlock>>& vecBlock)
{
    using namespace blockorder;
    // The reference's nodes as a tree's node list, read back into a record.
    std::list<STreeNode> listNode;
    std::map<const CReferenceTree::SNode*, STreeNode*> mapNode;
    for (const CReferenceTree::SNode& node : reference.nodes()) {
        listNode.emplace_back();
        listNode.back().pBlock = vecBlock[std::size_t(node.nBlock)].get();
        mapNode.emplace(&node, &listNode.back());
    }
    auto itNode = listNode.begin();
    for (const CReferenceTree::SNode& node : reference.nodes()) {
        for (const auto& entry : node.mapInput)
            itNode->mapInput.emplace(entry.first, std::make_pair(entry.second.first, mapNode.at(entry.second.second)));
        ++itNode;
    }
    const CTreeRecord record = recordFrom(listNode);
    const SLevelPlan plan(record, CWalkGraph::ESummaries::Everywhere);
    CLevelPass pass(plan);
    int nMaxLevel = 0;
    if (pass.run(nMaxLevel) != ERefusal::None || nMaxLevel != reference.maxLevel())
        return false;
    for (std::size_t b = 0; b < vecBlock.size(); ++b)
        if (vecBlock[b]->getLevelInTree() != reference.levels()[b])
            return false;
    return true;
}

// The dataflow model of the reference's nodes: blocks by first node, the
// wires its input maps hold.
CReferenceFlow flowOf(const CReferenceTree& reference, const SFlowDelays& delays)
{
    // INT_MAX stays in place for a block that has no node.
    std::vector<int> vecRank(kBlocks, INT_MAX);
    std::vector<SWirePlan> vecWire;
    int nAt = 0;
    for (const CReferenceTree::SNode& node : reference.nodes()) {
        // nAt counts nodes, and the minimum keeps a block's first one: nodes of the blocks 2, 0, 2
        // give block 2 rank 0 and block 0 rank 1, and the third node changes nothing.
        vecRank[std::size_t(node.nBlock)] = std::min(vecRank[std::size_t(node.nBlock)], nAt++);
        // Taken from the input maps and not from the calls made, so a wire counts only if the
        // reference holds it. The map's key is the input port; the value holds the output port and
        // the source node.
        for (const auto& entry : node.mapInput)
            vecWire.push_back({node.nBlock, entry.second.second->nBlock, entry.first, entry.second.first});
    }
    return CReferenceFlow(vecRank, vecWire, delays);
}

} // namespace

// Each round of the loop reads one operation byte and then its operands. pTree, reference, vecPlan
// and delays describe the same state and have to change together in each case, or a later
// comparison fails for no reason in the library. The blocks live for the whole input: a reset of
// the tree leaves their types, ports and points as they were.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    SReader input{pData, nSize};
    std::vector<SBlockPlan> vecPlan(kBlocks);
    std::vector<std::unique_ptr<CBlock>> vecBlock;
    for (int b = 0; b < kBlocks; ++b) {
        vecPlan[std::size_t(b)].strName = QStringLiteral("b%1").arg(b);
        vecPlan[std::size_t(b)].strType = QStringLiteral("gain");
        vecBlock.push_back(std::make_unique<CBlock>());
        vecBlock.back()->setCustomShowName(vecPlan[std::size_t(b)].strName);
        vecBlock.back()->setBlockType(vecPlan[std::size_t(b)].strType);
    }
    const auto block = [&](unsigned n) { return vecBlock[n % kBlocks].get(); };

    CReferenceTree reference(kBlocks);
    // Caps the work of one reference check; an input that goes over it is given up without a
    // verdict.
    reference.setVisitBudget(200000);
    // The early return in the check below leaves the singleton with nodes whose blocks are then
    // freed, so each input begins with a new instance.
    CTree::destoryInstance();
    CTree* pTree = CTree::instance();
    std::size_t nNodes = 0;
    SFlowDelays delays;
    // Asks the reference, so that the tree's answer about a block is held against an independent
    // one.
    const auto hasNode = [&](int b) {
        for (const CReferenceTree::SNode& node : reference.nodes())
            if (node.nBlock == b)
                return true;
        return false;
    };

    while (input.more()) {
        // The remainders 0 to 10 each have a case below.
        const unsigned nOp = input.next() % 11;
        switch (nOp) {
        case 0:
            pTree->Init();
            reference.init();
            nNodes = 0;
            // The delayed inputs named so far end with Init, so the model's record of them is
            // cleared in the same step.
            delays = SFlowDelays();
            break;
        case 1: {
            const unsigned b = input.next() % kBlocks;
            // The operand has been read by now, so the bytes after it keep their meaning whether
            // or not the node is added.
            if (nNodes >= kMaxNodes)
                break;
            if (!pTree->AddNode(block(b)))
                mismatch("AddNode");
            reference.addNode(int(b));
            ++nNodes;
            break;
        }
        case 2: {
            const unsigned nDst = input.next() % kBlocks;
            const unsigned nSrc = input.next() % kBlocks;
            // Input ports run from -1 to 4: a byte of 0 gives -1 and a byte of 5 gives 4, so calls
            // with a negative port are compared as well.
            const int nIn = int(input.next() % 6) - 1;
            const int nOut = int(input.next() % 3);
            // Nothing asks first whether the blocks have nodes, so both sides must also agree on
            // wires to or from a block that was not added.
            if (pTree->AddConnnection(block(nDst), block(nSrc), nIn, nOut)
                != reference.addConnection(int(nDst), int(nSrc), nIn, nOut))
                mismatch("AddConnnection");
            break;
        }
        case 3: {
            const unsigned b = input.next() % kBlocks;
            const QString strType = QString::fromLatin1(kTypes[input.next() % 8]);
            vecPlan[b].strType = strType;
            block(b)->setBlockType(strType);
            break;
        }
        case 4: {
            const unsigned b = input.next() % kBlocks;
            const unsigned nWhat = input.next() % 4;
            // An invalid value, a null string, the number 0 and a plain text: both sides have to
            // draw the line between a set and an unset point at the same place.
            const QVariant value = nWhat == 0 ? QVariant()
                : nWhat == 1                  ? QVariant(QString())
                : nWhat == 2                  ? QVariant(0)
                                              : QVariant(QStringLiteral("K"));
            vecPlan[b].varInputKey = vecPlan[b].varOutputKey = value;
            block(b)->setProperty("InputKeyId", value);
            block(b)->setProperty("OutputKeyId", value);
            break;
        }
        case 5: {
            const unsigned b = input.next() % kBlocks;
            const int nPorts = int(input.next() % 5);
            vecPlan[b].nInPorts = nPorts;
            block(b)->setInPortSize(nPorts);
            break;
        }
        case 6: {
            QSet<CBlock*> setErr;
            std::set<int> setRefErr;
            const bool bOk = pTree->CheckConnection(setErr);
            const bool bRefOk = reference.check(vecPlan, setRefErr);
            if (reference.budgetExceeded())
                return 0; // the reference cannot say; stop here
            if (bOk != bRefOk)
                mismatch("CheckConnection result");
            if (pTree->getErrMsg() != reference.errMsg())
                mismatch("error text");
            QSet<CBlock*> setExpected;
            // The reference names blocks by index; as pointers the two sets compare directly.
            for (const int b : setRefErr)
                setExpected.insert(block(unsigned(b)));
            if (setErr != setExpected)
                mismatch("failing set");
            // Compared after a failed check too, so a refused diagram has to leave the same levels
            // on both sides.
            for (int b = 0; b < kBlocks; ++b)
                if (block(unsigned(b))->getLevelInTree() != reference.levels()[std::size_t(b)])
                    mismatch("level");
            if (bRefOk && !summariesAgree(reference, vecBlock))
                mismatch("level through summaries");
            break;
        }
        case 7: {
            // Through a copy and back: the tree must come out the same.
            const CTree copy(*pTree);
            // The copies are gone at the end of this case while pTree is used further, so later
            // checks run on what the assignment left in it.
            CTree other(copy);
            CTree& same = other;
            other = same; // assignment to itself changes nothing
            *pTree = other;
            break;
        }
        case 9: {
            const int b = int(input.next() % kBlocks);
            // 0 names all inputs of the block, 1 to 3 name the ports 0 to 2.
            const int nWhich = int(input.next() % 4);
            const bool bNamed = nWhich == 0 ? pTree->SetDelayedInputs(block(unsigned(b)))
                                            : pTree->SetDelayedInput(block(unsigned(b)), nWhich - 1);
            // Naming has to succeed exactly when the block has a node, whether or not the port is
            // wired. Only a successful call enters the model's record.
            if (bNamed != hasNode(b))
                mismatch("naming a delayed input");
            if (bNamed && nWhich == 0)
                delays.setBlock.insert(b);
            else if (bNamed)
                delays.setPort.insert({b, nWhich - 1});
            break;
        }
        case 10: {
            // The blocks hold the reference walk's levels again afterwards,
            // as later walk checks that fail before levelling expect.
            const auto restore = [&] {
                for (int b = 0; b < kBlocks; ++b)
                    block(unsigned(b))->setLevelInTree(reference.levels()[std::size_t(b)]);
            };
            // The checks on the blocks are CheckConnection's: a copy says what they give.
            CTree copy(*pTree);
            // The copy points to the same blocks, and its check writes levels into them, so it has
            // to run before the marks below are set.
            QSet<CBlock*> setWalk;
            copy.CheckConnection(setWalk);
            bool bBlocksFailed = false;
            // Only findings that name a block decide here. For one without a block the dataflow
            // check gives its own verdict.
            for (const SCheckFinding& finding : copy.getFindings())
                bBlocksFailed = bBlocksFailed || finding.pBlock != nullptr;
            // A mark for a level that was not written: after failed block checks each block must
            // still hold it, otherwise just the blocks without a node.
            for (int b = 0; b < kBlocks; ++b)
                block(unsigned(b))->setLevelInTree(-7);
            QSet<CBlock*> setErr;
            const bool bOk = pTree->CheckDataflow(setErr);
            if (bBlocksFailed) {
                if (bOk || pTree->getErrMsg() != copy.getErrMsg() || setErr != setWalk)
                    mismatch("dataflow: the checks on the blocks");
                for (int b = 0; b < kBlocks; ++b)
                    if (block(unsigned(b))->getLevelInTree() != -7)
                        mismatch("dataflow: a level after failed checks");
                restore();
                break;
            }
            const CReferenceFlow flow = flowOf(reference, delays);
            const std::vector<std::vector<int>> vecGroup = flow.algebraicGroups();
            // The check has to fail exactly when the model finds at least one algebraic group.
            if (bOk != vecGroup.empty())
                mismatch("dataflow result");
            const std::vector<int> vecLevel = flow.levels();
            QString strText;
            QSet<CBlock*> setExpected;
            // One entry per group, its names in the model's order, so the order of groups and of
            // blocks within a group is compared too. The groups {b0, b2} and {b1, b4} give two
            // entries that begin "b0, b2" and "b1, b4".
            for (const std::vector<int>& group : vecGroup) {
                QStringList listName;
                for (const int b : group) {
                    listName << vecPlan[std::size_t(b)].strName;
                    setExpected.insert(block(unsigned(b)));
                }
                strText += listName.join(QStringLiteral(", ")) + QStringLiteral(" 构成代数环，无法排序^");
            }
            if (pTree->getErrMsg() != strText)
                mismatch("dataflow error text");
            if (setErr != setExpected)
                mismatch("dataflow failing set");
            for (int b = 0; b < kBlocks; ++b) {
                // Untouched without a node, the model's level when there is an order, and 0 for an
                // added block when an algebraic loop prevents one.
                const int nExpected = !flow.added(b) ? -7 : bOk ? vecLevel[std::size_t(b)] : 0;
                if (block(unsigned(b))->getLevelInTree() != nExpected)
                    mismatch("dataflow level");
            }
            // Only the number of loops is compared, not the blocks in them.
            if (pTree->getFeedbackLoops().size() != int(flow.loopGroups().size()))
                mismatch("dataflow loops");
            restore();
            break;
        }
        case 8:
            CTree::destoryInstance();
            // The old pointer dangles once the instance is destroyed, so it has to be fetched
            // again before the next call.
            pTree = CTree::instance();
            reference.reset();
            nNodes = 0;
            delays = SFlowDelays();
            if (!pTree->getErrMsg().isEmpty())
                mismatch("new tree has an error text");
            break;
        }
    }
    // The tree goes before the blocks its nodes point to, which are freed when vecBlock goes out
    // of scope.
    CTree::destoryInstance();
    return 0;
}
