// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_TOOLDIAGRAM_H
#define BLOCKORDER_TOOL_TOOLDIAGRAM_H

#include <QString>
#include <QVariantMap>

#include <vector>

/** @short A block of a diagram file. */
struct SToolBlock
{
    QString strId;
    QString strType;
    QString strName;
    int nInPorts = 0;
    QVariantMap mapProperties;
    std::vector<int> vecDelayedInput; // property "delayedInputs": input ports that do not feed through
};

/** @short A wire of a diagram file: output @c nOutPort of @c nFrom feeds input @c nInPort of @c nTo. */
struct SToolWire
{
    int nFrom = -1;
    int nOutPort = 0;
    int nTo = -1;
    int nInPort = 0;
};

/** @short A whole diagram file, blocks and wires in file order. */
struct SToolDiagram
{
    std::vector<SToolBlock> vecBlock;
    std::vector<SToolWire> vecWire;
};

#endif // BLOCKORDER_TOOL_TOOLDIAGRAM_H
