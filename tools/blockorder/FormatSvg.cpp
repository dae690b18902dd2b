// SPDX-License-Identifier: BSD-3-Clause
#include "ResultFormat.h"
#include "TerminalText.h"

#include <QCoreApplication>

#include <graphviz/gvc.h>

#include <memory>

namespace {

// Graphviz's own error text of the last failure, if it gave one.
QString graphvizError()
{
    const char* pText = aglasterr();
    return pText != nullptr ? QString::fromUtf8(pText).trimmed() : QString();
}

} // namespace

bool formatSvg(const SToolDiagram& diagram, const SOrderResult& result, QByteArray* pSvg, QString* pError)
{
    const auto tr = [](const char* pText) { return QCoreApplication::translate("blockorder", pText); };
    if (diagram.vecBlock.size() > std::size_t(kMaxPictureBlocks) || diagram.vecWire.size() > std::size_t(kMaxPictureWires)) {
        *pError = tr("the diagram has %1 blocks and %2 wires; pictures are drawn for at most %3 blocks and %4 wires, "
                     "as the layout would take too long")
                      .arg(QString::number(diagram.vecBlock.size()), QString::number(diagram.vecWire.size()),
                           QString::number(kMaxPictureBlocks), QString::number(kMaxPictureWires));
        return false;
    }
    QByteArray baDot = formatDot(diagram, result, EDotNames::ById);

    // Errors are kept, not printed: the message says what failed.
    agseterr(AGMAX);
    const std::unique_ptr<GVC_t, int (*)(GVC_t*)> pContext(gvContext(), gvFreeContext);
    Agraph_t* pGraph = agmemread(baDot.constData());
    if (pGraph == nullptr) {
        *pError = tr("Graphviz could not read the graph: %1").arg(graphvizError());
        return false;
    }
    if (gvLayout(pContext.get(), pGraph, "dot") != 0) {
        *pError = tr("Graphviz could not lay out the graph: %1").arg(graphvizError());
        agclose(pGraph);
        return false;
    }
    char* pData = nullptr;
    unsigned int nLength = 0;
    const int nRendered = gvRenderData(pContext.get(), pGraph, "svg", &pData, &nLength);
    if (nRendered == 0 && pData != nullptr)
        *pSvg = QByteArray(pData, int(nLength));
    gvFreeRenderData(pData);
    gvFreeLayout(pContext.get(), pGraph);
    agclose(pGraph);
    if (nRendered != 0 || pSvg->isEmpty()) {
        *pError = tr("Graphviz could not render the graph: %1").arg(graphvizError());
        return false;
    }

    // Each block's group gets its id as data, for pages and tests to find.
    for (std::size_t b = 0; b < diagram.vecBlock.size(); ++b) {
        const QByteArray baGroup = "<g id=\"b" + QByteArray::number(qulonglong(b)) + "\" class=\"node\"";
        const int nAt = pSvg->indexOf(baGroup);
        if (nAt < 0)
            continue;
        // Control characters written out, as in the title, so the XML stays well-formed.
        const QByteArray baId = escapeControls(diagram.vecBlock[b].strId).toHtmlEscaped().toUtf8();
        pSvg->insert(nAt + baGroup.size(), " data-block-id=\"" + baId + "\"");
    }
    return true;
}
