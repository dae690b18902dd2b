// SPDX-License-Identifier: BSD-3-Clause
// The connection check: measurement points and input wiring of every node.
#include "CTree.h"

#include "CBlock.h"
#include "tree/ConnectionCheck.h"
#include "tree/TreeStore.h"

#include <QCoreApplication>
#include <QObject>
#include <QVariant>

using namespace blockorder;

namespace {

const char* const kInputKeyUnset = QT_TRANSLATE_NOOP("QObject", " 输入测点未设置");
const char* const kOutputKeyUnset = QT_TRANSLATE_NOOP("QObject", " 输出测点未设置");
const char* const kInputsUnwired = QT_TRANSLATE_NOOP("QObject", " 未关联所有输入端口");

// Whether strType is first or second. Most blocks are neither: a length or
// a first letter that differs is seen inline, before the full comparison
// (limit, filter, switch and compare have the lengths of the names).
inline bool isOneOf(const QString& strType, QLatin1String first, QLatin1String second)
{
    const auto is = [&strType](QLatin1String name) {
        return strType.size() == name.size() && strType.constData()->unicode() == uchar(*name.data())
            && strType == name;
    };
    return is(first) || is(second);
}

bool isUnset(CBlock* pBlock, const char* pProperty)
{
    // A measurement point is usually held as text: read it where it lies.
    const QVariant value = pBlock->property(pProperty);
    if (value.userType() == QMetaType::QString)
        return static_cast<const QString*>(value.constData())->isEmpty();
    return value.toString().isEmpty();
}

} // namespace

bool CTree::CheckConnection(QSet<CBlock*>& setErrBlock)
{
    CTreeState& state = TreeStore::of(this);
    // Mended levels need no plan: the holes stay until they take too much room.
    if (!state.walkMended())
        state.settle();
    state.refillMendBudget();
    state.setOrder(CTreeState::EOrder::Walk);
    if (!checkBlocks(state, m_strErrMsg, setErrBlock))
        return false;
    // Room for the sequence's copy of the levels, before any is stored.
    state.walkLevels().reserve(state.record().blocks().size());
    const bool bOk = sortTree();
    if (bOk) {
        state.noteWalkLevelled();
        // The sequence is made from the levels as the walk left them.
        const std::vector<CBlock*>& vecBlock = state.record().blocks();
        const std::vector<int>& vecNodeCount = state.record().nodeCounts();
        std::vector<int>& vecLevel = state.walkLevels();
        vecLevel.resize(vecBlock.size()); // reserved: allocates nothing
        for (std::size_t b = 0; b < vecBlock.size(); ++b)
            vecLevel[b] = vecNodeCount[b] > 0 ? vecBlock[b]->getLevelInTree() : 0;
        state.noteOrdered();
    }
    return bOk;
}

bool blockorder::checkBlocks(CTreeState& state, QString& strErrMsg, QSet<CBlock*>& setErrBlock)
{
    strErrMsg = QLatin1String("");
    bool bFailed = false;

    // The record holds each node's block and wired-input count in list order.
    const CTreeRecord& record = state.record();
    QVector<SCheckFinding>& vecFinding = state.findings();
    vecFinding.clear();
    const std::vector<CBlock*>& vecBlock = record.nodeBlocks();
    const std::vector<int>& vecWired = record.wiredCounts();
    const bool bHoles = record.hasHoles(); // removed nodes are skipped

    for (std::size_t nNode = 0; nNode < vecBlock.size(); ++nNode) {
        if (bHoles && !record.nodeLive(int(nNode)))
            continue;
        CBlock* pBlock = vecBlock[nNode];
        const auto fail = [&](SCheckFinding::EKind eKind, const char* pMessage) {
            const QString strMessage = QObject::tr(pMessage);
            SCheckFinding finding;
            finding.eKind = eKind;
            finding.pBlock = pBlock;
            finding.strText = pBlock->getCustomShowName();
            finding.strText += strMessage;
            finding.strText += QLatin1Char('^');
            strErrMsg += finding.strText;
            vecFinding.append(std::move(finding));
            setErrBlock.insert(pBlock);
            bFailed = true;
        };

        // A block gives the same type name on every call, so one call
        // serves both measurement-point checks.
        const QString strType = pBlock->getBlockType();
        const auto* const pTypes = SCheckFinding::kCheckedTypes;
        if (isOneOf(strType, QLatin1String(pTypes[0]), QLatin1String(pTypes[1])) && isUnset(pBlock, "InputKeyId"))
            fail(SCheckFinding::InputPointUnset, kInputKeyUnset);
        else if (isOneOf(strType, QLatin1String(pTypes[2]), QLatin1String(pTypes[3])) && isUnset(pBlock, "OutputKeyId"))
            fail(SCheckFinding::OutputPointUnset, kOutputKeyUnset);

        const int nInPorts = pBlock->getInPortSize();
        if (vecWired[nNode] != nInPorts) {
            fail(SCheckFinding::InputsUnwired, kInputsUnwired);
            SCheckFinding& finding = vecFinding.last();
            finding.nInPorts = nInPorts;
            const STreeNode* pNode = record.node(int(nNode));
            finding.vecWiredPorts.reserve(int(pNode->mapInput.size()));
            for (const auto& entry : pNode->mapInput)
                finding.vecWiredPorts.append(entry.first);
        }
    }

    return !bFailed;
}
