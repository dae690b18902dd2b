// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_RAWDIAGRAM_H
#define BLOCKORDER_TOOL_RAWDIAGRAM_H

// What the diagram reader keeps of the one block it is reading, and of the
// wires that come before "blocks", before it checks them: a few words each,
// texts as references into the file or the pool. Used only inside
// the reader's files (ReadHandler.h).

#include "read/ToolDiagram.h"

#include <cstddef>
#include <cstdint>

/** @short JSON value types, as the messages name them. */
enum class EJson : std::uint8_t { Missing, Null, Bool, Number, String, Array, Object };

/** @short One field's value: its type, and its text or number. */
struct SRawField
{
    EJson eType = EJson::Missing;
    blockorder::TextRef text = blockorder::kNoText;
    double dNumber = 0;
    std::size_t nAt = 0; // its key's opening quote
};

/** @short The block being read. */
struct SRawBlock
{
    EJson eType = EJson::Missing;
    SRawField id, type, name, inPorts;
    EJson eProperties = EJson::Missing;
    std::size_t nOpen = 0; // its '{'
    std::size_t nPropertiesAt = 0; // the key "properties"
    std::size_t nDelayedAt = 0; // the key "delayedInputs"
    blockorder::SKeptProperties kept;
    bool bKept = false;
    // The first faulty property in key order: its key's opening quote, what
    // is wrong, and the value's type.
    enum EFault : std::uint8_t {
        NoFault,
        DelaysNotBool,
        NotStringOrNumber,
        NoName,
        PriorityNotWhole,
        CostNotWhole
    } eFault = NoFault;
    std::size_t nFaultKey = 0;
    EJson eFaultType = EJson::Missing;
    // "delayedInputs": whether it was there, whether it was an array of
    // whole numbers, and those numbers.
    bool bDelayed = false;
    bool bDelayedBad = false;
};

/** @short A wire read before "blocks": its ends as texts, its ports as read. */
struct SEarlyWire
{
    blockorder::TextRef from = blockorder::kNoText; // none: not a string
    blockorder::TextRef to = blockorder::kNoText;
    std::int32_t nOutPort = 0;
    std::int32_t nInPort = 0;
    std::uint8_t nBadPorts = 0; // bit 0: "outPort" is no whole number, bit 1: "inPort", bit 2: refused already
    // Where it is: its '{', its keys "from" and "to" (opening quotes).
    std::uint32_t nOpen = 0;
    std::uint32_t nFromAt = 0;
    std::uint32_t nToAt = 0;
};

#endif // BLOCKORDER_TOOL_RAWDIAGRAM_H
