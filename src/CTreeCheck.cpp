// SPDX-License-Identifier: BSD-3-Clause
// The connection check: measurement points and input wiring of every node.
#include "CTree.h"

#include "CBlock.h"
#include "TreeStore.h"

#include <QCoreApplication>
#include <QObject>
#include <QVariant>

using namespace blockorder;

namespace {

const char* const kInputKeyUnset = QT_TRANSLATE_NOOP("QObject", " 输入测点未设置");
const char* const kOutputKeyUnset = QT_TRANSLATE_NOOP("QObject", " 输出测点未设置");
const char* const kInputsUnwired = QT_TRANSLATE_NOOP("QObject", " 未关联所有输入端口");

bool isOneOf(const QString& strType, QLatin1String first, QLatin1String second)
{
    // Most blocks are neither; their lengths rarely match, which is cheap to see.
    return (strType.size() == first.size() && strType == first)
        || (strType.size() == second.size() && strType == second);
}

bool isUnset(CBlock* pBlock, const char* pProperty)
{
    return pBlock->property(pProperty).toString().isEmpty();
}

} // namespace

bool CTree::CheckConnection(QSet<CBlock*>& setErrBlock)
{
    m_strErrMsg = QLatin1String("");
    bool bFailed = false;

    // The record holds each node's block and wired-input count in list order.
    const CTreeRecord& record = TreeStore::of(this).record();
    const std::vector<CBlock*>& vecBlock = record.nodeBlocks();
    const std::vector<int>& vecWired = record.wiredCounts();

    for (std::size_t nNode = 0; nNode < vecBlock.size(); ++nNode) {
        CBlock* pBlock = vecBlock[nNode];
        const auto fail = [&](const char* pMessage) {
            const QString strMessage = QObject::tr(pMessage);
            m_strErrMsg += pBlock->getCustomShowName();
            m_strErrMsg += strMessage;
            m_strErrMsg += QLatin1Char('^');
            setErrBlock.insert(pBlock);
            bFailed = true;
        };

        // A block gives the same type name on every call, so one call
        // serves both measurement-point checks.
        const QString strType = pBlock->getBlockType();
        if (isOneOf(strType, QLatin1String("input"), QLatin1String("inputf")) && isUnset(pBlock, "InputKeyId"))
            fail(kInputKeyUnset);
        else if (isOneOf(strType, QLatin1String("output"), QLatin1String("outputf")) && isUnset(pBlock, "OutputKeyId"))
            fail(kOutputKeyUnset);

        if (vecWired[nNode] != pBlock->getInPortSize())
            fail(kInputsUnwired);
    }

    if (bFailed)
        return false;
    return sortTree();
}
