// SPDX-License-Identifier: BSD-3-Clause
#include "OrderResult.h"

#include "FeedbackLoops.h"

#include <CBlock.h>
#include <CTree.h>

#include <QHash>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// The check's entries are "<display name><message>^" in node order, so they
// are matched block by block; a "^" inside a name cannot mislead that.
std::vector<SToolError> splitErrors(const SToolDiagram& diagram, const std::vector<int>& vecFailed,
                                    const QString& strMessage)
{
    const QString listMessage[] = {
        QObject::tr(" 输入测点未设置"),
        QObject::tr(" 输出测点未设置"),
        QObject::tr(" 未关联所有输入端口"),
    };
    std::vector<SToolError> vecError;
    int nPos = 0;
    for (const int nBlock : vecFailed) {
        const QString& strName = diagram.vecBlock[std::size_t(nBlock)].strName;
        for (const QString& strText : listMessage) {
            const QString strEntry = strName + strText;
            if (strMessage.midRef(nPos).startsWith(strEntry + QLatin1Char('^'))) {
                vecError.push_back({nBlock, strEntry});
                nPos += strEntry.size() + 1;
            }
        }
    }
    // Whatever is left (the level pass's message) names no block.
    const QString strRest = strMessage.mid(nPos);
    for (const QString& strText : strRest.split(QLatin1Char('^'), Qt::SkipEmptyParts))
        vecError.push_back({-1, strText});
    return vecError;
}

} // namespace

std::vector<int> SOrderResult::order() const
{
    std::vector<int> vecOrder(vecLevel.size());
    for (std::size_t i = 0; i < vecOrder.size(); ++i)
        vecOrder[i] = int(i);
    std::stable_sort(vecOrder.begin(), vecOrder.end(),
        [this](int a, int b) { return vecLevel[std::size_t(a)] < vecLevel[std::size_t(b)]; });
    return vecOrder;
}

SOrderResult orderDiagram(const SToolDiagram& diagram)
{
    std::vector<std::unique_ptr<CBlock>> vecBlock;
    QHash<CBlock*, int> hashIndex;
    for (const SToolBlock& source : diagram.vecBlock) {
        auto pBlock = std::make_unique<CBlock>();
        pBlock->setBlockType(source.strType);
        pBlock->setCustomShowName(source.strName);
        pBlock->setInPortSize(source.nInPorts);
        for (auto it = source.mapProperties.begin(); it != source.mapProperties.end(); ++it)
            pBlock->setProperty(it.key().toUtf8().constData(), it.value());
        hashIndex.insert(pBlock.get(), int(vecBlock.size()));
        vecBlock.push_back(std::move(pBlock));
    }

    CTree* pTree = CTree::instance();
    pTree->Init();
    for (const auto& pBlock : vecBlock)
        pTree->AddNode(pBlock.get());
    for (const SToolWire& wire : diagram.vecWire)
        pTree->AddConnnection(vecBlock[std::size_t(wire.nTo)].get(), vecBlock[std::size_t(wire.nFrom)].get(),
                              wire.nInPort, wire.nOutPort);

    SOrderResult result;
    QSet<CBlock*> setErr;
    result.bOk = pTree->CheckConnection(setErr);
    result.strMessage = pTree->getErrMsg();
    pTree->Init(); // the blocks die with this call

    for (const CBlock* pBlock : setErr)
        result.vecFailed.push_back(hashIndex.value(const_cast<CBlock*>(pBlock)));
    std::sort(result.vecFailed.begin(), result.vecFailed.end());
    for (const auto& pBlock : vecBlock)
        result.vecLevel.push_back(pBlock->getLevelInTree());
    if (!result.bOk)
        result.vecError = splitErrors(diagram, result.vecFailed, result.strMessage);

    const CFeedbackLoops loops(diagram);
    result.vecLoop = loops.loops();
    result.vecLoopOf = loops.loopOf();
    for (const SToolWire& wire : diagram.vecWire) {
        const int nLoop = result.vecLoopOf[std::size_t(wire.nFrom)];
        bool bClosing = nLoop >= 0 && nLoop == result.vecLoopOf[std::size_t(wire.nTo)];
        // Within a loop, the wire that runs against the execution order closes it.
        if (bClosing && result.bOk)
            bClosing = result.vecLevel[std::size_t(wire.nFrom)] >= result.vecLevel[std::size_t(wire.nTo)];
        else if (bClosing)
            bClosing = loops.isBackWire(wire);
        result.vecClosing.push_back(bClosing);
    }
    return result;
}
