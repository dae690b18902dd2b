// SPDX-License-Identifier: BSD-3-Clause
// Draws every diagram the reader accepts through the tool's isolated layout
// (a child process per input): a well-formed SVG with one tagged group per
// block, or a one-line reason; a layout that crashes counts as a find, as
// the drawing is meant to avoid what corrupts the layout library.
#include "format/ResultFormat.h"
#include "order/OrderResult.h"
#include "read/DiagramReader.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    CDiagramReader reader;
    const QByteArray baData = QByteArray::fromRawData(reinterpret_cast<const char*>(pData), int(nSize));
    if (!reader.read(baData, QStringLiteral("input")))
        return 0;
    const SToolDiagram& diagram = reader.diagram();
    const SOrderResult result = orderDiagram(diagram);
    SLayoutLimits limits;
    limits.dSeconds = 5;
    QByteArray baSvg;
    QString strError;
    if (!formatSvg(diagram, result, limits, &baSvg, &strError)) {
        if (strError.isEmpty() || strError.contains(QLatin1Char('\n'))
            || strError.startsWith(QLatin1String("the layout crashed"))) {
            std::fprintf(stderr, "refused: %s\n", strError.toUtf8().constData());
            __builtin_trap();
        }
        return 0;
    }
    QXmlStreamReader svg(baSvg);
    int nGroups = 0;
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement
            && svg.attributes().hasAttribute(QStringLiteral("data-block-id")))
            ++nGroups;
    if (svg.hasError() || nGroups != int(diagram.vecBlock.size())) {
        std::fprintf(stderr, "SVG: %s, %d groups for %d blocks\n", svg.errorString().toUtf8().constData(), nGroups,
            int(diagram.vecBlock.size()));
        __builtin_trap();
    }
    return 0;
}
