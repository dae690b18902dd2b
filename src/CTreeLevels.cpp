// The level pass: root search, upstream walk and inversion.
#include "CTree.h"

#include "LevelPass.h"
#include "TreeRecords.h"

#include <iterator>

namespace {
const char* const kNoRoot = "Can not find root node, can not create tree, please add Ref module";
} // namespace

bool CTree::sortTree()
{
    CTreeRecord& record = TreeRecords::upToDate(this, m_listNode);
    CLevelPass pass(record.plan());
    m_nMaxLevel = 0;
    if (pass.rootCount() == 0) {
        pass.clear();
        m_strErrMsg.append(QLatin1String(kNoRoot));
        return false;
    }

    // The walk's path lives in marks on the pass's nodes, so no branch lists
    // are kept in m_mapBranch; a branch number is only the walk's ordinal.
    // Roots come in list order, so one forward pass over the list finds the
    // nodes of those that the walk starts from.
    const CLevelPass::CScope scope(pass);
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
    m_nMaxLevel = pass.finish();
    return true;
}

void CTree::calcTreeLevel(STreeNode* pNode, int nLevel, int nBranch)
{
    Q_UNUSED(nBranch)
    CLevelPass* pPass = CLevelPass::current();
    if (pPass == nullptr)
        return;
    const int nNode = pPass->expected(pNode);
    if (nNode >= 0)
        pPass->walk(nNode, nLevel);
}
