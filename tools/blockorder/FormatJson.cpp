// SPDX-License-Identifier: BSD-3-Clause
#include "ResultFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Turns block indices into ids and keeps their order. The ids are stored as they are, without the
// writtenOut that the HTML report applies, and QJsonDocument does the escaping JSON needs. An
// empty list gives an empty array, and an index outside vecBlock is not caught.
QJsonArray ids(const SToolDiagram& diagram, const std::vector<int>& vecBlock)
{
    QJsonArray array;
    for (const int nBlock : vecBlock)
        array.append(diagram.vecBlock[std::size_t(nBlock)].strId);
    return array;
}

} // namespace

QByteArray formatJson(const SToolDiagram& diagram, const SOrderResult& result)
{
    QJsonObject root;
    root.insert(QStringLiteral("ok"), result.bOk);
    if (result.bOk) {
        QJsonArray levels;
        for (const int nBlock : result.order()) {
            QJsonObject entry;
            entry.insert(QStringLiteral("id"), diagram.vecBlock[std::size_t(nBlock)].strId);
            entry.insert(QStringLiteral("level"), result.vecLevel[std::size_t(nBlock)]);
            const int nLoop = result.vecLoopOf[std::size_t(nBlock)];
            if (nLoop >= 0)
                entry.insert(QStringLiteral("loop"), nLoop + 1);
            levels.append(entry);
        }
        root.insert(QStringLiteral("levels"), levels);
    } else {
        root.insert(QStringLiteral("message"), result.strMessage);
        QJsonArray errors;
        for (const SToolError& error : result.vecError) {
            QJsonObject entry;
            entry.insert(QStringLiteral("block"), error.nBlock < 0
                    ? QJsonValue(QJsonValue::Null)
                    : QJsonValue(diagram.vecBlock[std::size_t(error.nBlock)].strId));
            entry.insert(QStringLiteral("text"), error.strText);
            errors.append(entry);
        }
        root.insert(QStringLiteral("errors"), errors);
        root.insert(QStringLiteral("failedBlocks"), ids(diagram, result.vecFailed));
    }
    QJsonArray loops;
    for (const std::vector<int>& loop : result.vecLoop)
        loops.append(ids(diagram, loop));
    root.insert(QStringLiteral("loops"), loops);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
