// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_DIAGRAM_H
#define BLOCKORDER_TESTS_DIAGRAM_H

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

/** @short One block as a test describes it. */
struct SBlockPlan
{
    QString strType;
    QString strName;
    int nInPorts = 0;
    QVariant varInputKey; // invalid: the property is not set at all
    QVariant varOutputKey;
};

/** @short One AddConnnection call. */
struct SWirePlan
{
    int nDst;
    int nSrc;
    int nInPort;
    int nOutPort;
};

/**
 * @short A diagram as a sequence of host calls: blocks, the AddNode calls
 * (block indices, a block may be added twice) and the wires, in call order.
 */
struct SDiagram
{
    std::vector<SBlockPlan> vecBlock;
    std::vector<int> vecAdd;
    std::vector<SWirePlan> vecWire;

    /** @short Adds a plain block and one AddNode call for it; returns its index. */
    int addBlock(const QString& strName, int nInPorts = 0, const QString& strType = QString());
    void wire(int nSrc, int nDst, int nInPort, int nOutPort = 0);
};

/**
 * @short @p diagram as a diagram file for the command-line host: blocks
 * "B0", "B1", ... named "block N", with their types, ports and points.
 */
QByteArray diagramFile(const SDiagram& diagram);

#endif // BLOCKORDER_TESTS_DIAGRAM_H
