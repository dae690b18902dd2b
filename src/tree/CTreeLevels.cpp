// SPDX-License-Identifier: BSD-3-Clause
// The level pass's frame: root search, walks from the roots, inversion and
// the messages. The levels themselves are computed by CLevelPass.
#include "CTree.h"

#include "CBlock.h"

#include "tree/TreeStore.h"
#include "walk/LevelPass.h"

#include <QCoreApplication>
#include <QObject>

using namespace blockorder;

namespace {
// The level pass's first message, appended as it stands; those that
// came later are translated as the check's messages are, in the same
// context, so that a host's language gives them too.
const char* const kNoRoot = "Can not find root node, can not create tree, please add Ref module";
const char* const kOutOfRange =
    QT_TRANSLATE_NOOP("QObject", "Levels exceed the supported range: too many parallel paths through a feedback loop");
const char* const kTooLarge =
    QT_TRANSLATE_NOOP("QObject", "Levels can not be computed: too many paths through feedback loops");
const char* const kOutOfMemory =
    QT_TRANSLATE_NOOP("QObject", "Levels can not be computed: the walk through feedback loops needs too much memory");
} // namespace

bool CTree::sortTree()
{
    CTreeState& state = TreeStore::of(this);
    // The pass's one message, appended to the text and kept as a finding.
    const auto refuse = [&](SCheckFinding::EKind eKind, const char* pMessage) {
        SCheckFinding finding;
        finding.eKind = eKind;
        finding.strText = eKind == SCheckFinding::NoRoot ? QString(QLatin1String(pMessage)) : QObject::tr(pMessage);
        m_strErrMsg.append(finding.strText);
        state.findings().append(std::move(finding));
        return false;
    };
    // Levels mended through the edits since the last pass.
    if (state.walkMended()) {
        state.storeWalkLevels(m_nMaxLevel);
        return true;
    }
    const SLevelPlan& plan = state.plan();
    m_nMaxLevel = 0;
    // Levels of an unchanged plan are the last pass's: stored again, not walked.
    int nKnownMax = 0;
    if (const std::vector<int>* pKnown = state.knownLevels(nKnownMax)) {
        Q_ASSERT(pKnown->size() == plan.vecBlock.size());
        for (std::size_t b = 0; b < plan.vecBlock.size(); ++b)
            plan.vecBlock[b]->setLevelInTree((*pKnown)[b]);
        m_nMaxLevel = nKnownMax;
        return true;
    }
    CLevelPass pass(plan, &state.buffers());
    if (pass.rootCount() == 0) {
        pass.clear();
        return refuse(SCheckFinding::NoRoot, kNoRoot);
    }
    // The walk's path through an unchanged plan is the same each time, and
    // so is a refusal on its way: said again without walking. Work and
    // memory are one finding's kind, each with its own text.
    const auto refuseAs = [&](ERefusal eRefusal) {
        Q_ASSERT(eRefusal == ERefusal::OutOfRange || overBudget(eRefusal));
        if (eRefusal == ERefusal::OutOfRange)
            return refuse(SCheckFinding::LevelsOutOfRange, kOutOfRange);
        return refuse(SCheckFinding::LevelsNotComputable, eRefusal == ERefusal::OutOfMemory ? kOutOfMemory : kTooLarge);
    };
    const ERefusal eKnown = state.knownRefusal();
    if (eKnown != ERefusal::None) {
        pass.clear();
        return refuseAs(eKnown);
    }

    // The pass walks from every root itself, so no branch lists are kept
    // in m_mapBranch and nothing comes back up into this class.
    state.roomForLevels(); // before any level is stored: a failed allocation leaves the blocks as they were
    const ERefusal eRefusal = pass.run(m_nMaxLevel);
    if (eRefusal == ERefusal::None) {
        state.noteLevels(m_nMaxLevel);
        return true;
    }
    state.noteRefusal(eRefusal);
    return refuseAs(eRefusal);
}

// Part of the exported interface only: CLevelPass::run() walks from each root.
void CTree::calcTreeLevel(STreeNode*, int, int) { }
