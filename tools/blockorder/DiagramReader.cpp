// SPDX-License-Identifier: BSD-3-Clause
#include "DiagramReader.h"

#include "RepeatedKeys.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <map>

namespace {

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("missing");
}

// JSON numbers are doubles; only whole numbers in int range are ports.
bool toInt(const QJsonValue& value, int* pOut)
{
    if (!value.isDouble())
        return false;
    const double dValue = value.toDouble();
    if (std::floor(dValue) != dValue || dValue < double(std::numeric_limits<int>::min())
        || dValue > double(std::numeric_limits<int>::max()))
        return false;
    *pOut = int(dValue);
    return true;
}

} // namespace

bool CDiagramReader::fail(const QString& strWhat)
{
    m_strError = tr("%1: %2").arg(m_strSource, strWhat);
    return false;
}

bool CDiagramReader::read(const QByteArray& baData, const QString& strSource)
{
    m_diagram = SToolDiagram();
    m_strSource = strSource;
    m_strError.clear();

    qint64 nRepeatAt = 0;
    QString strKey;
    if (findRepeatedKey(baData, &nRepeatAt, &strKey))
        return fail(tr("the key \"%1\" is repeated in one object at offset %2").arg(strKey).arg(nRepeatAt));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(baData, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(tr("invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        return fail(tr("the top level must be an object with \"blocks\" and \"wires\""));
    const QJsonObject root = document.object();
    if (!readBlocks(root.value(QStringLiteral("blocks"))))
        return false;
    return readWires(root.value(QStringLiteral("wires")));
}

bool CDiagramReader::objectAt(const QJsonArray& array, int nAt, const QString& strWhere, QJsonObject* pObject)
{
    const QJsonValue value = array.at(nAt);
    if (!value.isObject())
        return fail(tr("%1 must be an object, not %2").arg(strWhere, typeName(value)));
    *pObject = value.toObject();
    return true;
}

bool CDiagramReader::readBlocks(const QJsonValue& value)
{
    if (!value.isArray())
        return fail(tr("\"blocks\" must be an array, not %1").arg(typeName(value)));
    QHash<QString, int> hashIndex;
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QString strWhere = tr("block %1").arg(i + 1);
        QJsonObject object;
        if (!objectAt(array, i, strWhere, &object))
            return false;
        SToolBlock block;

        const QJsonValue id = object.value(QStringLiteral("id"));
        if (!id.isString() || id.toString().isEmpty())
            return fail(tr("%1 needs an \"id\" that is a non-empty string").arg(strWhere));
        block.strId = id.toString();
        if (hashIndex.contains(block.strId))
            return fail(tr("%1 repeats the id \"%2\" of block %3")
                            .arg(strWhere, block.strId).arg(hashIndex.value(block.strId) + 1));

        const QJsonValue type = object.value(QStringLiteral("type"));
        if (!type.isUndefined() && !type.isString())
            return fail(tr("%1 (\"%2\"): \"type\" must be a string").arg(strWhere, block.strId));
        block.strType = type.toString();

        const QJsonValue name = object.value(QStringLiteral("name"));
        if (!name.isUndefined() && !name.isString())
            return fail(tr("%1 (\"%2\"): \"name\" must be a string").arg(strWhere, block.strId));
        block.strName = name.isString() ? name.toString() : block.strId;

        const QJsonValue ports = object.value(QStringLiteral("inPorts"));
        if (!ports.isUndefined() && (!toInt(ports, &block.nInPorts) || block.nInPorts < 0))
            return fail(tr("%1 (\"%2\"): \"inPorts\" must be a whole number of at least 0")
                            .arg(strWhere, block.strId));

        const QJsonValue properties = object.value(QStringLiteral("properties"));
        if (!properties.isUndefined() && !properties.isObject())
            return fail(tr("%1 (\"%2\"): \"properties\" must be an object").arg(strWhere, block.strId));
        const QJsonObject mapProperties = properties.toObject();
        for (auto it = mapProperties.begin(); it != mapProperties.end(); ++it) {
            if (!it.value().isString() && !it.value().isDouble())
                return fail(tr("%1 (\"%2\"): property \"%3\" must be a string or a number, not %4")
                                .arg(strWhere, block.strId, it.key(), typeName(it.value())));
            if (it.key().isEmpty())
                return fail(tr("%1 (\"%2\"): a property needs a name").arg(strWhere, block.strId));
            block.mapProperties.insert(it.key(), it.value().toVariant());
        }

        hashIndex.insert(block.strId, i);
        m_diagram.vecBlock.push_back(block);
    }
    return true;
}

bool CDiagramReader::readPort(const QJsonObject& object, const char* pKey, const QString& strWhere, int* pPort)
{
    const QJsonValue value = object.value(QLatin1String(pKey));
    if (value.isUndefined())
        return true;
    if (!toInt(value, pPort))
        return fail(tr("%1: \"%2\" must be a whole number").arg(strWhere, QLatin1String(pKey)));
    return true;
}

bool CDiagramReader::readWires(const QJsonValue& value)
{
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return fail(tr("\"wires\" must be an array, not %1").arg(typeName(value)));

    QHash<QString, int> hashIndex;
    for (std::size_t b = 0; b < m_diagram.vecBlock.size(); ++b)
        hashIndex.insert(m_diagram.vecBlock[b].strId, int(b));
    std::map<std::pair<int, int>, int> mapFed; // (block, input port) -> wire

    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QString strWhere = tr("wire %1").arg(i + 1);
        QJsonObject object;
        if (!objectAt(array, i, strWhere, &object))
            return false;
        SToolWire wire;
        for (const char* pKey : {"from", "to"}) {
            const QJsonValue end = object.value(QLatin1String(pKey));
            if (!end.isString())
                return fail(tr("%1: \"%2\" must be the id of a block").arg(strWhere, QLatin1String(pKey)));
            const int nBlock = hashIndex.value(end.toString(), -1);
            if (nBlock < 0)
                return fail(tr("%1: \"%2\" names the unknown block \"%3\"")
                                .arg(strWhere, QLatin1String(pKey), end.toString()));
            (qstrcmp(pKey, "from") == 0 ? wire.nFrom : wire.nTo) = nBlock;
        }
        if (!readPort(object, "outPort", strWhere, &wire.nOutPort)
            || !readPort(object, "inPort", strWhere, &wire.nInPort))
            return false;

        const auto fed = mapFed.emplace(std::make_pair(wire.nTo, wire.nInPort), i);
        if (!fed.second)
            return fail(tr("%1 feeds input %2 of \"%3\", which wire %4 already feeds")
                            .arg(strWhere).arg(wire.nInPort)
                            .arg(m_diagram.vecBlock[std::size_t(wire.nTo)].strId)
                            .arg(fed.first->second + 1));
        m_diagram.vecWire.push_back(wire);
    }
    return true;
}
