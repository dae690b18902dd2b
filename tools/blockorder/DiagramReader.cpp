// SPDX-License-Identifier: BSD-3-Clause
#include "DiagramReader.h"

#include "RawDiagram.h"
#include "RepeatedKeys.h"

#include <QHash>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>

namespace {

using SField = SRawField;

QString typeName(EJson eType)
{
    switch (eType) {
    case EJson::Null: return QStringLiteral("null");
    case EJson::Bool: return QStringLiteral("a boolean");
    case EJson::Number: return QStringLiteral("a number");
    case EJson::String: return QStringLiteral("a string");
    case EJson::Array: return QStringLiteral("an array");
    case EJson::Object: return QStringLiteral("an object");
    case EJson::Missing: break;
    }
    return QStringLiteral("missing");
}

// JSON numbers are doubles; only whole numbers in int range are ports.
bool toInt(const SField& field, int* pOut)
{
    if (field.eType != EJson::Number)
        return false;
    const double dValue = field.dNumber;
    if (std::floor(dValue) != dValue || dValue < double(std::numeric_limits<int>::min())
        || dValue > double(std::numeric_limits<int>::max()))
        return false;
    *pOut = int(dValue);
    return true;
}

// The field that a key names, among those a diagram keeps; null for others.
SField* named(const QString& strKey, std::initializer_list<std::pair<const char*, SField*>> listField)
{
    for (const auto& field : listField)
        if (strKey == QLatin1String(field.first))
            return field.second;
    return nullptr;
}

// ---------------------------------------------------------------------------
//  The parser's events, kept where a diagram has a place for them
// ---------------------------------------------------------------------------

class CHandler
{
public:
    explicit CHandler(SRawDiagram& raw)
        : m_raw(raw)
    {
    }

    // The parser's events (nlohmann::json's SAX interface).
    bool null() { return value(EJson::Null, nullptr, 0, 0); }
    bool boolean(bool b) { return value(EJson::Bool, nullptr, 0, b ? 1 : 0); }
    bool number_integer(std::int64_t n) { return value(EJson::Number, nullptr, 0, double(n)); }
    bool number_unsigned(std::uint64_t n) { return value(EJson::Number, nullptr, 0, double(n)); }
    bool number_float(double d, const std::string&) { return value(EJson::Number, nullptr, 0, d); }
    bool string(std::string& str) { return value(EJson::String, str.data(), str.size(), 0); }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string& str)
    {
        m_vecFrame.back().strKey = QString::fromUtf8(str.data(), int(str.size()));
        return true;
    }
    bool start_object(std::size_t) { return open(EJson::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(EJson::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t nPosition, const std::string&, const nlohmann::detail::exception& error)
    {
        m_nErrorAt = nPosition;
        m_strError = QString::fromUtf8(error.what());
        return false;
    }

    /** @short After a failed parse: where (characters read) and what. */
    std::size_t errorPosition() const { return m_nErrorAt; }
    const QString& errorText() const { return m_strError; }

private:
    enum class EFrame { Root, Blocks, Block, Properties, Wires, Wire, Skip };
    struct SFrame
    {
        EFrame eKind;
        QString strKey; // the key whose value comes next, in an object
    };

    // Where a value of the top frame goes, if anywhere: records its type and
    // its text or number, and says what frame a container there opens.
    EFrame place(EJson eType, const char* p, std::size_t n, double d)
    {
        const auto fill = [&](SField& field) {
            field.eType = eType;
            if (p != nullptr)
                field.strText = QString::fromUtf8(p, int(n));
            field.dNumber = d;
        };
        if (m_vecFrame.empty()) {
            m_raw.eRoot = eType;
            return eType == EJson::Object ? EFrame::Root : EFrame::Skip;
        }
        SFrame& frame = m_vecFrame.back();
        const QString& strKey = frame.strKey;
        switch (frame.eKind) {
        case EFrame::Root:
            if (strKey == QLatin1String("blocks")) {
                m_raw.eBlocks = eType;
                return eType == EJson::Array ? EFrame::Blocks : EFrame::Skip;
            }
            if (strKey == QLatin1String("wires")) {
                m_raw.eWires = eType;
                return eType == EJson::Array ? EFrame::Wires : EFrame::Skip;
            }
            return EFrame::Skip;
        case EFrame::Blocks:
            m_raw.vecBlock.emplace_back();
            m_raw.vecBlock.back().eType = eType;
            return eType == EJson::Object ? EFrame::Block : EFrame::Skip;
        case EFrame::Block: {
            SRawBlock& block = m_raw.vecBlock.back();
            if (SField* pField = named(strKey, {{"id", &block.id}, {"type", &block.type}, {"name", &block.name},
                                                {"inPorts", &block.inPorts}}))
                fill(*pField);
            else if (strKey == QLatin1String("properties")) {
                block.eProperties = eType;
                return eType == EJson::Object ? EFrame::Properties : EFrame::Skip;
            }
            return EFrame::Skip;
        }
        case EFrame::Properties: {
            auto& vecProperty = m_raw.vecBlock.back().vecProperty;
            vecProperty.emplace_back(strKey, SField());
            fill(vecProperty.back().second);
            return EFrame::Skip;
        }
        case EFrame::Wires:
            m_raw.vecWire.emplace_back();
            m_raw.vecWire.back().eType = eType;
            return eType == EJson::Object ? EFrame::Wire : EFrame::Skip;
        case EFrame::Wire: {
            SRawWire& wire = m_raw.vecWire.back();
            if (SField* pField = named(strKey, {{"from", &wire.from}, {"to", &wire.to}, {"outPort", &wire.outPort},
                                                {"inPort", &wire.inPort}}))
                fill(*pField);
            return EFrame::Skip;
        }
        case EFrame::Skip:
            break;
        }
        return EFrame::Skip;
    }

    bool value(EJson eType, const char* p, std::size_t n, double d)
    {
        place(eType, p, n, d);
        return true;
    }
    bool open(EJson eType)
    {
        const EFrame eKind = place(eType, nullptr, 0, 0);
        m_vecFrame.push_back({eKind, QString()});
        return true;
    }
    bool close()
    {
        m_vecFrame.pop_back();
        return true;
    }

    SRawDiagram& m_raw;
    std::vector<SFrame> m_vecFrame;
    std::size_t m_nErrorAt = 0;
    QString m_strError;
};

} // namespace

// ---------------------------------------------------------------------------
//  The checks, in file order: blocks first, then wires
// ---------------------------------------------------------------------------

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

    // JSON has no raw NUL, and the parser would take one for the end.
    const int nNul = baData.indexOf('\0');
    if (nNul >= 0)
        return fail(tr("invalid JSON at offset %1: a NUL byte").arg(nNul));

    qint64 nRepeatAt = 0;
    QString strKey;
    if (findRepeatedKey(baData, &nRepeatAt, &strKey))
        return fail(tr("the key \"%1\" is repeated in one object at offset %2").arg(strKey).arg(nRepeatAt));

    // The parser keeps its own stack: a deeply nested file cannot exhaust the thread's.
    SRawDiagram raw;
    CHandler handler(raw);
    const char* pBegin = baData.constData();
    if (!nlohmann::json::sax_parse(pBegin, pBegin + baData.size(), &handler)) {
        // Its message reads "[json.exception...] parse error at line L,
        // column C: what"; the offset says where, so only "what" is kept.
        QString strWhy = handler.errorText();
        const int nColon = strWhy.indexOf(QLatin1String(": "), strWhy.indexOf(QLatin1String("column")));
        if (nColon >= 0)
            strWhy = strWhy.mid(nColon + 2);
        // It also quotes the last token, which may be any length of the file.
        const int nQuoted = strWhy.indexOf(QLatin1String("; last read: '"));
        if (nQuoted >= 0) {
            const int nEnd = strWhy.lastIndexOf(QLatin1Char('\''));
            strWhy = strWhy.left(nQuoted) + (nEnd > nQuoted + 13 ? strWhy.mid(nEnd + 1) : QString());
        }
        const std::size_t nRead = handler.errorPosition();
        const std::size_t nAt = std::min<std::size_t>(nRead > 0 ? nRead - 1 : 0, std::size_t(baData.size()));
        if (baData.trimmed().isEmpty())
            strWhy = tr("the file holds no JSON");
        else if (nRead > std::size_t(baData.size()))
            strWhy = tr("the file ends before the JSON does");
        return fail(tr("invalid JSON at offset %1: %2").arg(nAt).arg(strWhy));
    }
    if (raw.eRoot != EJson::Object)
        return fail(tr("the top level must be an object with \"blocks\" and \"wires\""));
    if (!readBlocks(raw))
        return false;
    return readWires(raw);
}

bool CDiagramReader::readBlocks(const SRawDiagram& raw)
{
    if (raw.eBlocks != EJson::Array)
        return fail(tr("\"blocks\" must be an array, not %1").arg(typeName(raw.eBlocks)));
    QHash<QString, int> hashIndex;
    m_diagram.vecBlock.reserve(raw.vecBlock.size());
    for (std::size_t i = 0; i < raw.vecBlock.size(); ++i) {
        const SRawBlock& source = raw.vecBlock[i];
        const QString strWhere = tr("block %1").arg(i + 1);
        if (source.eType != EJson::Object)
            return fail(tr("%1 must be an object, not %2").arg(strWhere, typeName(source.eType)));
        SToolBlock block;

        if (source.id.eType != EJson::String || source.id.strText.isEmpty())
            return fail(tr("%1 needs an \"id\" that is a non-empty string").arg(strWhere));
        block.strId = source.id.strText;
        if (hashIndex.contains(block.strId))
            return fail(tr("%1 repeats the id \"%2\" of block %3")
                            .arg(strWhere, block.strId).arg(hashIndex.value(block.strId) + 1));

        if (source.type.eType != EJson::Missing && source.type.eType != EJson::String)
            return fail(tr("%1 (\"%2\"): \"type\" must be a string").arg(strWhere, block.strId));
        block.strType = source.type.strText;

        if (source.name.eType != EJson::Missing && source.name.eType != EJson::String)
            return fail(tr("%1 (\"%2\"): \"name\" must be a string").arg(strWhere, block.strId));
        block.strName = source.name.eType == EJson::String ? source.name.strText : block.strId;

        if (source.inPorts.eType != EJson::Missing && (!toInt(source.inPorts, &block.nInPorts) || block.nInPorts < 0))
            return fail(tr("%1 (\"%2\"): \"inPorts\" must be a whole number of at least 0")
                            .arg(strWhere, block.strId));

        if (source.eProperties != EJson::Missing && source.eProperties != EJson::Object)
            return fail(tr("%1 (\"%2\"): \"properties\" must be an object").arg(strWhere, block.strId));
        // Checked in key order, as a JSON object lists its members.
        std::vector<const std::pair<QString, SField>*> vecProperty;
        for (const auto& property : source.vecProperty)
            vecProperty.push_back(&property);
        std::sort(vecProperty.begin(), vecProperty.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* pProperty : vecProperty) {
            const SField& field = pProperty->second;
            // The host's own property: whether the block holds its output for a step.
            if (pProperty->first == QLatin1String("delaysOutput")) {
                if (field.eType != EJson::Bool)
                    return fail(tr("%1 (\"%2\"): property \"delaysOutput\" must be true or false, not %3")
                                    .arg(strWhere, block.strId, typeName(field.eType)));
                block.mapProperties.insert(pProperty->first, QVariant(field.dNumber != 0));
                continue;
            }
            if (field.eType != EJson::String && field.eType != EJson::Number)
                return fail(tr("%1 (\"%2\"): property \"%3\" must be a string or a number, not %4")
                                .arg(strWhere, block.strId, pProperty->first, typeName(field.eType)));
            if (pProperty->first.isEmpty())
                return fail(tr("%1 (\"%2\"): a property needs a name").arg(strWhere, block.strId));
            block.mapProperties.insert(pProperty->first,
                field.eType == EJson::String ? QVariant(field.strText) : QVariant(field.dNumber));
        }

        hashIndex.insert(block.strId, int(i));
        m_diagram.vecBlock.push_back(block);
    }
    return true;
}

bool CDiagramReader::readPort(const SField& field, const char* pKey, const QString& strWhere, int* pPort)
{
    if (field.eType == EJson::Missing)
        return true;
    if (!toInt(field, pPort))
        return fail(tr("%1: \"%2\" must be a whole number").arg(strWhere, QLatin1String(pKey)));
    return true;
}

bool CDiagramReader::readWires(const SRawDiagram& raw)
{
    if (raw.eWires == EJson::Missing)
        return true;
    if (raw.eWires != EJson::Array)
        return fail(tr("\"wires\" must be an array, not %1").arg(typeName(raw.eWires)));

    QHash<QString, int> hashIndex;
    for (std::size_t b = 0; b < m_diagram.vecBlock.size(); ++b)
        hashIndex.insert(m_diagram.vecBlock[b].strId, int(b));
    std::map<std::pair<int, int>, int> mapFed; // (block, input port) -> wire

    m_diagram.vecWire.reserve(raw.vecWire.size());
    for (std::size_t i = 0; i < raw.vecWire.size(); ++i) {
        const SRawWire& source = raw.vecWire[i];
        const QString strWhere = tr("wire %1").arg(i + 1);
        if (source.eType != EJson::Object)
            return fail(tr("%1 must be an object, not %2").arg(strWhere, typeName(source.eType)));
        SToolWire wire;
        for (const char* pKey : {"from", "to"}) {
            const bool bFrom = qstrcmp(pKey, "from") == 0;
            const SField& end = bFrom ? source.from : source.to;
            if (end.eType != EJson::String)
                return fail(tr("%1: \"%2\" must be the id of a block").arg(strWhere, QLatin1String(pKey)));
            const int nBlock = hashIndex.value(end.strText, -1);
            if (nBlock < 0)
                return fail(tr("%1: \"%2\" names the unknown block \"%3\"")
                                .arg(strWhere, QLatin1String(pKey), end.strText));
            (bFrom ? wire.nFrom : wire.nTo) = nBlock;
        }
        if (!readPort(source.outPort, "outPort", strWhere, &wire.nOutPort)
            || !readPort(source.inPort, "inPort", strWhere, &wire.nInPort))
            return false;
        // The library counts wired inputs only, so a port outside the block's
        // range would leave one of its own ports unwired and still pass.
        const SToolBlock& target = m_diagram.vecBlock[std::size_t(wire.nTo)];
        if (wire.nInPort < 0 || wire.nInPort >= target.nInPorts)
            return fail(tr("%1: \"inPort\" %2 is not an input of \"%3\", which has %4 input ports")
                            .arg(strWhere, QString::number(wire.nInPort), target.strId,
                                 QString::number(target.nInPorts)));
        if (wire.nOutPort < 0)
            return fail(tr("%1: \"outPort\" %2 must be at least 0").arg(strWhere, QString::number(wire.nOutPort)));

        const auto fed = mapFed.emplace(std::make_pair(wire.nTo, wire.nInPort), int(i));
        if (!fed.second)
            return fail(tr("%1 feeds input %2 of \"%3\", which wire %4 already feeds")
                            .arg(strWhere).arg(wire.nInPort)
                            .arg(m_diagram.vecBlock[std::size_t(wire.nTo)].strId)
                            .arg(fed.first->second + 1));
        m_diagram.vecWire.push_back(wire);
    }
    return true;
}
