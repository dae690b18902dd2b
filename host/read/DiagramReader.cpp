// SPDX-License-Identifier: BSD-3-Clause
#include "read/DiagramReader.h"

#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include "read/FlatIndex.h"
#include "read/RawDiagram.h"
#include "read/SaxIgnoreAll.h"

#include <QVariant>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

using namespace blockorder;

namespace {

// No diagram nests deeper than four levels; bounded, the frames stay few.
constexpr std::size_t kMaxDepth = 1000;

QString typeName(EJson eType)
{
    switch (eType) {
    case EJson::Null: return QStringLiteral("null");
    case EJson::Bool: return CToolText::tr("a boolean");
    case EJson::Number: return CToolText::tr("a number");
    case EJson::String: return CToolText::tr("a string");
    case EJson::Array: return CToolText::tr("an array");
    case EJson::Object: return CToolText::tr("an object");
    case EJson::Missing: break;
    }
    return CToolText::tr("missing");
}

// "offset N (line L, column C)" of a byte of the file: lines counted from
// 1 at each line feed, columns in characters from 1.
QString placeOf(const char* pBegin, std::size_t nOffset)
{
    std::size_t nLine = 1;
    std::size_t nColumn = 1;
    for (const char* p = pBegin; p != pBegin + nOffset; ++p) {
        if (*p == '\n') {
            ++nLine;
            nColumn = 1;
        } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            ++nColumn;
        }
    }
    return CToolText::tr("offset %1 (line %2, column %3)")
        .arg(QString::number(nOffset), QString::number(nLine), QString::number(nColumn));
}

// Whether @p strKey is @p pName typed with one slip: another case, or one
// letter more, less or other (Levenshtein distance 1, case aside).
bool isNearMiss(const std::string& strKey, const char* pName)
{
    const QString strA = QString::fromUtf8(strKey.data(), int(strKey.size())).toLower();
    const QString strB = QString::fromLatin1(pName).toLower();
    if (strA == strB)
        return strKey != pName;
    const int nA = strA.size();
    const int nB = strB.size();
    if (std::abs(nA - nB) > 1)
        return false;
    int i = 0;
    while (i < nA && i < nB && strA.at(i) == strB.at(i))
        ++i;
    // Past the first difference, the rest must agree after one edit.
    return nA == nB ? strA.mid(i + 1) == strB.mid(i + 1)
        : nA > nB   ? strA.mid(i + 1) == strB.mid(i)
                    : strA.mid(i) == strB.mid(i + 1);
}

// The known key that @p strKey is a slip of, or null.
template <std::size_t N> const char* nearMiss(const std::string& strKey, const char* const (&names)[N])
{
    for (const char* pName : names)
        if (isNearMiss(strKey, pName))
            return pName;
    return nullptr;
}

// The parser's names of tokens, in the reader's words; punctuation stays.
QString tokenInOwnWords(QString strToken)
{
    static const char* const kTokens[][2] = {
        {"end of input", QT_TRANSLATE_NOOP("blockorder", "the end of the file")},
        {"'[', '{', or a literal", QT_TRANSLATE_NOOP("blockorder", "'[', '{' or a value")},
        {"string literal", QT_TRANSLATE_NOOP("blockorder", "a string")},
        {"number literal", QT_TRANSLATE_NOOP("blockorder", "a number")},
        {"true literal", QT_TRANSLATE_NOOP("blockorder", "true")},
        {"false literal", QT_TRANSLATE_NOOP("blockorder", "false")},
        {"null literal", QT_TRANSLATE_NOOP("blockorder", "null")},
        {"<parse error>", QT_TRANSLATE_NOOP("blockorder", "something that is no JSON")},
    };
    strToken = strToken.trimmed();
    for (const auto& token : kTokens)
        if (strToken == QLatin1String(token[0]))
            return CToolText::tr(token[1]);
    return strToken;
}

// nlohmann's "syntax error while parsing CONTEXT - unexpected A; expected B"
// and its lexer's commonest faults, in the reader's words; anything else
// as the parser says it.
QString syntaxInOwnWords(const QString& strWhy)
{
    static const char* const kContexts[][2] = {
        {"value", QT_TRANSLATE_NOOP("blockorder", "a value")},
        {"object key", QT_TRANSLATE_NOOP("blockorder", "an object's key")},
        {"object separator", QT_TRANSLATE_NOOP("blockorder", "the ':' after a key")},
        {"object", QT_TRANSLATE_NOOP("blockorder", "an object")},
        {"array", QT_TRANSLATE_NOOP("blockorder", "an array")},
    };
    static const char* const kLexer[][2] = {
        {"invalid literal", QT_TRANSLATE_NOOP("blockorder", "a word that is not true, false or null")},
        {"invalid string: missing closing quote",
            QT_TRANSLATE_NOOP("blockorder", "a string without its closing quote")},
        {"invalid string: forbidden character after backslash",
            QT_TRANSLATE_NOOP("blockorder", "a backslash before a character that it cannot escape")},
        {"invalid string: '\\u' must be followed by 4 hex digits",
            QT_TRANSLATE_NOOP("blockorder", "a \\u escape without its 4 hex digits")},
        {"invalid string: control character",
            QT_TRANSLATE_NOOP("blockorder", "a control character in a string, where it must be escaped")},
        {"invalid BOM", QT_TRANSLATE_NOOP("blockorder", "a byte order mark that is not EF BB BF")},
        {"invalid number", QT_TRANSLATE_NOOP("blockorder", "a number not written as JSON writes numbers")},
        {"invalid string", QT_TRANSLATE_NOOP("blockorder", "a string that JSON does not allow")},
    };
    const QLatin1String kSyntax("syntax error while parsing ");
    if (!strWhy.startsWith(kSyntax))
        return strWhy;
    const int nDash = strWhy.indexOf(QLatin1String(" - "), kSyntax.size());
    if (nDash < 0)
        return strWhy;
    QString strContext = strWhy.mid(kSyntax.size(), nDash - kSyntax.size());
    for (const auto& context : kContexts)
        if (strContext == QLatin1String(context[0]))
            strContext = CToolText::tr(context[1]);
    QString strDetail = strWhy.mid(nDash + 3);
    QString strExpected;
    const int nExpected = strDetail.indexOf(QLatin1String("; expected "));
    if (nExpected > 0) {
        strExpected = tokenInOwnWords(strDetail.mid(nExpected + 11));
        strDetail.truncate(nExpected);
    }
    if (strDetail.startsWith(QLatin1String("unexpected ")))
        strDetail = tokenInOwnWords(strDetail.mid(11));
    else
        for (const auto& lexer : kLexer)
            if (strDetail.startsWith(QLatin1String(lexer[0])))
                strDetail = CToolText::tr(lexer[1]);
    if (!strExpected.isEmpty())
        strDetail = CToolText::tr("%1 where %2 belongs").arg(strDetail, strExpected);
    return CToolText::tr("in %1, %2").arg(strContext, strDetail);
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
    // Written out (WrittenOut.h), as every text from the file is in a message.
    constexpr int kMax = 40;
    if (strText.size() <= kMax)
        return writtenOut(strText);
    int nKeep = kMax - 1;
    if (strText.at(nKeep - 1).isHighSurrogate())
        --nKeep;
    return writtenOut(strText.left(nKeep)) + QChar(0x2026);
}

// The parser reads through this iterator, which notes how far it has read,
// so that a string's or a bracket's place in the file is known when the
// parser reports it.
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

// The string that opens at @p pQuote, decoded by the parser again: the
// reader keeps where a key is, not its text.
std::string stringAt(const char* pQuote, const char* pEnd)
{
    struct SOne : SSaxIgnoreAll
    {
        std::string* pOut;
        bool string(std::string& str)
        {
            pOut->swap(str);
            return false;
        }
    };
    std::string strOut;
    SOne one;
    one.pOut = &strOut;
    // Not strict: the parse ends with the string, not at the end of the file.
    nlohmann::json::sax_parse(pQuote, pEnd, &one, nlohmann::json::input_format_t::json, false);
    return strOut;
}

// Calls @p fn with each key of the object that opens at @p pOpen and is
// cut at @p pLimit, read again by the parser (which then finds the text
// cut short and stops), until @p fn returns true.
template <typename FKey> bool forEachKey(const char* pOpen, const char* pLimit, FKey fn)
{
    struct SKeys : SSaxIgnoreAll
    {
        FKey* pFn;
        std::size_t nDepth = 0;
        bool bFound = false;
        bool key(std::string& str)
        {
            if (nDepth == 1 && (*pFn)(str)) {
                bFound = true;
                return false;
            }
            return true;
        }
        bool start_object(std::size_t) { return ++nDepth, true; }
        bool end_object() { return --nDepth, true; }
        bool start_array(std::size_t) { return ++nDepth, true; }
        bool end_array() { return --nDepth, true; }
    };
    SKeys keys;
    keys.pFn = &fn;
    nlohmann::json::sax_parse(pOpen, pLimit, &keys);
    return keys.bFound;
}

// ---------------------------------------------------------------------------
//  The parser's events, checked as they come: each block and wire is taken
//  or refused as soon as it closes, so nothing is kept that a diagram does
//  not need, and a file that cannot be a diagram is refused at its first
//  element that cannot belong to one.
// ---------------------------------------------------------------------------

class CHandler
{
    Q_DECLARE_TR_FUNCTIONS(blockorder) // the host's one context (ToolText.h)

public:
    CHandler(const char* pBegin, const char* pEnd, const char** ppRead, SToolDiagram& diagram)
        : m_pBegin(pBegin)
        , m_pEnd(pEnd)
        , m_ppRead(ppRead)
        , m_diagram(diagram)
        , m_nSeed(hashSeed())
    { }

    // The parser's events (nlohmann::json's SAX interface).
    bool null() { return value(EJson::Null, {}, 0, false, 0); }
    bool boolean(bool b) { return value(EJson::Bool, {}, 0, false, b ? 1 : 0); }
    bool number_integer(std::int64_t n) { return value(EJson::Number, {}, 0, false, double(n)); }
    bool number_unsigned(std::uint64_t n) { return value(EJson::Number, {}, 0, false, double(n)); }
    bool number_float(double d, const std::string&) { return value(EJson::Number, {}, 0, false, d); }
    bool string(std::string& str)
    {
        std::size_t nQuote = 0;
        const bool bRaw = located(str, &nQuote, false);
        return value(EJson::String, str, nQuote, bRaw, 0);
    }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string& str);
    bool start_object(std::size_t) { return open(EJson::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(EJson::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error);

    /** @short After a refusal: what, without the file's name. */
    const QString& error() const { return m_strError; }
    std::size_t errorOffset() const { return m_nErrorOffset; }
    /** @short What was read but looks like a slip. */
    const QStringList& warnings() const { return m_listWarning; }
    /** @short After the whole file was read: the checks that need all of it. */
    bool finish();

private:
    enum class EFrame : std::uint8_t { Root, Blocks, Block, Properties, DelayedInputs, Wires, Wire, Skip };
    // The fields that a key names; the value that follows goes there.
    enum class EField : std::uint8_t {
        None,
        Blocks,
        Wires,
        Id,
        Type,
        Name,
        InPorts,
        Properties,
        InputKey,
        OutputKey,
        Delays,
        DelayedInputs,
        OtherProperty,
        From,
        To,
        OutPort,
        InPort
    };
    struct SFrame
    {
        EFrame eKind = EFrame::Skip;
        EField eField = EField::None;
        std::size_t nOpen = 0; // the offset of its '{' or '['
        std::size_t nKeyBegin = 0; // its keys on the key stack, while they are few
        std::size_t nKeys = 0;
        std::vector<std::uint32_t> vecPrint; // and then: hashes' high halves, by their low bits
    };
    struct SKey
    {
        std::uint64_t nHash; // of its decoded bytes
        std::uint32_t nQuote; // its opening quote
    };

    // The byte at fault: where a message names one, else the last byte read.
    bool refuse(const QString& strWhy, std::size_t nAt = std::size_t(-1))
    {
        m_strError = strWhy;
        const std::size_t nRead = readOffset() - (m_bPastNumber ? 1 : 0);
        m_nErrorOffset = nAt != std::size_t(-1) ? nAt : nRead > 0 ? nRead - 1 : 0;
        return false;
    }
    std::size_t readOffset() const { return std::size_t(*m_ppRead - m_pBegin); }
    bool located(const std::string& str, std::size_t* pQuote, bool bAlways) const;
    bool value(EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d);
    bool open(EJson eType);
    bool close();
    EFrame place(EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d, bool* pOk);
    bool repeated(SFrame& frame, const std::string& str, std::size_t nQuote);
    void rebuildPrints(SFrame& frame, std::size_t nSlots);
    void placePrint(SFrame& frame, std::uint64_t nHash);
    TextRef keep(std::string_view bytes, std::size_t nQuote, bool bRaw);
    void noteProperty(EField eField, EJson eType);
    bool takeBlock();
    bool takeWire(const SEarlyWire& wire, std::size_t nWire, bool bHashed);
    long long blockOf(std::string_view id, std::uint64_t nHash) const;
    long long endOf(std::string_view id, std::uint64_t nHash);
    static std::uint64_t portKey(int nBlock, int nPort)
    {
        return (std::uint64_t(unsigned(nBlock)) << 32) | unsigned(nPort);
    }

    const char* m_pBegin;
    const char* m_pEnd;
    const char** m_ppRead; // how far the parser has read
    SToolDiagram& m_diagram;
    const std::uint64_t m_nSeed;
    std::vector<SFrame> m_vecFrame;
    std::vector<SKey> m_vecKey; // the keys of the open objects that have few
    std::string m_strKey; // the last key of a block's properties
    QString m_strError;
    std::size_t m_nErrorOffset = 0;
    bool m_bPastNumber = false; // while a number's value is placed
    QStringList m_listWarning;

    EJson m_eBlocks = EJson::Missing;
    bool m_bBlocksDone = false; // the "blocks" array has closed
    std::size_t m_nBlocks = 0; // elements of "blocks" so far
    std::size_t m_nWires = 0; // elements of "wires" so far
    SRawBlock m_block; // the block being read
    SEarlyWire m_wire; // the wire being read
    std::vector<SEarlyWire> m_vecEarlyWire; // wires before "blocks": checked once the blocks are known
    CFlatIndex m_ids; // blocks by id
    // The blocks that recent wires named, by their ids' hashes: wires come
    // grouped by the blocks they join, and these stay in the cache where the
    // index's slots are far apart.
    struct SRecentEnd
    {
        std::uint64_t nHash = 0;
        long long nBlock = -1;
    };
    static constexpr std::size_t kRecentEnds = 256;
    SRecentEnd m_aRecentEnd[kRecentEnds];
    std::uint64_t m_aEndHash[2] = {
        0, 0}; // the ends' hashes, made as they are read so that the index is fetched meanwhile
    std::uint64_t m_nIdHash = 0; // and the block's id's
    // The input ports that wires feed: of blocks with at most 64, a bit per
    // port beside the block's extra, where wires to one block find them
    // together; of the others, a set of (block, port).
    std::vector<std::uint64_t> m_vecFedPorts;
    CFlatKeySet m_fed;
    QString m_strFaultKey; // the first faulty property's key
};

// The string that the parser has just read ends at the last byte read;
// when its bytes in the file are the decoded ones (no escape), it opens
// right before them. Otherwise its opening quote, found only if
// @p bAlways, is the last one before that which no backslash escapes.
bool CHandler::located(const std::string& str, std::size_t* pQuote, bool bAlways) const
{
    const char* pClose = *m_ppRead - 1;
    Q_ASSERT(pClose >= m_pBegin && *pClose == '"');
    const std::size_t nSize = str.size();
    // An escape takes more bytes than what it stands for, so a string whose
    // decoded bytes fill the span up to a quote, with no backslash among
    // them, has none.
    if (std::size_t(pClose - m_pBegin) > nSize) {
        const char* pOpen = pClose - 1 - nSize;
        // Most strings are a few bytes: a loop of the compiler's beats a call.
        bool bPlain = *pOpen == '"';
        for (const char* p = pOpen + 1; bPlain && p < pClose; ++p)
            bPlain = *p != '\\';
        if (bPlain) {
            *pQuote = std::size_t(pOpen - m_pBegin);
            return true;
        }
    }
    if (bAlways) {
        const char* pQuoteAt = pClose;
        while (pQuoteAt > m_pBegin) {
            --pQuoteAt;
            if (*pQuoteAt != '"')
                continue;
            const char* pSlash = pQuoteAt;
            while (pSlash > m_pBegin && pSlash[-1] == '\\')
                --pSlash;
            if ((pQuoteAt - pSlash) % 2 == 0)
                break;
        }
        *pQuote = std::size_t(pQuoteAt - m_pBegin);
    }
    return false;
}

bool CHandler::key(std::string& str)
{
    SFrame& frame = m_vecFrame.back();
    std::size_t nQuote = 0;
    located(str, &nQuote, true);
    // Keys compare as the parser decoded them; an object keeps hashes and
    // offsets of its keys, not their texts.
    if (repeated(frame, str, nQuote))
        return refuse(
            tr("the key \"%1\" is repeated in one object at %2").arg(excerpt(text(str)), placeOf(m_pBegin, nQuote)),
            nQuote);
    // Compared with each name at its own length, which the compiler unrolls.
    const auto is = [&](const auto& name) {
        return str.size() == sizeof(name) - 1 && std::memcmp(str.data(), name, sizeof(name) - 1) == 0;
    };
    switch (frame.eKind) {
    case EFrame::Root: frame.eField = is("blocks") ? EField::Blocks : is("wires") ? EField::Wires : EField::None; break;
    case EFrame::Block:
        frame.eField = is("id") ? EField::Id
            : is("type")        ? EField::Type
            : is("name")        ? EField::Name
            : is("inPorts")     ? EField::InPorts
            : is("properties")  ? EField::Properties
                                : EField::None;
        // A block may carry keys of its own (an editor's layout); one that
        // is a slip of a known key is most likely a typo.
        if (frame.eField == EField::None) {
            static const char* const kBlockKeys[] = {"id", "type", "name", "inPorts", "properties"};
            if (const char* pNear = nearMiss(str, kBlockKeys))
                m_listWarning << tr("block %1: the key \"%2\" is not read; did you mean \"%3\"?")
                                     .arg(QString::number(m_nBlocks), excerpt(text(str)), QLatin1String(pNear));
        }
        break;
    case EFrame::Properties:
        frame.eField = is("InputKeyId") ? EField::InputKey
            : is("OutputKeyId")         ? EField::OutputKey
            : is("delaysOutput")        ? EField::Delays
            : is("delayedInputs")       ? EField::DelayedInputs
                                        : EField::OtherProperty;
        if (frame.eField == EField::OtherProperty) {
            static const char* const kPropertyKeys[] = {"InputKeyId", "OutputKeyId", "delaysOutput", "delayedInputs"};
            if (const char* pNear = nearMiss(str, kPropertyKeys))
                m_listWarning << tr("block %1: the property \"%2\" is not read; did you mean \"%3\"?")
                                     .arg(QString::number(m_nBlocks), excerpt(text(str)), QLatin1String(pNear));
        }
        // Taken over, for a fault the value may show.
        m_strKey.swap(str);
        break;
    case EFrame::Wire:
        frame.eField = is("from") ? EField::From
            : is("to")            ? EField::To
            : is("outPort")       ? EField::OutPort
            : is("inPort")        ? EField::InPort
                                  : EField::None;
        // A wire has these four keys and no other: a typo would move it.
        if (frame.eField == EField::None) {
            static const char* const kWireKeys[] = {"from", "to", "outPort", "inPort"};
            const char* pNear = nearMiss(str, kWireKeys);
            return refuse(pNear != nullptr
                    ? tr("wire %1: unknown key \"%2\"; did you mean \"%3\"?")
                          .arg(QString::number(m_nWires), excerpt(text(str)), QLatin1String(pNear))
                    : tr("wire %1: unknown key \"%2\"; a wire has \"from\", \"to\", \"outPort\" and \"inPort\"")
                          .arg(QString::number(m_nWires), excerpt(text(str))));
        }
        break;
    default: frame.eField = EField::None; break;
    }
    return true;
}

// Whether the object already holds the key. Few keys are kept with their
// whole hashes and places; past 16, a table holds the hashes' high halves
// placed by their low halves. A match is confirmed by the parser reading
// the other key, or the object's keys, again (a seeded 64-bit hash: in the
// table, about once in 10^8 keys for nothing).
bool CHandler::repeated(SFrame& frame, const std::string& str, std::size_t nQuote)
{
    constexpr std::size_t kFew = 16;
    const std::uint64_t nHash = hashBytes(str, m_nSeed);
    if (frame.vecPrint.empty()) {
        Q_ASSERT(frame.nKeyBegin + frame.nKeys == m_vecKey.size());
        for (std::size_t k = frame.nKeyBegin; k < m_vecKey.size(); ++k)
            if (m_vecKey[k].nHash == nHash && stringAt(m_pBegin + m_vecKey[k].nQuote, m_pEnd) == str)
                return true;
        if (frame.nKeys < kFew) {
            Q_ASSERT(nQuote <= kMaxOffset);
            m_vecKey.push_back({nHash, std::uint32_t(nQuote)});
            ++frame.nKeys;
            return false;
        }
        // The few keys' hashes make the table; the list is given back.
        frame.vecPrint.assign(64, 0);
        for (std::size_t k = frame.nKeyBegin; k < m_vecKey.size(); ++k)
            placePrint(frame, m_vecKey[k].nHash);
        m_vecKey.resize(frame.nKeyBegin);
    }
    const std::uint32_t nPrint = std::max<std::uint32_t>(std::uint32_t(nHash >> 32), 1);
    const std::size_t nMask = frame.vecPrint.size() - 1;
    bool bMaybe = false;
    for (std::size_t i = std::size_t(nHash) & nMask; frame.vecPrint[i] != 0; i = (i + 1) & nMask)
        bMaybe = bMaybe || frame.vecPrint[i] == nPrint;
    if (bMaybe && forEachKey(m_pBegin + frame.nOpen, m_pBegin + nQuote, [&](const std::string& other) {
            return other == str;
        }))
        return true;
    placePrint(frame, nHash);
    ++frame.nKeys;
    // At most seven eighths full: probes stay short, the table 4.6 to 9.1 bytes a key.
    if (frame.nKeys * 8 > frame.vecPrint.size() * 7)
        rebuildPrints(frame, frame.vecPrint.size() * 2);
    return false;
}

void CHandler::placePrint(SFrame& frame, std::uint64_t nHash)
{
    const std::size_t nMask = frame.vecPrint.size() - 1;
    std::size_t i = std::size_t(nHash) & nMask;
    while (frame.vecPrint[i] != 0)
        i = (i + 1) & nMask;
    frame.vecPrint[i] = std::max<std::uint32_t>(std::uint32_t(nHash >> 32), 1);
}

// The table made anew from the object's keys up to the last one read,
// which the parser reads again from the file (the table keeps no hash
// whole): the old table goes first, so that the two are never held
// together, and the re-reads are linear over all the growths.
void CHandler::rebuildPrints(SFrame& frame, std::size_t nSlots)
{
    frame.vecPrint = std::vector<std::uint32_t>();
    frame.vecPrint.assign(nSlots, 0);
    const std::size_t nMask = nSlots - 1;
    // A large table's slots are far apart: each key's slot is asked for a
    // few keys ahead of placing it.
    constexpr std::size_t kAhead = 16;
    std::uint64_t aPending[kAhead];
    std::size_t nKeys = 0;
    forEachKey(m_pBegin + frame.nOpen, *m_ppRead, [&](const std::string& other) {
        const std::uint64_t nHash = hashBytes(other, m_nSeed);
        __builtin_prefetch(&frame.vecPrint[std::size_t(nHash) & nMask], 1);
        std::uint64_t& nSlot = aPending[nKeys % kAhead];
        if (nKeys >= kAhead)
            placePrint(frame, nSlot);
        nSlot = nHash;
        ++nKeys;
        return false;
    });
    for (std::size_t k = nKeys > kAhead ? nKeys - kAhead : 0; k < nKeys; ++k)
        placePrint(frame, aPending[k % kAhead]);
    Q_ASSERT(nKeys == frame.nKeys);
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
void CHandler::noteProperty(EField eField, EJson eType)
{
    SRawBlock::EFault eFault = SRawBlock::NoFault;
    if (eField == EField::Delays) {
        if (eType != EJson::Bool)
            eFault = SRawBlock::DelaysNotBool;
    } else if (eType != EJson::String && eType != EJson::Number) {
        eFault = SRawBlock::NotStringOrNumber;
    } else if (m_strKey.empty()) {
        eFault = SRawBlock::NoName;
    }
    if (eFault == SRawBlock::NoFault)
        return;
    const QString strKey = text(m_strKey);
    if (m_block.eFault != SRawBlock::NoFault && !(strKey < m_strFaultKey))
        return;
    m_block.eFault = eFault;
    m_block.eFaultType = eType;
    m_strFaultKey = strKey;
}

bool CHandler::parse_error(std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error)
{
    // The parser counts the end of the text as one more character read.
    const std::size_t nSize = std::size_t(m_pEnd - m_pBegin);
    if (nPosition > nSize)
        return refuse(
            tr("invalid JSON at %1: the file ends before the JSON does").arg(placeOf(m_pBegin, nSize)), nSize);
    const std::size_t nAt = nPosition > 0 ? nPosition - 1 : 0;
    QString strWhy = QString::fromUtf8(error.what());
    if (error.id == 406) {
        // A number past a double: the parser's message quotes all of it.
        const QString strNumber = QString::fromLatin1(strToken.data(), int(std::min<std::size_t>(strToken.size(), 64)));
        const std::size_t nStart = nPosition >= strToken.size() ? nPosition - strToken.size() : 0;
        return refuse(
            tr("invalid JSON at %1: the number %2 is out of range").arg(placeOf(m_pBegin, nStart), excerpt(strNumber)),
            nStart);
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
    else
        strWhy = syntaxInOwnWords(strWhy);
    return refuse(tr("invalid JSON at %1: %2").arg(placeOf(m_pBegin, nAt), strWhy), nAt);
}

// Where a value of the top frame goes, if anywhere: records it, and says
// what frame a container there opens.
CHandler::EFrame CHandler::place(
    EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d, bool* pOk)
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
        if (frame.eField == EField::DelayedInputs) {
            // The host's own property: which input ports do not feed through.
            m_block.bDelayed = true;
            m_block.bDelayedBad = eType != EJson::Array;
            m_block.kept.vecDelayedInput.clear();
            return eType == EJson::Array ? EFrame::DelayedInputs : EFrame::Skip;
        }
        SKeptValue* pKept = frame.eField == EField::InputKey ? &m_block.kept.inputKey
            : frame.eField == EField::OutputKey              ? &m_block.kept.outputKey
            : frame.eField == EField::Delays                 ? &m_block.kept.delays
                                                             : nullptr;
        const bool bKeptType =
            frame.eField == EField::Delays ? eType == EJson::Bool : eType == EJson::String || eType == EJson::Number;
        if (pKept != nullptr && bKeptType) {
            pKept->eType = eType == EJson::String ? SKeptValue::String
                : eType == EJson::Number          ? SKeptValue::Number
                                                  : SKeptValue::Bool;
            pKept->dNumber = d;
            if (eType == EJson::String)
                pKept->text = keep(bytes, nQuote, bRaw);
            m_block.bKept = true;
        } else {
            noteProperty(frame.eField, eType);
        }
        return EFrame::Skip;
    }
    case EFrame::DelayedInputs: {
        int nPort = 0;
        if (toInt(eType, d, &nPort))
            m_block.kept.vecDelayedInput.push_back(nPort);
        else
            m_block.bDelayedBad = true;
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
    case EFrame::Skip: break;
    }
    return EFrame::Skip;
}

bool CHandler::value(EJson eType, std::string_view bytes, std::size_t nQuote, bool bRaw, double d)
{
    // The parser has read one byte past a number, to see that it ended: a
    // refusal of the value points at its last byte all the same.
    m_bPastNumber = eType == EJson::Number;
    bool bOk = true;
    place(eType, bytes, nQuote, bRaw, d, &bOk);
    m_bPastNumber = false;
    return bOk;
}

bool CHandler::open(EJson eType)
{
    // The parser has just read the bracket.
    const std::size_t nOffset = readOffset() - 1;
    if (m_vecFrame.size() >= kMaxDepth)
        return refuse(tr("invalid JSON at %1: nested deeper than %2 levels")
                          .arg(placeOf(m_pBegin, nOffset), QString::number(kMaxDepth)),
            nOffset);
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
    case EFrame::Block: return takeBlock();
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
    default: return true;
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
    SRawBlock& source = m_block;
    // Made only for a message: most blocks need none.
    const auto where = [&] { return tr("block %1").arg(m_nBlocks); };

    if (source.id.eType != EJson::String || m_diagram.bytes(source.id.text).empty())
        return refuse(tr("%1 needs an \"id\" that is a non-empty string").arg(where()));
    // Ids compare as bytes: the parser has checked that they are UTF-8.
    const std::string_view id = m_diagram.bytes(source.id.text);
    const long long nSame = blockOf(id, m_nIdHash);
    if (nSame >= 0)
        return refuse(
            tr("%1 repeats the id \"%2\" of block %3").arg(where(), excerpt(text(id)), QString::number(nSame + 1)));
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
    case SRawBlock::NoName: return refuse(tr("%1: a property needs a name").arg(named()));
    case SRawBlock::NoFault: break;
    }
    if (source.bDelayed) {
        bool bBad = source.bDelayedBad;
        for (const int nPort : source.kept.vecDelayedInput)
            bBad = bBad || nPort < 0 || nPort >= nInPorts;
        if (bBad)
            return refuse(tr("%1: property \"delayedInputs\" must be an array of input ports, "
                             "each a whole number below \"inPorts\" (%2)")
                              .arg(named(), QString::number(nInPorts)));
        if (!source.kept.vecDelayedInput.empty())
            source.bKept = true;
    }

    const auto b = std::uint32_t(m_diagram.blockCount());
    SBlockExtra extra;
    extra.type = source.type.eType == EJson::String ? source.type.text : kNoText;
    extra.name = source.name.eType == EJson::String ? source.name.text : kNoText;
    extra.nInPorts = nInPorts;
    const bool bExtra = extra.type != kNoText || extra.name != kNoText || nInPorts != 0 || source.bKept;
    m_diagram.addBlock(source.id.text, bExtra ? &extra : nullptr, source.bKept ? &source.kept : nullptr);
    m_ids.insert(m_nIdHash, b);
    return true;
}

// A wire's end: the recent ends are tried before the index, a match there
// confirmed by the id's bytes like any other.
long long CHandler::endOf(std::string_view id, std::uint64_t nHash)
{
    SRecentEnd& recent = m_aRecentEnd[(nHash >> 32) % kRecentEnds];
    if (recent.nBlock >= 0 && recent.nHash == nHash && m_diagram.idIs(std::size_t(recent.nBlock), id))
        return recent.nBlock;
    const long long nBlock = blockOf(id, nHash);
    if (nBlock >= 0)
        recent = {nHash, nBlock};
    return nBlock;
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
        const long long nBlock = endOf(id, bHashed ? m_aEndHash[bFrom ? 0 : 1] : hashBytes(id, m_nSeed));
        if (nBlock < 0)
            return refuse(
                tr("%1: \"%2\" names the unknown block \"%3\"").arg(where(), QLatin1String(pKey), excerpt(text(id))));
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
        const auto itFed = std::find_if(vecWire.begin(), vecWire.end(),
            [&](const SToolWire& other) { return other.nTo == wire.nTo && other.nInPort == wire.nInPort; });
        Q_ASSERT(itFed != vecWire.end());
        return refuse(
            tr("%1 feeds input %2 of \"%3\", which wire %4 already feeds")
                .arg(where(), QString::number(wire.nInPort), target(), QString::number(itFed - vecWire.begin() + 1)));
    }
    m_diagram.vecWire.push_back(wire);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
//  One pass over the file
// ---------------------------------------------------------------------------

bool CDiagramReader::fail(const QString& strWhat, qint64 nOffset)
{
    m_nErrorOffset = nOffset;
    m_strError = tr("%1: %2").arg(m_strSource, strWhat);
    return false;
}

bool CDiagramReader::read(const QByteArray& baData, const QString& strSource)
{
    m_diagram = SToolDiagram();
    m_strSource = strSource;
    m_strError.clear();
    m_listWarning.clear();

    // Offsets into the file are kept in 30 bits; the host reads at most 1 GiB.
    if (std::size_t(baData.size()) > std::size_t(kMaxOffset))
        return fail(tr("the file is larger than the 1024 MiB that the reader takes"), -1);
    // JSON has no raw NUL, and the parser would take one for the end.
    const void* pNul = std::memchr(baData.constData(), '\0', std::size_t(baData.size()));
    if (pNul != nullptr)
        return fail(
            tr("invalid JSON at %1: a NUL byte")
                .arg(placeOf(baData.constData(), std::size_t(static_cast<const char*>(pNul) - baData.constData()))),
            static_cast<const char*>(pNul) - baData.constData());
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (std::all_of(baData.constBegin(), baData.constEnd(), isSpace))
        return fail(tr("invalid JSON at %1: the file holds no JSON").arg(placeOf(baData.constData(), 0)), 0);

    // The parser keeps its own stack: a deeply nested file cannot exhaust the thread's.
    const char* pBegin = baData.constData();
    const char* pEnd = pBegin + baData.size();
    const char* pRead = pBegin;
    m_diagram.setFile(baData);
    CHandler handler(pBegin, pEnd, &pRead, m_diagram);
    const SCountingIterator first{pBegin, &pRead};
    const SCountingIterator last{pEnd, &pRead};
    if (!nlohmann::json::sax_parse(first, last, &handler) || !handler.finish()) {
        m_diagram = SToolDiagram();
        return fail(handler.error(), qint64(handler.errorOffset()));
    }
    m_listWarning = handler.warnings();
    return true;
}
