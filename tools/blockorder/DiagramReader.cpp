// SPDX-License-Identifier: BSD-3-Clause
#include "DiagramReader.h"

#include "RawDiagram.h"

#include <QHash>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

// UTF-8 as the parser decoded it, every character kept: QString::fromUtf8
// would drop a leading U+FEFF as a byte-order mark.
QString text(const std::string& str)
{
    if (str.size() >= 3 && str.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return QChar(0xFEFF) + QString::fromUtf8(str.data() + 3, int(str.size() - 3));
    return QString::fromUtf8(str.data(), int(str.size()));
}

// Text from the file quoted in a message, cut to a few dozen characters.
QString excerpt(const QString& strText)
{
    constexpr int kMax = 40;
    if (strText.size() <= kMax)
        return strText;
    int nKeep = kMax - 1;
    if (strText.at(nKeep - 1).isHighSurrogate())
        --nKeep;
    return strText.left(nKeep) + QChar(0x2026);
}

// The parser reads through this iterator, which notes how far it has read,
// so that a key's place in the file is known when the parser reports it.
struct SCountingIterator
{
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p;
    const char** ppRead;

    reference operator*() const { return *p; }
    SCountingIterator& operator++()
    {
        *ppRead = ++p;
        return *this;
    }
    SCountingIterator operator++(int)
    {
        SCountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const SCountingIterator& other) const { return p == other.p; }
    bool operator!=(const SCountingIterator& other) const { return p != other.p; }
};

// ---------------------------------------------------------------------------
//  The parser's events, checked as they come: each block and wire is taken
//  or refused as soon as it closes, so nothing is kept that a diagram does
//  not need, and a file that cannot be a diagram is refused at its first
//  element that cannot belong to one.
// ---------------------------------------------------------------------------

class CHandler
{
    Q_DECLARE_TR_FUNCTIONS(CDiagramReader)

public:
    CHandler(const char* pBegin, const char* pEnd, const char** ppRead, SToolDiagram& diagram)
        : m_pBegin(pBegin)
        , m_pEnd(pEnd)
        , m_ppRead(ppRead)
        , m_diagram(diagram)
    {
        // About one block per hundred bytes of a diagram file: few rehashes.
        m_mapIndex.reserve(std::size_t(pEnd - pBegin) / 128);
    }

    // The parser's events (nlohmann::json's SAX interface).
    bool null() { return value(EJson::Null, nullptr, 0); }
    bool boolean(bool b) { return value(EJson::Bool, nullptr, b ? 1 : 0); }
    bool number_integer(std::int64_t n) { return value(EJson::Number, nullptr, double(n)); }
    bool number_unsigned(std::uint64_t n) { return value(EJson::Number, nullptr, double(n)); }
    bool number_float(double d, const std::string&) { return value(EJson::Number, nullptr, d); }
    bool string(std::string& str) { return value(EJson::String, &str, 0); }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string& str);
    bool start_object(std::size_t) { return open(EJson::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(EJson::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error);

    /** @short After a refusal: what, without the file's name. */
    const QString& error() const { return m_strError; }
    /** @short After a refusal: the byte at fault, or the last one read. */
    std::ptrdiff_t errorOffset() const { return m_nErrorAt; }
    /** @short After the whole file was read: the checks that need all of it. */
    bool finish();

private:
    enum class EFrame { Root, Blocks, Block, Properties, Wires, Wire, Skip };
    struct SFrame
    {
        EFrame eKind;
        std::string strKey;                   // the key whose value comes next, in an object
        std::vector<std::string> vecKey;      // the object's keys so far, while they are few
        std::unordered_set<std::string> setKey; // and then
    };

    // Without @p nAt the refusal is at the last byte read: a value's
    // last byte or the closing bracket of the element refused.
    bool refuse(const QString& strWhy, std::ptrdiff_t nAt = -1)
    {
        m_strError = strWhy;
        m_nErrorAt = nAt >= 0 ? nAt : std::max<std::ptrdiff_t>(*m_ppRead - m_pBegin - 1, 0);
        return false;
    }
    bool value(EJson eType, std::string* pText, double d);
    bool open(EJson eType);
    bool close();
    EFrame place(EJson eType, std::string* pText, double d, bool* pOk);
    bool takeBlock();
    bool takeWire(const SRawWire& wire, std::size_t nWire);
    template <typename FWhere>
    bool readPort(const SField& field, const char* pKey, FWhere where, int* pPort);

    const char* m_pBegin;
    const char* m_pEnd;
    const char** m_ppRead;
    SToolDiagram& m_diagram;
    std::vector<SFrame> m_vecFrame;
    QString m_strError;
    std::ptrdiff_t m_nErrorAt = 0;

    EJson m_eRoot = EJson::Missing;
    EJson m_eBlocks = EJson::Missing;
    EJson m_eWires = EJson::Missing;
    bool m_bBlocksDone = false;      // the "blocks" array has closed
    std::size_t m_nBlocks = 0;       // elements of "blocks" so far
    std::size_t m_nWires = 0;        // elements of "wires" so far
    SRawBlock m_block;               // the block being read
    SRawWire m_wire;                 // the wire being read
    std::vector<SRawWire> m_vecEarlyWire; // wires before "blocks": checked at the end
    std::unordered_map<std::string, int> m_mapIndex; // id, as the parser's bytes -> block
    std::unordered_map<std::uint64_t, int> m_mapFed; // (block, input port) -> wire
};

bool CHandler::key(std::string& str)
{
    SFrame& frame = m_vecFrame.back();
    // Keys compare as the parser decoded them, as the fields are read.
    bool bRepeated;
    if (frame.setKey.empty() && frame.vecKey.size() < 16) {
        bRepeated = std::find(frame.vecKey.begin(), frame.vecKey.end(), str) != frame.vecKey.end();
        if (!bRepeated)
            frame.vecKey.push_back(str);
    } else {
        if (frame.setKey.empty())
            frame.setKey.insert(frame.vecKey.begin(), frame.vecKey.end());
        bRepeated = !frame.setKey.insert(str).second;
    }
    if (bRepeated) {
        // The parser has read up to the key's closing quote; its opening
        // quote is the last one before that which no backslash escapes.
        const char* pQuote = *m_ppRead - 1;
        while (pQuote > m_pBegin) {
            --pQuote;
            if (*pQuote != '"')
                continue;
            const char* pSlash = pQuote;
            while (pSlash > m_pBegin && pSlash[-1] == '\\')
                --pSlash;
            if ((pQuote - pSlash) % 2 == 0)
                break;
        }
        return refuse(tr("the key \"%1\" is repeated in one object at offset %2")
                          .arg(excerpt(text(str)), QString::number(pQuote - m_pBegin)), pQuote - m_pBegin);
    }
    frame.strKey = str;
    return true;
}

bool CHandler::parse_error(std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error)
{
    // The parser counts the end of the text as one more character read.
    const std::size_t nSize = std::size_t(m_pEnd - m_pBegin);
    if (nPosition > nSize)
        return refuse(tr("invalid JSON at offset %1: the file ends before the JSON does").arg(QString::number(nSize)),
                      std::ptrdiff_t(nSize));
    const std::size_t nAt = nPosition > 0 ? nPosition - 1 : 0;
    QString strWhy = QString::fromUtf8(error.what());
    if (error.id == 406) {
        // A number past a double: the parser's message quotes all of it.
        const QString strNumber = QString::fromLatin1(strToken.data(), int(std::min<std::size_t>(strToken.size(), 64)));
        const std::size_t nStart = nPosition >= strToken.size() ? nPosition - strToken.size() : 0;
        return refuse(tr("invalid JSON at offset %1: the number %2 is out of range")
                          .arg(QString::number(nStart), excerpt(strNumber)), std::ptrdiff_t(nStart));
    }
    // "[json.exception...] parse error at line L, column C: what": the
    // offset says where, so only "what" is kept.
    const int nColon = strWhy.indexOf(QLatin1String(": "), strWhy.indexOf(QLatin1String("column")));
    if (nColon >= 0)
        strWhy = strWhy.mid(nColon + 2);
    // It also quotes the last token, which may be any length of the file.
    const int nQuoted = strWhy.indexOf(QLatin1String("; last read: '"));
    if (nQuoted >= 0) {
        const int nEnd = strWhy.lastIndexOf(QLatin1Char('\''));
        strWhy = strWhy.left(nQuoted) + (nEnd > nQuoted + 13 ? strWhy.mid(nEnd + 1) : QString());
    }
    if (strWhy.contains(QLatin1String("ill-formed UTF-8")))
        strWhy = tr("a string holds bytes that are not UTF-8");
    else if (strWhy.contains(QLatin1String("surrogate")))
        strWhy = tr("a string holds a \\u escape of half a surrogate pair");
    return refuse(tr("invalid JSON at offset %1: %2").arg(QString::number(nAt), strWhy), std::ptrdiff_t(nAt));
}

// Where a value of the top frame goes, if anywhere: records it, and says
// what frame a container there opens.
CHandler::EFrame CHandler::place(EJson eType, std::string* pText, double d, bool* pOk)
{
    // Texts are taken over as the parser's bytes, decoded only where shown.
    const auto fill = [&](SField& field) {
        field.eType = eType;
        if (pText != nullptr)
            field.strRaw.swap(*pText);
        field.dNumber = d;
    };
    const auto named = [](const std::string& strKey, std::initializer_list<std::pair<const char*, SField*>> listField)
        -> SField* {
        for (const auto& field : listField)
            if (strKey == field.first)
                return field.second;
        return nullptr;
    };
    if (m_vecFrame.empty()) {
        m_eRoot = eType;
        if (eType != EJson::Object)
            *pOk = refuse(tr("the top level must be an object with \"blocks\" and \"wires\""));
        return EFrame::Root;
    }
    SFrame& frame = m_vecFrame.back();
    const std::string& strKey = frame.strKey;
    switch (frame.eKind) {
    case EFrame::Root:
        if (strKey == "blocks") {
            m_eBlocks = eType;
            if (eType != EJson::Array)
                *pOk = refuse(tr("\"blocks\" must be an array, not %1").arg(typeName(eType)));
            return EFrame::Blocks;
        }
        if (strKey == "wires") {
            m_eWires = eType;
            if (eType != EJson::Array)
                *pOk = refuse(tr("\"wires\" must be an array, not %1").arg(typeName(eType)));
            return EFrame::Wires;
        }
        return EFrame::Skip;
    case EFrame::Blocks:
        ++m_nBlocks;
        if (eType != EJson::Object)
            *pOk = refuse(tr("block %1 must be an object, not %2").arg(QString::number(m_nBlocks), typeName(eType)));
        m_block = SRawBlock();
        m_block.eType = eType;
        return EFrame::Block;
    case EFrame::Block:
        if (SField* pField = named(strKey, {{"id", &m_block.id}, {"type", &m_block.type}, {"name", &m_block.name},
                                            {"inPorts", &m_block.inPorts}}))
            fill(*pField);
        else if (strKey == "properties") {
            m_block.eProperties = eType;
            return eType == EJson::Object ? EFrame::Properties : EFrame::Skip;
        }
        return EFrame::Skip;
    case EFrame::Properties:
        m_block.vecProperty.emplace_back(text(strKey), SField());
        fill(m_block.vecProperty.back().second);
        return EFrame::Skip;
    case EFrame::Wires:
        ++m_nWires;
        if (eType != EJson::Object)
            *pOk = refuse(tr("wire %1 must be an object, not %2").arg(QString::number(m_nWires), typeName(eType)));
        m_wire = SRawWire();
        m_wire.eType = eType;
        return EFrame::Wire;
    case EFrame::Wire:
        if (SField* pField = named(strKey, {{"from", &m_wire.from}, {"to", &m_wire.to}, {"outPort", &m_wire.outPort},
                                            {"inPort", &m_wire.inPort}}))
            fill(*pField);
        return EFrame::Skip;
    case EFrame::Skip:
        break;
    }
    return EFrame::Skip;
}

bool CHandler::value(EJson eType, std::string* pText, double d)
{
    bool bOk = true;
    place(eType, pText, d, &bOk);
    // The parser has read one byte past a number, unless it ended the file.
    const char* pRead = *m_ppRead;
    if (!bOk && eType == EJson::Number && pRead - m_pBegin >= 2 && (pRead[-1] < '0' || pRead[-1] > '9'))
        m_nErrorAt = pRead - m_pBegin - 2;
    return bOk;
}

bool CHandler::open(EJson eType)
{
    // No diagram nests deeper than four levels; bounded, the frames stay few.
    constexpr std::size_t kMaxDepth = 1000;
    if (m_vecFrame.size() >= kMaxDepth)
        return refuse(tr("invalid JSON at offset %1: nested deeper than %2 levels")
                          .arg(QString::number(*m_ppRead - m_pBegin - 1), QString::number(kMaxDepth)),
                      *m_ppRead - m_pBegin - 1);
    bool bOk = true;
    const EFrame eKind = place(eType, nullptr, 0, &bOk);
    m_vecFrame.push_back({eKind, std::string(), {}, {}});
    return bOk;
}

bool CHandler::close()
{
    const EFrame eKind = m_vecFrame.back().eKind;
    m_vecFrame.pop_back();
    switch (eKind) {
    case EFrame::Block:
        return takeBlock();
    case EFrame::Blocks:
        m_bBlocksDone = true;
        // Wires that came first are checked now that the blocks are known.
        for (std::size_t w = 0; w < m_vecEarlyWire.size(); ++w)
            if (!takeWire(m_vecEarlyWire[w], w + 1))
                return false;
        m_vecEarlyWire = std::vector<SRawWire>();
        return true;
    case EFrame::Wire:
        if (!m_bBlocksDone) {
            m_vecEarlyWire.push_back(std::move(m_wire));
            return true;
        }
        return takeWire(m_wire, m_nWires);
    default:
        return true;
    }
}

bool CHandler::finish()
{
    if (m_eBlocks != EJson::Array)
        return refuse(tr("\"blocks\" must be an array, not %1").arg(typeName(m_eBlocks)));
    return true;
}

// ---------------------------------------------------------------------------
//  A block and a wire, checked as they close
// ---------------------------------------------------------------------------

bool CHandler::takeBlock()
{
    const SRawBlock& source = m_block;
    // Made only for a message: most blocks need none.
    const auto where = [&] { return tr("block %1").arg(m_nBlocks); };
    SToolBlock block;

    if (source.id.eType != EJson::String || source.id.strRaw.empty())
        return refuse(tr("%1 needs an \"id\" that is a non-empty string").arg(where()));
    // Ids compare as bytes: the parser has checked that they are UTF-8.
    block.strId = text(source.id.strRaw);
    const auto itSame = m_mapIndex.find(source.id.strRaw);
    if (itSame != m_mapIndex.end())
        return refuse(tr("%1 repeats the id \"%2\" of block %3")
                          .arg(where(), excerpt(block.strId), QString::number(itSame->second + 1)));
    const auto named = [&] { return tr("%1 (\"%2\")").arg(where(), excerpt(block.strId)); };

    if (source.type.eType != EJson::Missing && source.type.eType != EJson::String)
        return refuse(tr("%1: \"type\" must be a string").arg(named()));
    block.strType = text(source.type.strRaw);

    if (source.name.eType != EJson::Missing && source.name.eType != EJson::String)
        return refuse(tr("%1: \"name\" must be a string").arg(named()));
    block.strName = source.name.eType == EJson::String ? text(source.name.strRaw) : block.strId;

    if (source.inPorts.eType != EJson::Missing && (!toInt(source.inPorts, &block.nInPorts) || block.nInPorts < 0))
        return refuse(tr("%1: \"inPorts\" must be a whole number of at least 0").arg(named()));

    if (source.eProperties != EJson::Missing && source.eProperties != EJson::Object)
        return refuse(tr("%1: \"properties\" must be an object").arg(named()));
    // Checked in key order, so that the first fault named does not depend
    // on the order in which the file lists them.
    std::vector<const std::pair<QString, SField>*> vecProperty;
    for (const auto& property : source.vecProperty)
        vecProperty.push_back(&property);
    std::sort(vecProperty.begin(), vecProperty.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* pProperty : vecProperty) {
        const SField& field = pProperty->second;
        // The host's own property: whether the block holds its output for a step.
        if (pProperty->first == QLatin1String("delaysOutput")) {
            if (field.eType != EJson::Bool)
                return refuse(tr("%1: property \"delaysOutput\" must be true or false, not %2")
                                  .arg(named(), typeName(field.eType)));
            block.mapProperties.insert(pProperty->first, QVariant(field.dNumber != 0));
            continue;
        }
        if (field.eType != EJson::String && field.eType != EJson::Number)
            return refuse(tr("%1: property \"%2\" must be a string or a number, not %3")
                              .arg(named(), excerpt(pProperty->first), typeName(field.eType)));
        if (pProperty->first.isEmpty())
            return refuse(tr("%1: a property needs a name").arg(named()));
        block.mapProperties.insert(pProperty->first,
            field.eType == EJson::String ? QVariant(text(field.strRaw)) : QVariant(field.dNumber));
    }

    m_mapIndex.emplace(source.id.strRaw, int(m_diagram.vecBlock.size()));
    m_diagram.vecBlock.push_back(std::move(block));
    m_block = SRawBlock();
    return true;
}

template <typename FWhere>
bool CHandler::readPort(const SField& field, const char* pKey, FWhere where, int* pPort)
{
    if (field.eType == EJson::Missing)
        return true;
    if (!toInt(field, pPort))
        return refuse(tr("%1: \"%2\" must be a whole number").arg(where(), QLatin1String(pKey)));
    return true;
}

bool CHandler::takeWire(const SRawWire& source, std::size_t nWire)
{
    const auto where = [&] { return tr("wire %1").arg(nWire); };
    SToolWire wire;
    for (const char* pKey : {"from", "to"}) {
        const bool bFrom = qstrcmp(pKey, "from") == 0;
        const SField& end = bFrom ? source.from : source.to;
        if (end.eType != EJson::String)
            return refuse(tr("%1: \"%2\" must be the id of a block").arg(where(), QLatin1String(pKey)));
        const auto itBlock = m_mapIndex.find(end.strRaw);
        if (itBlock == m_mapIndex.end())
            return refuse(tr("%1: \"%2\" names the unknown block \"%3\"")
                              .arg(where(), QLatin1String(pKey), excerpt(text(end.strRaw))));
        (bFrom ? wire.nFrom : wire.nTo) = itBlock->second;
    }
    if (!readPort(source.outPort, "outPort", where, &wire.nOutPort)
        || !readPort(source.inPort, "inPort", where, &wire.nInPort))
        return false;
    // The library counts wired inputs only, so a port outside the block's
    // range would leave one of its own ports unwired and still pass.
    const SToolBlock& target = m_diagram.vecBlock[std::size_t(wire.nTo)];
    if (wire.nInPort < 0 || wire.nInPort >= target.nInPorts)
        return refuse(tr("%1: \"inPort\" %2 is not an input of \"%3\", which has %4 input ports")
                          .arg(where(), QString::number(wire.nInPort), excerpt(target.strId),
                               QString::number(target.nInPorts)));
    if (wire.nOutPort < 0)
        return refuse(tr("%1: \"outPort\" %2 must be at least 0").arg(where(), QString::number(wire.nOutPort)));

    const std::uint64_t nPort = (std::uint64_t(unsigned(wire.nTo)) << 32) | unsigned(wire.nInPort);
    const auto fed = m_mapFed.emplace(nPort, int(nWire));
    if (!fed.second)
        return refuse(tr("%1 feeds input %2 of \"%3\", which wire %4 already feeds")
                          .arg(where(), QString::number(wire.nInPort), excerpt(target.strId),
                               QString::number(fed.first->second)));
    m_diagram.vecWire.push_back(wire);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
//  One pass over the file
// ---------------------------------------------------------------------------

bool CDiagramReader::fail(const QString& strWhat, qint64 nOffset)
{
    m_strError = tr("%1: %2").arg(m_strSource, strWhat);
    m_nErrorOffset = nOffset;
    return false;
}

bool CDiagramReader::read(const QByteArray& baData, const QString& strSource)
{
    m_diagram = SToolDiagram();
    m_strSource = strSource;
    m_strError.clear();
    m_nErrorOffset = -1;

    // JSON has no raw NUL, and the parser would take one for the end.
    const int nNul = baData.indexOf('\0');
    if (nNul >= 0)
        return fail(tr("invalid JSON at offset %1: a NUL byte").arg(nNul), nNul);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (std::all_of(baData.constBegin(), baData.constEnd(), isSpace))
        return fail(tr("invalid JSON at offset 0: the file holds no JSON"), 0);

    // The parser keeps its own stack: a deeply nested file cannot exhaust the thread's.
    const char* pBegin = baData.constData();
    const char* pRead = pBegin;
    CHandler handler(pBegin, pBegin + baData.size(), &pRead, m_diagram);
    const SCountingIterator first{pBegin, &pRead};
    const SCountingIterator last{pBegin + baData.size(), &pRead};
    if (!nlohmann::json::sax_parse(first, last, &handler)) {
        m_diagram = SToolDiagram();
        return fail(handler.error(), handler.errorOffset());
    }
    if (!handler.finish()) {
        m_diagram = SToolDiagram();
        return fail(handler.error(), handler.errorOffset());
    }
    return true;
}
