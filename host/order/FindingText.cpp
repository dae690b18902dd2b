// SPDX-License-Identifier: BSD-3-Clause
// The check's findings in the host's own words (FindingText.h).
#include "order/FindingText.h"

#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QStringList>

#include <algorithm>

QString blockLabel(const SToolDiagram& diagram, int nBlock, bool bIsolate)
{
    const SToolBlock& block = diagram.vecBlock[std::size_t(nBlock)];
    const auto shown = [bIsolate](
                           const QString& strText) { return bIsolate ? isolated(strText) : writtenOut(strText); };
    if (block.strName.isEmpty() || block.strName == block.strId)
        return shown(block.strId);
    return CToolText::tr("%1 (%2)").arg(shown(block.strId), shown(block.strName));
}

QString findingLine(const SToolDiagram& diagram, const SToolError& error, bool bIsolate)
{
    if (error.nBlock < 0)
        return bIsolate ? isolated(error.strText) : error.strText;
    const QString strBlock = blockLabel(diagram, error.nBlock, bIsolate);
    switch (error.eKind) {
    case SCheckFinding::InputPointUnset:
        return CToolText::tr("%1: an input block needs its measurement point \"InputKeyId\"").arg(strBlock);
    case SCheckFinding::OutputPointUnset:
        return CToolText::tr("%1: an output block needs its measurement point \"OutputKeyId\"").arg(strBlock);
    case SCheckFinding::InputsUnwired: {
        QStringList listUnwired;
        for (int nPort = 0; nPort < error.nInPorts; ++nPort)
            if (!std::binary_search(error.vecWiredPorts.begin(), error.vecWiredPorts.end(), nPort))
                listUnwired << QString::number(nPort);
        const QString strPorts = QString::number(error.nInPorts);
        if (listUnwired.size() == 1)
            return CToolText::tr("%1: input %2 of %3 is not wired").arg(strBlock, listUnwired.first(), strPorts);
        if (!listUnwired.isEmpty())
            return CToolText::tr("%1: inputs %2 of %3 are not wired")
                .arg(strBlock, listUnwired.join(QStringLiteral(", ")), strPorts);
        return CToolText::tr("%1: %2 inputs are wired, but it has %3")
            .arg(strBlock, QString::number(error.vecWiredPorts.size()), strPorts);
    }
    default: break;
    }
    return bIsolate ? isolated(error.strText) : error.strText;
}
