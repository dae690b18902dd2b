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

// The check's entries follow from what the tool knows of each block, in
// node order (one node per block, in file order): its type, its measurement
// points, its port count and the inputs that its wires feed. Pairing each
// entry with its block from that, rather than by cutting the text at names,
// keeps a display name that looks like another block's entry from shifting
// the blame; the text must then agree with the prediction, piece by piece.
std::vector<SToolError> attributeErrors(const SToolDiagram& diagram, const std::vector<int>& vecWired,
                                        const std::vector<int>& vecFailed, const QString& strMessage)
{
    const auto isOneOf = [](const QString& strType, const char* pFirst, const char* pSecond) {
        return strType == QLatin1String(pFirst) || strType == QLatin1String(pSecond);
    };
    const auto isUnset = [](const SToolBlock& block, const char* pKey) {
        return block.mapProperties.value(QLatin1String(pKey)).toString().isEmpty();
    };
    std::vector<SToolError> vecError;
    std::vector<int> vecPredicted;
    QString strPredicted;
    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b) {
        const SToolBlock& block = diagram.vecBlock[b];
        std::vector<const char*> vecMessage;
        if (isOneOf(block.strType, "input", "inputf") && isUnset(block, "InputKeyId"))
            vecMessage.push_back(QT_TRANSLATE_NOOP("QObject", " 输入测点未设置"));
        else if (isOneOf(block.strType, "output", "outputf") && isUnset(block, "OutputKeyId"))
            vecMessage.push_back(QT_TRANSLATE_NOOP("QObject", " 输出测点未设置"));
        if (vecWired[b] != block.nInPorts)
            vecMessage.push_back(QT_TRANSLATE_NOOP("QObject", " 未关联所有输入端口"));
        for (const char* pMessage : vecMessage) {
            const QString strEntry = block.strName + QObject::tr(pMessage);
            vecError.push_back({int(b), strEntry});
            strPredicted += strEntry + QLatin1Char('^');
        }
        if (!vecMessage.empty())
            vecPredicted.push_back(int(b));
    }
    if (vecPredicted == vecFailed && strPredicted == strMessage && !vecError.empty())
        return vecError;
    // The level pass's message, or a text that the prediction does not
    // explain: shown as it is, naming no block.
    return {SToolError{-1, strMessage}};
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
        // Only what the check reads goes onto the block: setting a dynamic
        // property costs time in proportion to those already set.
        for (const char* pKey : {"InputKeyId", "OutputKeyId"}) {
            const auto it = source.mapProperties.constFind(QLatin1String(pKey));
            if (it != source.mapProperties.constEnd())
                pBlock->setProperty(pKey, it.value());
        }
        hashIndex.insert(pBlock.get(), int(vecBlock.size()));
        vecBlock.push_back(std::move(pBlock));
    }

    CTree* pTree = CTree::instance();
    pTree->Init();
    for (const auto& pBlock : vecBlock)
        pTree->AddNode(pBlock.get());
    std::vector<int> vecWired(diagram.vecBlock.size(), 0);
    for (const SToolWire& wire : diagram.vecWire)
        if (pTree->AddConnnection(vecBlock[std::size_t(wire.nTo)].get(), vecBlock[std::size_t(wire.nFrom)].get(),
                                  wire.nInPort, wire.nOutPort))
            ++vecWired[std::size_t(wire.nTo)];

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
        result.vecError = attributeErrors(diagram, vecWired, result.vecFailed, result.strMessage);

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
