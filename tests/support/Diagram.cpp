// SPDX-License-Identifier: BSD-3-Clause
#include "Diagram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Collects a diagram as plain data and writes it out as JSON. The index returned here names the
// block in vecAdd, in the wires and in the file, where index 2 becomes "B2".
int SDiagram::addBlock(const QString& strName, int nInPorts, const QString& strType)
{
    SBlockPlan block;
    block.strName = strName;
    // Only a null string means gain; an empty one that is not null stays, so a block can have an
    // empty type.
    block.strType = strType.isNull() ? QStringLiteral("gain") : strType;
    block.nInPorts = nInPorts;
    vecBlock.push_back(block);
    vecAdd.push_back(int(vecBlock.size()) - 1);
    return int(vecBlock.size()) - 1;
}

void SDiagram::wire(int nSrc, int nDst, int nInPort, int nOutPort)
{
    // Target before source, the reverse of the arguments. The target's nInPorts is left alone, so
    // the caller has to count its ports.
    vecWire.push_back({nDst, nSrc, nInPort, nOutPort});
}

// vecAdd is not read: a block added twice appears once, in index order.
QByteArray diagramFile(const SDiagram& diagram)
{
    QJsonArray blocks;
    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b) {
        const SBlockPlan& plan = diagram.vecBlock[b];
        QJsonObject block{{"id", QStringLiteral("B%1").arg(b)}, {"type", plan.strType},
            {"name", QStringLiteral("block %1").arg(b)}, {"inPorts", plan.nInPorts}};
        if (plan.varInputKey.isValid())
            block.insert("properties", QJsonObject{{"InputKeyId", plan.varInputKey.toString()}});
        if (plan.varOutputKey.isValid())
            block.insert("properties", QJsonObject{{"OutputKeyId", plan.varOutputKey.toString()}});
        blocks.append(block);
    }
    QJsonArray wires;
    for (const SWirePlan& wire : diagram.vecWire)
        wires.append(QJsonObject{{"from", QStringLiteral("B%1").arg(wire.nSrc)}, {"outPort", wire.nOutPort},
            {"to", QStringLiteral("B%1").arg(wire.nDst)}, {"inPort", wire.nInPort}});
    return QJsonDocument(QJsonObject{{"blocks", blocks}, {"wires", wires}}).toJson(QJsonDocument::Compact);
}
