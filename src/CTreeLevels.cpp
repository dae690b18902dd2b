// SPDX-License-Identifier: BSD-3-Clause
// The level pass: root search, upstream walk and inversion.
#include "CTree.h"

#include "LevelPass.h"
#include "TreeStore.h"

#include <iterator>

using namespace blockorder;

namespace {
const char* const kNoRoot = "Can not find root node, can not create tree, please add Ref module";
const char* const kOutOfRange =
    "Levels exceed the supported range: too many parallel paths through a feedback loop";
const char* const kTooLarge =
    "Levels can not be computed: too many paths through feedback loops";
} // namespace

bool CTree::sortTree()
{
    CTreeRecord& record = TreeStore::of(this);
    CLevelPass pass(record.plan());
    m_nMaxLevel = 0;
    if (pass.rootCount() == 0) {
        pass.clear();
        m_strErrMsg.append(QLatin1String(kNoRoot));
        return false;
    }

    // The walk's path lives in the pass, so no branch lists are kept in
    // m_mapBranch; a branch number is only the walk's ordinal. Roots come in
    // list order, so one forward pass over the list finds the nodes of those
    // that the walk starts from.
    const CTreeRecord::CRunning running(record, pass);
    int nBranch = 0;
    auto itNode = m_listNode.begin();
    int nAt = 0;
    for (int i = 0; i < pass.rootCount(); ++i) {
        const int nRoot = pass.root(i);
        if (pass.isPlain(nRoot))
            continue;
        std::advance(itNode, nRoot - nAt);
        nAt = nRoot;
        pass.expect(nRoot, &*itNode);
        calcTreeLevel(&*itNode, 0, nBranch++);
    }
    switch (pass.finish(m_nMaxLevel)) {
    case CLevelPass::EResult::Ok:
        return true;
    case CLevelPass::EResult::OutOfRange:
        m_strErrMsg.append(QLatin1String(kOutOfRange));
        return false;
    case CLevelPass::EResult::TooLarge:
        m_strErrMsg.append(QLatin1String(kTooLarge));
        return false;
    }
    return false;
}

void CTree::calcTreeLevel(STreeNode* pNode, int nLevel, int nBranch)
{
    Q_UNUSED(nLevel)
    Q_UNUSED(nBranch)
    // Only a root, reached from level 0, starts a walk; the pass holds the rest.
    CLevelPass* pPass = TreeStore::of(this).running();
    if (pPass == nullptr)
        return;
    const int nNode = pPass->expected(pNode);
    if (nNode >= 0)
        pPass->walk(nNode);
}
