// The level pass: root search, upstream walk and inversion.
#include "CTree.h"

#include "LevelPass.h"

namespace {
const char* const kNoRoot = "Can not find root node, can not create tree, please add Ref module";
} // namespace

bool CTree::sortTree()
{
    CLevelPass pass(m_listNode);
    m_nMaxLevel = 0;
    if (pass.rootCount() == 0) {
        pass.clear();
        m_strErrMsg.append(QLatin1String(kNoRoot));
        return false;
    }

    // The walk's path lives in marks on the pass's nodes, so no branch lists
    // are kept in m_mapBranch; a branch number is only the walk's ordinal.
    const CLevelPass::CScope scope(pass);
    int nBranch = 0;
    for (int i = 0; i < pass.rootCount(); ++i)
        if (!pass.isPlain(pass.root(i)))
            calcTreeLevel(pass.node(pass.root(i)), 0, nBranch++);
    m_nMaxLevel = pass.finish();
    return true;
}

void CTree::calcTreeLevel(STreeNode* pNode, int nLevel, int nBranch)
{
    Q_UNUSED(nBranch)
    CLevelPass* pPass = CLevelPass::current();
    if (pPass == nullptr)
        return;
    const int nNode = pPass->indexOf(pNode);
    if (nNode >= 0)
        pPass->walk(nNode, nLevel);
}
