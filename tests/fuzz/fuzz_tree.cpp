// SPDX-License-Identifier: BSD-3-Clause
// Decodes the input into host calls on a small pool of blocks, makes each
// call on the library and on the step-by-step reference, and aborts on the
// first difference in a result, error text, failing set or level. A levelled
// diagram is also levelled with a summary for every state that can have one.
#include "ReferenceTree.h"

#include "CBlock.h"
#include "CTree.h"
#include "LevelPass.h"
#include "RecordBuilder.h"

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

const int kBlocks = 6;
const std::size_t kMaxNodes = 14;
const char* const kTypes[] = {"gain", "input", "inputf", "output", "outputf", "Input", "", "sum"};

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
    if (pass.run(nMaxLevel) != CLevelPass::EResult::Ok || nMaxLevel != reference.maxLevel())
        return false;
    for (std::size_t b = 0; b < vecBlock.size(); ++b)
        if (vecBlock[b]->getLevelInTree() != reference.levels()[b])
            return false;
    return true;
}

} // namespace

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
    reference.setVisitBudget(200000);
    CTree::destoryInstance();
    CTree* pTree = CTree::instance();
    std::size_t nNodes = 0;

    while (input.more()) {
        const unsigned nOp = input.next() % 9;
        switch (nOp) {
        case 0:
            pTree->Init();
            reference.init();
            nNodes = 0;
            break;
        case 1: {
            const unsigned b = input.next() % kBlocks;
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
            const int nIn = int(input.next() % 6) - 1;
            const int nOut = int(input.next() % 3);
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
            const QVariant value = nWhat == 0 ? QVariant() : nWhat == 1 ? QVariant(QString()) : nWhat == 2 ? QVariant(0) : QVariant(QStringLiteral("K"));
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
            for (const int b : setRefErr)
                setExpected.insert(block(unsigned(b)));
            if (setErr != setExpected)
                mismatch("failing set");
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
            CTree other(copy);
            CTree& same = other;
            other = same; // assignment to itself changes nothing
            *pTree = other;
            break;
        }
        case 8:
            CTree::destoryInstance();
            pTree = CTree::instance();
            reference.reset();
            nNodes = 0;
            if (!pTree->getErrMsg().isEmpty())
                mismatch("new tree has an error text");
            break;
        }
    }
    CTree::destoryInstance();
    return 0;
}
