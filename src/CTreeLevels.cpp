// SPDX-License-Identifier: BSD-3-Clause
// The level pass's frame: root search, walks from the roots, inversion and
// the messages. The levels themselves are computed by CLevelPass.
#include "CTree.h"

#include "LevelPass.h"
#include "TreeStore.h"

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
    CTreeState& state = TreeStore::of(this);
    // The pass's one message, appended to the text and kept as a finding.
    const auto refuse = [&](SCheckFinding::EKind eKind, const char* pMessage) {
        SCheckFinding finding;
        finding.eKind = eKind;
        finding.strText = QLatin1String(pMessage);
        m_strErrMsg.append(finding.strText);
        state.findings().append(std::move(finding));
        return false;
    };
    CLevelPass pass(state.plan(), &state.buffers());
    m_nMaxLevel = 0;
    if (pass.rootCount() == 0) {
        pass.clear();
        return refuse(SCheckFinding::NoRoot, kNoRoot);
    }
    // The walk's path through an unchanged plan is the same each time, and
    // so is a refusal on its way: said again without walking.
    const auto refuseAs = [&](CLevelPass::EResult eResult) {
        return eResult == CLevelPass::EResult::OutOfRange ? refuse(SCheckFinding::LevelsOutOfRange, kOutOfRange)
                                                          : refuse(SCheckFinding::LevelsNotComputable, kTooLarge);
    };
    if (const int nKnown = state.knownRefusal()) {
        pass.clear();
        return refuseAs(CLevelPass::EResult(nKnown));
    }

    // The walk's path lives in the pass, so no branch lists are kept in
    // m_mapBranch; a branch number is only the walk's ordinal.
    const CTreeState::CRunning running(state, pass);
    int nBranch = 0;
    pass.forEachWalkedRoot([&](int nRoot) {
        STreeNode* pNode = state.record().node(nRoot);
        pass.expect(nRoot, pNode);
        calcTreeLevel(pNode, 0, nBranch++);
    });
    const CLevelPass::EResult eResult = pass.finish(m_nMaxLevel);
    if (eResult == CLevelPass::EResult::Ok)
        return true;
    state.noteRefusal(int(eResult));
    return refuseAs(eResult);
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
