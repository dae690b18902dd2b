// SPDX-License-Identifier: BSD-3-Clause
#include "DiagramReader.h"

#include "FlatIndex.h"
#include "JsonScanner.h"
#include "RawDiagram.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

using namespace blockorder;

namespace {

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
bool toInt(EJson eType, double dValue, int* pOut)
{
    if (eType != EJson::Number)
        return false;
    if (std::floor(dValue) != dValue || dValue < double(std::numeric_limits<int>::min())
        || dValue > double(std::numeric_limits<int>::max()))
        return false;
    *pOut = int(dValue);
    return true;
}

QString text(std::string_view bytes)
{
    return SToolDiagram::text(bytes);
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

// A string of the file, which the parser has already found valid, decoded
// again from its opening quote: keys are kept as offsets, not as texts.
std::string_view decodeAt(const char* pQuote, const char* pEnd, std::string* pBuffer)
{
    const char* p = pQuote + 1;
    const char* pPlain = p;
    while (p < pEnd && *p != '"' && *p != '\\')
        ++p;
    if (p < pEnd && *p == '"')
        return std::string_view(pPlain, std::size_t(p - pPlain));
    pBuffer->assign(pPlain, std::size_t(p - pPlain));
    const auto hex = [](const char* q) {
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = q[i];
            n = n * 16 + std::uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return n;
    };
    while (*p != '"') {
        if (*p != '\\') {
            *pBuffer += *p++;
            continue;
        }
        ++p;
        switch (*p++) {
        case 'b': *pBuffer += '\b'; break;
        case 'f': *pBuffer += '\f'; break;
        case 'n': *pBuffer += '\n'; break;
        case 'r': *pBuffer += '\r'; break;
        case 't': *pBuffer += '\t'; break;
        case 'u': {
            std::uint32_t n = hex(p);
            p += 4;
            if (n >= 0xD800 && n <= 0xDBFF) {
                n = (n << 10) + hex(p + 2) - 0x35FDC00u;
                p += 6;
            }
            detail::appendUtf8(*pBuffer, n);
            break;
        }
        default: *pBuffer += p[-1]; break; // '"', '\\', '/'
        }
    }
    return *pBuffer;
}

// Calls @p fn with each key of the object that opens at @p pOpen, up to
// @p pLimit: the file is valid JSON there, so brackets and quotes suffice.
template <typename FKey>
bool forEachKey(const char* pOpen, const char* pLimit, const char* pEnd, FKey fn)
{
    std::string strBuffer;
    int nDepth = 0;
    bool bKey = true;
    for (const char* p = pOpen + 1; p < pLimit; ++p) {
        switch (*p) {
        case '"': {
            const char* pQuote = p;
            for (++p; *p != '"'; ++p)
                if (*p == '\\')
                    ++p;
            if (nDepth == 0 && bKey) {
                if (fn(decodeAt(pQuote, pEnd, &strBuffer), pQuote))
                    return true;
                bKey = false;
            }
            break;
        }
        case '{': case '[': ++nDepth; break;
        case '}': case ']': --nDepth; break;
        case ',': bKey = bKey || nDepth == 0; break;
        default: break;
        }
    }
    return false;
}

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
    CHandler(const char* pBegin, const char* pEnd, SToolDiagram& diagram)
        : m_pBegin(pBegin)
        , m_pEnd(pEnd)
        , m_diagram(diagram)
        , m_nSeed(hashSeed())
    {
    }

    // The parser's events (JsonScanner.h).
    bool null() { return value(EJson::Null, {}, 0, false, 0); }
    bool boolean(bool b) { return value(EJson::Bool, {}, 0, false, b ? 1 : 0); }
    bool number(double d) { return value(EJson::Number, {}, 0, false, d); }
    bool string(std::string_view bytes, std::size_t nQuote, bool bRaw) { return value(EJson::String, bytes, nQuote, bRaw, 0); }
    bool key(std::string_view bytes, std::size_t nQuote, bool bRaw);
    bool startObject(std::size_t nOffset) { return open(EJson::Object, nOffset); }
    bool endObject(std::size_t) { return close(); }
    bool startArray(std::size_t nOffset) { return open(EJson::Array, nOffset); }
    bool endArray(std::size_t) { return close(); }

    /** @short After a refusal: what, without the file's name. */
    const QString& error() const { return m_strError; }
    /** @short After the whole file was read: the checks that need all of it. */
    bool finish();

private:
    enum class EFrame : std::uint8_t { Root, Blocks, Block, Properties, Wires, Wire, Skip };
    // The fields that a key names; the value that follows goes there.
    enum class EField : std::uint8_t {
        None, Blocks, Wires, Id, Type, Name, InPorts, Properties, InputKey, OutputKey, Delays, OtherProperty,
        From, To, OutPort, InPort
    };
    struct SFrame
    {
        EFrame eKind = EFrame::Skip;
        EField eField = EField::None;
        std::size_t nOpen = 0;        // the offset of its '{' or '['
        std::size_t nKeyBegin = 0;    // its keys on the key stack, while they are few
        std::size_t nKeys = 0;
        std::size_t nKey = 0;         // the offset of the last key's opening quote
        std::vector<std::uint32_t> vecPrint; // and then: hashes' high halves, by their low bits
    };
    struct SKey
    {
        std::uint32_t nQuote; // its opening quote
        std::uint32_t nSize;  // its decoded size
        bool bRaw;            // no escape: its bytes follow the quote
    };

    bool refuse(const QString& strWhy)
    {
        m_strError = strWhy;
        return false;
    }
    bool value(EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d);
    bool open(EJson eType, std::size_t nOffset);
    bool close();
    EFrame place(EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d, bool* pOk);
    bool repeated(SFrame& frame, std::string_view bytes, std::size_t nQuote, bool bRaw);
    void rebuildPrints(SFrame& frame, std::size_t nSlots, std::size_t nLimit);
    TextRef keep(std::string_view bytes, std::size_t nQuote, bool bRaw);
    void noteProperty(std::size_t nKey, EJson eType);
    bool takeBlock();
    bool takeWire(const SEarlyWire& wire, std::size_t nWire, bool bHashed);
    long long blockOf(std::string_view id, std::uint64_t nHash) const;
    long long endOf(bool bFrom, std::string_view id, std::uint64_t nHash);
    std::uint64_t hashOfBlock(std::uint32_t b) const { return hashBytes(m_diagram.idBytes(b), m_nSeed); }
    static std::uint64_t portKey(int nBlock, int nPort)
    {
        return (std::uint64_t(unsigned(nBlock)) << 32) | unsigned(nPort);
    }
    QString keyText(std::size_t nQuote) const
    {
        std::string strBuffer;
        return text(decodeAt(m_pBegin + nQuote, m_pEnd, &strBuffer));
    }

    const char* m_pBegin;
    const char* m_pEnd;
    SToolDiagram& m_diagram;
    const std::uint64_t m_nSeed;
    std::vector<SFrame> m_vecFrame;
    std::vector<SKey> m_vecKey; // the keys of the open objects that have few
    QString m_strError;

    EJson m_eBlocks = EJson::Missing;
    bool m_bBlocksDone = false;      // the "blocks" array has closed
    std::size_t m_nBlocks = 0;       // elements of "blocks" so far
    std::size_t m_nWires = 0;        // elements of "wires" so far
    SRawBlock m_block;               // the block being read
    SEarlyWire m_wire;               // the wire being read
    std::vector<SEarlyWire> m_vecEarlyWire; // wires before "blocks": checked once the blocks are known
    CFlatIndex m_ids;                // blocks by id
    long long m_aLastEnd[2] = {-1, -1}; // the blocks that the last wire's ends named: the next wire's often do too
    std::uint64_t m_aEndHash[2] = {0, 0}; // the ends' hashes, made as they are read so that the index is fetched meanwhile
    std::uint64_t m_nIdHash = 0;      // and the block's id's
    // The input ports that wires feed: of blocks with at most 64, a bit per
    // port beside the block's extra, where wires to one block find them
    // together; of the others, a set of (block, port).
    std::vector<std::uint64_t> m_vecFedPorts;
    CFlatKeySet m_fed;
    QString m_strFaultKey;           // the first faulty property's key, decoded once
};

bool CHandler::key(std::string_view bytes, std::size_t nQuote, bool bRaw)
{
    SFrame& frame = m_vecFrame.back();
    // Keys compare as the parser decoded them; an object keeps hashes and
    // offsets of its keys, not their texts.
    if (repeated(frame, bytes, nQuote, bRaw))
        return refuse(tr("the key \"%1\" is repeated in one object at offset %2")
                          .arg(excerpt(text(bytes)), QString::number(nQuote)));
    frame.nKey = nQuote;
    const auto is = [&](std::string_view name) { return bytes.size() == name.size() && bytes == name; };
    switch (frame.eKind) {
    case EFrame::Root:
        frame.eField = is("blocks") ? EField::Blocks : is("wires") ? EField::Wires : EField::None;
        break;
    case EFrame::Block:
        frame.eField = is("id") ? EField::Id : is("type") ? EField::Type : is("name") ? EField::Name
            : is("inPorts") ? EField::InPorts : is("properties") ? EField::Properties : EField::None;
        break;
    case EFrame::Properties:
        frame.eField = is("InputKeyId") ? EField::InputKey : is("OutputKeyId") ? EField::OutputKey
            : is("delaysOutput") ? EField::Delays : EField::OtherProperty;
        break;
    case EFrame::Wire:
        frame.eField = is("from") ? EField::From : is("to") ? EField::To : is("outPort") ? EField::OutPort
            : is("inPort") ? EField::InPort : EField::None;
        break;
    default:
        frame.eField = EField::None;
        break;
    }
    return true;
}

// Whether the object already holds the key. Few keys are compared one by
// one; past 16, by a table of the hashes' high halves placed by their low
// halves, and a match there is confirmed by reading the object's keys again
// (a seeded 64-bit hash: about once in 10^9 keys for nothing).
bool CHandler::repeated(SFrame& frame, std::string_view bytes, std::size_t nQuote, bool bRaw)
{
    constexpr std::size_t kFew = 16;
    if (frame.vecPrint.empty()) {
        Q_ASSERT(frame.nKeyBegin + frame.nKeys == m_vecKey.size());
        for (std::size_t k = frame.nKeyBegin; k < m_vecKey.size(); ++k) {
            const SKey& other = m_vecKey[k];
            if (other.nSize != bytes.size())
                continue;
            if (other.bRaw ? std::memcmp(m_pBegin + other.nQuote + 1, bytes.data(), bytes.size()) == 0
                           : [&] {
                                 std::string strBuffer;
                                 return decodeAt(m_pBegin + other.nQuote, m_pEnd, &strBuffer) == bytes;
                             }())
                return true;
        }
        if (frame.nKeys < kFew) {
            Q_ASSERT(nQuote <= kMaxOffset);
            m_vecKey.push_back({std::uint32_t(nQuote), std::uint32_t(bytes.size()), bRaw});
            ++frame.nKeys;
            return false;
        }
        m_vecKey.resize(frame.nKeyBegin);
        rebuildPrints(frame, 64, nQuote);
    }
    const std::uint64_t nHash = hashBytes(bytes, m_nSeed);
    const auto print = [](std::uint64_t n) { return std::max<std::uint32_t>(std::uint32_t(n >> 32), 1); };
    const std::uint32_t nPrint = print(nHash);
    const std::size_t nMask = frame.vecPrint.size() - 1;
    std::size_t i = std::size_t(nHash) & nMask;
    bool bMaybe = false;
    for (; frame.vecPrint[i] != 0; i = (i + 1) & nMask)
        bMaybe = bMaybe || frame.vecPrint[i] == nPrint;
    if (bMaybe && forEachKey(m_pBegin + frame.nOpen, m_pBegin + nQuote, m_pEnd,
                             [&](std::string_view other, const char*) { return other == bytes; }))
        return true;
    frame.vecPrint[i] = nPrint;
    ++frame.nKeys;
    // At most seven eighths full: probes stay short, the table 5 to 9 bytes a key.
    if (frame.nKeys * 8 > frame.vecPrint.size() * 7)
        rebuildPrints(frame, frame.vecPrint.size() * 2, nQuote + 1);
    return false;
}

// The table made anew from the object's keys, read again from the file
// (the table keeps no hash whole): linear over all the growths.
void CHandler::rebuildPrints(SFrame& frame, std::size_t nSlots, std::size_t nLimit)
{
    frame.vecPrint = std::vector<std::uint32_t>();
    frame.vecPrint.assign(nSlots, 0);
    const std::size_t nMask = nSlots - 1;
    std::size_t nKeys = 0;
    forEachKey(m_pBegin + frame.nOpen, m_pBegin + nLimit, m_pEnd, [&](std::string_view other, const char*) {
        const std::uint64_t nHash = hashBytes(other, m_nSeed);
        std::size_t i = std::size_t(nHash) & nMask;
        while (frame.vecPrint[i] != 0)
            i = (i + 1) & nMask;
        frame.vecPrint[i] = std::max<std::uint32_t>(std::uint32_t(nHash >> 32), 1);
        ++nKeys;
        return false;
    });
    frame.nKeys = nKeys;
}

// A text that the diagram keeps: where the file holds it, or decoded in the pool.
TextRef CHandler::keep(std::string_view bytes, std::size_t nQuote, bool bRaw)
{
    if (bRaw) {
        Q_ASSERT(nQuote + 1 <= kMaxOffset);
        return TextRef(nQuote + 1);
    }
    return m_diagram.pool(bytes);
}

// A property that the host does not use is checked and forgotten; of the
// faulty ones only the first in key order is kept, so that the fault named
// does not depend on the order in which the file lists them.
void CHandler::noteProperty(std::size_t nKey, EJson eType)
{
    std::string strBuffer;
    const std::string_view key = decodeAt(m_pBegin + nKey, m_pEnd, &strBuffer);
    SRawBlock::EFault eFault = SRawBlock::NoFault;
    if (key == "delaysOutput") {
        if (eType != EJson::Bool)
            eFault = SRawBlock::DelaysNotBool;
    } else if (eType != EJson::String && eType != EJson::Number) {
        eFault = SRawBlock::NotStringOrNumber;
    } else if (key.empty()) {
        eFault = SRawBlock::NoName;
    }
    if (eFault == SRawBlock::NoFault)
        return;
    const QString strKey = text(key);
    if (m_block.eFault != SRawBlock::NoFault && !(strKey < m_strFaultKey))
        return;
    m_block.eFault = eFault;
    m_block.nFaultKey = nKey;
    m_block.eFaultType = eType;
    m_strFaultKey = strKey;
}

// Where a value of the top frame goes, if anywhere: records it, and says
// what frame a container there opens.
CHandler::EFrame CHandler::place(EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d, bool* pOk)
{
    const auto fill = [&](SRawField& field) {
        field.eType = eType;
        if (eType == EJson::String)
            field.text = keep(bytes, nQuote, bRaw);
        field.dNumber = d;
    };
    if (m_vecFrame.empty()) {
        if (eType != EJson::Object)
            *pOk = refuse(tr("the top level must be an object with \"blocks\" and \"wires\""));
        return EFrame::Root;
    }
    SFrame& frame = m_vecFrame.back();
    switch (frame.eKind) {
    case EFrame::Root:
        if (frame.eField == EField::Blocks) {
            m_eBlocks = eType;
            if (eType != EJson::Array)
                *pOk = refuse(tr("\"blocks\" must be an array, not %1").arg(typeName(eType)));
            return EFrame::Blocks;
        }
        if (frame.eField == EField::Wires) {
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
        switch (frame.eField) {
        case EField::Id:
            fill(m_block.id);
            if (eType == EJson::String) {
                m_nIdHash = hashBytes(bytes, m_nSeed);
                m_ids.prefetch(m_nIdHash);
            }
            break;
        case EField::Type: fill(m_block.type); break;
        case EField::Name: fill(m_block.name); break;
        case EField::InPorts: fill(m_block.inPorts); break;
        case EField::Properties:
            m_block.eProperties = eType;
            return eType == EJson::Object ? EFrame::Properties : EFrame::Skip;
        default: break;
        }
        return EFrame::Skip;
    case EFrame::Properties: {
        SKeptValue* pKept = frame.eField == EField::InputKey ? &m_block.kept.inputKey
            : frame.eField == EField::OutputKey              ? &m_block.kept.outputKey
            : frame.eField == EField::Delays                 ? &m_block.kept.delays
                                                             : nullptr;
        const bool bKeptType = frame.eField == EField::Delays ? eType == EJson::Bool
                                                              : eType == EJson::String || eType == EJson::Number;
        if (pKept != nullptr && bKeptType) {
            pKept->eType = eType == EJson::String ? SKeptValue::String
                : eType == EJson::Number          ? SKeptValue::Number
                                                  : SKeptValue::Bool;
            pKept->dNumber = d;
            if (eType == EJson::String)
                pKept->text = keep(bytes, nQuote, bRaw);
            m_block.bKept = true;
        } else {
            noteProperty(frame.nKey, eType);
        }
        return EFrame::Skip;
    }
    case EFrame::Wires:
        ++m_nWires;
        if (eType != EJson::Object)
            *pOk = refuse(tr("wire %1 must be an object, not %2").arg(QString::number(m_nWires), typeName(eType)));
        m_wire = SEarlyWire();
        return EFrame::Wire;
    case EFrame::Wire:
        switch (frame.eField) {
        case EField::From:
        case EField::To:
            (frame.eField == EField::From ? m_wire.from : m_wire.to) =
                eType == EJson::String ? keep(bytes, nQuote, bRaw) : kNoText;
            if (eType == EJson::String && m_bBlocksDone) {
                const std::uint64_t nHash = hashBytes(bytes, m_nSeed);
                m_aEndHash[frame.eField == EField::From ? 0 : 1] = nHash;
                m_ids.prefetch(nHash);
            }
            break;
        case EField::OutPort:
        case EField::InPort: {
            const bool bOut = frame.eField == EField::OutPort;
            int nPort = 0;
            if (toInt(eType, d, &nPort))
                (bOut ? m_wire.nOutPort : m_wire.nInPort) = nPort;
            else
                m_wire.nBadPorts |= bOut ? 1 : 2;
            break;
        }
        default: break;
        }
        return EFrame::Skip;
    case EFrame::Skip:
        break;
    }
    return EFrame::Skip;
}

bool CHandler::value(EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d)
{
    bool bOk = true;
    place(eType, bytes, nQuote, bRaw, d, &bOk);
    return bOk;
}

bool CHandler::open(EJson eType, std::size_t nOffset)
{
    bool bOk = true;
    const EFrame eKind = place(eType, {}, 0, false, 0, &bOk);
    SFrame frame;
    frame.eKind = eKind;
    frame.nOpen = nOffset;
    frame.nKeyBegin = m_vecKey.size();
    m_vecFrame.push_back(std::move(frame));
    return bOk;
}

bool CHandler::close()
{
    const EFrame eKind = m_vecFrame.back().eKind;
    if (m_vecFrame.back().vecPrint.empty())
        m_vecKey.resize(m_vecFrame.back().nKeyBegin);
    m_vecFrame.pop_back();
    switch (eKind) {
    case EFrame::Block:
        return takeBlock();
    case EFrame::Blocks:
        m_bBlocksDone = true;
        // Wires that came first are checked now that the blocks are known.
        for (std::size_t w = 0; w < m_vecEarlyWire.size(); ++w)
            if (!takeWire(m_vecEarlyWire[w], w + 1, false))
                return false;
        m_vecEarlyWire = std::vector<SEarlyWire>();
        return true;
    case EFrame::Wire:
        if (!m_bBlocksDone) {
            m_vecEarlyWire.push_back(m_wire);
            return true;
        }
        return takeWire(m_wire, m_nWires, true);
    default:
        return true;
    }
}

bool CHandler::finish()
{
    if (m_eBlocks != EJson::Array)
        return refuse(tr("\"blocks\" must be an array, not %1").arg(typeName(m_eBlocks)));
    m_diagram.shrink();
    return true;
}

// ---------------------------------------------------------------------------
//  A block and a wire, checked as they close
// ---------------------------------------------------------------------------

long long CHandler::blockOf(std::string_view id, std::uint64_t nHash) const
{
    return m_ids.find(nHash, [&](std::uint32_t b) { return m_diagram.idIs(b, id); });
}

bool CHandler::takeBlock()
{
    const SRawBlock& source = m_block;
    // Made only for a message: most blocks need none.
    const auto where = [&] { return tr("block %1").arg(m_nBlocks); };

    if (source.id.eType != EJson::String || m_diagram.bytes(source.id.text).empty())
        return refuse(tr("%1 needs an \"id\" that is a non-empty string").arg(where()));
    // Ids compare as bytes: the parser has checked that they are UTF-8.
    const std::string_view id = m_diagram.bytes(source.id.text);
    const long long nSame = blockOf(id, m_nIdHash);
    if (nSame >= 0)
        return refuse(tr("%1 repeats the id \"%2\" of block %3")
                          .arg(where(), excerpt(text(id)), QString::number(nSame + 1)));
    const auto named = [&] { return tr("%1 (\"%2\")").arg(where(), excerpt(text(id))); };

    if (source.type.eType != EJson::Missing && source.type.eType != EJson::String)
        return refuse(tr("%1: \"type\" must be a string").arg(named()));
    if (source.name.eType != EJson::Missing && source.name.eType != EJson::String)
        return refuse(tr("%1: \"name\" must be a string").arg(named()));
    int nInPorts = 0;
    if (source.inPorts.eType != EJson::Missing
        && (!toInt(source.inPorts.eType, source.inPorts.dNumber, &nInPorts) || nInPorts < 0))
        return refuse(tr("%1: \"inPorts\" must be a whole number of at least 0").arg(named()));
    if (source.eProperties != EJson::Missing && source.eProperties != EJson::Object)
        return refuse(tr("%1: \"properties\" must be an object").arg(named()));
    switch (source.eFault) {
    case SRawBlock::DelaysNotBool:
        return refuse(tr("%1: property \"delaysOutput\" must be true or false, not %2")
                          .arg(named(), typeName(source.eFaultType)));
    case SRawBlock::NotStringOrNumber:
        return refuse(tr("%1: property \"%2\" must be a string or a number, not %3")
                          .arg(named(), excerpt(m_strFaultKey), typeName(source.eFaultType)));
    case SRawBlock::NoName:
        return refuse(tr("%1: a property needs a name").arg(named()));
    case SRawBlock::NoFault:
        break;
    }

    const auto b = std::uint32_t(m_diagram.blockCount());
    SBlockExtra extra;
    extra.type = source.type.eType == EJson::String ? source.type.text : kNoText;
    extra.name = source.name.eType == EJson::String ? source.name.text : kNoText;
    extra.nInPorts = nInPorts;
    const bool bExtra = extra.type != kNoText || extra.name != kNoText || nInPorts != 0 || source.bKept;
    m_diagram.addBlock(source.id.text, bExtra ? &extra : nullptr, source.bKept ? &source.kept : nullptr);
    m_ids.insert(m_nIdHash, b, [this](std::uint32_t n) { return hashOfBlock(n); });
    return true;
}

// A wire's end: wires come grouped by the block they feed or the block that
// feeds them, so the block of the last wire is tried before the index.
long long CHandler::endOf(bool bFrom, std::string_view id, std::uint64_t nHash)
{
    long long& nLast = m_aLastEnd[bFrom ? 0 : 1];
    if (nLast >= 0 && m_diagram.idIs(std::size_t(nLast), id))
        return nLast;
    nLast = blockOf(id, nHash);
    return nLast;
}

bool CHandler::takeWire(const SEarlyWire& source, std::size_t nWire, bool bHashed)
{
    const auto where = [&] { return tr("wire %1").arg(nWire); };
    SToolWire wire;
    for (const bool bFrom : {true, false}) {
        const char* pKey = bFrom ? "from" : "to";
        const TextRef end = bFrom ? source.from : source.to;
        if (end == kNoText)
            return refuse(tr("%1: \"%2\" must be the id of a block").arg(where(), QLatin1String(pKey)));
        const std::string_view id = m_diagram.bytes(end);
        const long long nBlock = endOf(bFrom, id, bHashed ? m_aEndHash[bFrom ? 0 : 1] : hashBytes(id, m_nSeed));
        if (nBlock < 0)
            return refuse(tr("%1: \"%2\" names the unknown block \"%3\"")
                              .arg(where(), QLatin1String(pKey), excerpt(text(id))));
        (bFrom ? wire.nFrom : wire.nTo) = int(nBlock);
    }
    if (source.nBadPorts & 1)
        return refuse(tr("%1: \"%2\" must be a whole number").arg(where(), QLatin1String("outPort")));
    if (source.nBadPorts & 2)
        return refuse(tr("%1: \"%2\" must be a whole number").arg(where(), QLatin1String("inPort")));
    wire.nOutPort = source.nOutPort;
    wire.nInPort = source.nInPort;
    // The library counts wired inputs only, so a port outside the block's
    // range would leave one of its own ports unwired and still pass.
    const int nTargetPorts = m_diagram.inPorts(std::size_t(wire.nTo));
    const auto target = [&] { return excerpt(m_diagram.id(std::size_t(wire.nTo))); };
    if (wire.nInPort < 0 || wire.nInPort >= nTargetPorts)
        return refuse(tr("%1: \"inPort\" %2 is not an input of \"%3\", which has %4 input ports")
                          .arg(where(), QString::number(wire.nInPort), target(), QString::number(nTargetPorts)));
    if (wire.nOutPort < 0)
        return refuse(tr("%1: \"outPort\" %2 must be at least 0").arg(where(), QString::number(wire.nOutPort)));

    bool bFree;
    if (nTargetPorts <= 64) {
        const long long nExtra = m_diagram.extraIndex(std::size_t(wire.nTo));
        Q_ASSERT(nExtra >= 0); // a block with ports has an extra
        if (m_vecFedPorts.size() < m_diagram.extraCount())
            m_vecFedPorts.resize(m_diagram.extraCount(), 0);
        std::uint64_t& nFed = m_vecFedPorts[std::size_t(nExtra)];
        const std::uint64_t nBit = std::uint64_t(1) << wire.nInPort;
        bFree = !(nFed & nBit);
        nFed |= nBit;
    } else {
        bFree = m_fed.insert(portKey(wire.nTo, wire.nInPort), m_nSeed);
    }
    if (!bFree) {
        // Which wire came first is looked for only now.
        const std::vector<SToolWire>& vecWire = m_diagram.vecWire;
        const auto itFed = std::find_if(vecWire.begin(), vecWire.end(), [&](const SToolWire& other) {
            return other.nTo == wire.nTo && other.nInPort == wire.nInPort;
        });
        Q_ASSERT(itFed != vecWire.end());
        return refuse(tr("%1 feeds input %2 of \"%3\", which wire %4 already feeds")
                          .arg(where(), QString::number(wire.nInPort), target(),
                               QString::number(itFed - vecWire.begin() + 1)));
    }
    m_diagram.vecWire.push_back(wire);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
//  One pass over the file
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

    // Offsets into the file are kept in 30 bits; the host reads at most 1 GiB.
    if (std::size_t(baData.size()) > std::size_t(kMaxOffset))
        return fail(tr("the file is larger than the 1024 MiB that the reader takes"));
    // JSON has no raw NUL.
    const void* pNul = std::memchr(baData.constData(), '\0', std::size_t(baData.size()));
    if (pNul != nullptr)
        return fail(tr("invalid JSON at offset %1: a NUL byte").arg(static_cast<const char*>(pNul) - baData.constData()));
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (std::all_of(baData.constBegin(), baData.constEnd(), isSpace))
        return fail(tr("invalid JSON at offset 0: the file holds no JSON"));

    const char* pBegin = baData.constData();
    const char* pEnd = pBegin + baData.size();
    m_diagram.setFile(baData);
    CHandler handler(pBegin, pEnd, m_diagram);
    CJsonScanner<CHandler> scanner(pBegin, pEnd, handler);
    const auto eResult = scanner.parse();
    if (eResult == CJsonScanner<CHandler>::EResult::Stopped) {
        m_diagram = SToolDiagram();
        return fail(handler.error());
    }
    if (eResult == CJsonScanner<CHandler>::EResult::Invalid) {
        m_diagram = SToolDiagram();
        const SJsonError& error = scanner.error();
        const QString strAt = QString::number(error.nOffset);
        switch (error.eKind) {
        case SJsonError::AtEnd:
            return fail(tr("invalid JSON at offset %1: the file ends before the JSON does").arg(baData.size()));
        case SJsonError::NotUtf8:
            return fail(tr("invalid JSON at offset %1: %2").arg(strAt, tr("a string holds bytes that are not UTF-8")));
        case SJsonError::Surrogate:
            return fail(tr("invalid JSON at offset %1: %2")
                            .arg(strAt, tr("a string holds a \\u escape of half a surrogate pair")));
        case SJsonError::NumberRange: {
            const QString strNumber = QString::fromLatin1(error.strWhat.data(), int(std::min<std::size_t>(error.strWhat.size(), 64)));
            return fail(tr("invalid JSON at offset %1: the number %2 is out of range").arg(strAt, excerpt(strNumber)));
        }
        case SJsonError::TooDeep:
            return fail(tr("invalid JSON at offset %1: nested deeper than %2 levels")
                            .arg(strAt, QString::number(CJsonScanner<CHandler>::kMaxDepth)));
        case SJsonError::Syntax:
            break;
        }
        return fail(tr("invalid JSON at offset %1: %2").arg(strAt, QString::fromUtf8(error.strWhat.c_str())));
    }
    if (!handler.finish()) {
        m_diagram = SToolDiagram();
        return fail(handler.error());
    }
    return true;
}
