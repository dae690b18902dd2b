// SPDX-License-Identifier: BSD-3-Clause
#include "Diagram.h"

int SDiagram::addBlock(const QString& strName, int nInPorts, const QString& strType)
{
    SBlockPlan block;
    block.strName = strName;
    block.strType = strType.isNull() ? QStringLiteral("gain") : strType;
    block.nInPorts = nInPorts;
    vecBlock.push_back(block);
    vecAdd.push_back(int(vecBlock.size()) - 1);
    return int(vecBlock.size()) - 1;
}

void SDiagram::wire(int nSrc, int nDst, int nInPort, int nOutPort)
{
    vecWire.push_back({nDst, nSrc, nInPort, nOutPort});
}
