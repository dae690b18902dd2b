// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_RAWDIAGRAM_H
#define BLOCKORDER_TOOL_RAWDIAGRAM_H

// What the diagram reader's parser keeps of the one block or wire it is
// reading, before the reader checks it; used only inside DiagramReader.cpp.

#include <QString>

#include <string>
#include <utility>
#include <vector>

/** @short JSON value types, as the messages name them. */
enum class EJson { Missing, Null, Bool, Number, String, Array, Object };

/** @short One field's value: its type, and its text (UTF-8, as the parser decoded it) or number. */
struct SRawField
{
    EJson eType = EJson::Missing;
    std::string strRaw;
    double dNumber = 0;
};
struct SRawBlock
{
    EJson eType = EJson::Missing;
    SRawField id, type, name, inPorts;
    EJson eProperties = EJson::Missing;
    std::vector<std::pair<QString, SRawField>> vecProperty;
    std::vector<SRawField> vecDelayedInput; // the elements of "delayedInputs", when it is an array
};
struct SRawWire
{
    EJson eType = EJson::Missing;
    SRawField from, to, outPort, inPort;
};
#endif // BLOCKORDER_TOOL_RAWDIAGRAM_H
