// SPDX-License-Identifier: BSD-3-Clause
// Feeds the input to the command-line host's reader and, when it accepts the
// diagram, orders it by the walk and by dataflow and renders every format: a
// result or a clean error, never a crash, a hang or a leak.
#include "format/ResultFormat.h"
#include "order/OrderResult.h"
#include "read/DiagramReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    CDiagramReader reader;
    const QByteArray baData = QByteArray::fromRawData(reinterpret_cast<const char*>(pData), int(nSize));
    if (!reader.read(baData, QStringLiteral("input"))) {
        if (reader.errorString().isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    const SToolDiagram& diagram = reader.diagram();
    // Both orders; the first input byte picks which goes first.
    SOrderOptions options;
    for (const EOrder eOrder : {EOrder::Walk, EOrder::Dataflow}) {
        options.eOrder =
            (nSize > 0 && (pData[0] & 1)) ? (eOrder == EOrder::Walk ? EOrder::Dataflow : EOrder::Walk) : eOrder;
        const SOrderResult result = orderDiagram(diagram, options);
        formatTable(diagram, result);
        formatJson(diagram, result);
        formatDot(diagram, result);
    }
    return 0;
}
