// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_JSONSCANNER_H
#define BLOCKORDER_TOOL_JSONSCANNER_H

// A strict JSON parser over bytes in memory that reports its events to a
// handler: strings decoded once (a view into the file when they hold no
// escape), every event at its byte offset, nesting bounded, its own stack.
// It accepts and refuses what nlohmann::json's SAX parser does, at the same
// byte and in the same words, but keeps nothing of its own and costs a
// fraction of the time; tst_json_scanner holds the two side by side.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace blockorder {

/** @short Why the text is no JSON, and where. */
struct SJsonError
{
    // lexError() replaces the kind it is given with AtEnd when the trouble lies at the end of the
    // text, so half a surrogate pair that the text cuts short is AtEnd and not Surrogate.
    enum EKind {
        Syntax,       // strWhat says what, in the parser's words
        AtEnd,        // the text ends before the JSON does
        NotUtf8,      // a string holds bytes that are not UTF-8
        Surrogate,    // a \u escape of half a surrogate pair
        NumberRange,  // a number past a double: strWhat is its text
        TooDeep       // nested deeper than kMaxDepth
    } eKind = Syntax;
    // Counted from the first byte given to the constructor, a byte-order mark included. For AtEnd
    // it equals the size of the text.
    std::size_t nOffset = 0; // the byte where the parser saw it
    std::string strWhat;
};

/**
 * The handler's events; each returns false to stop the parse (the handler
 * keeps its own reason):
 *   bool key(std::string_view text, std::size_t nQuote, bool bRaw);
 *   bool string(std::string_view text, std::size_t nQuote, bool bRaw);
 *   bool number(double d);  bool boolean(bool b);  bool null();
 *   bool startObject(std::size_t nOffset);  bool endObject(std::size_t nOffset);
 *   bool startArray(std::size_t nOffset);   bool endArray(std::size_t nOffset);
 * @c nQuote is the offset of the opening quote; @c bRaw says that the text
 * is the file's bytes right after it (no escape). A view lives until the
 * next event.
 */
template <typename THandler>
class CJsonScanner
{
public:
    // Counts open containers: 1000 may be open at once, and the bracket that would open one more
    // is refused.
    static constexpr std::size_t kMaxDepth = 1000;
    // After Invalid, error() says why. After Stopped it says nothing, as the handler ended the
    // parse and keeps its own reason.
    enum class EResult { Ok, Stopped, Invalid };

    // Only pointers and a reference are kept, so the bytes and the handler must outlive the
    // scanner. parse() goes on from m_p and never rewinds it, so a scanner serves for one parse.
    CJsonScanner(const char* pBegin, const char* pEnd, THandler& handler)
        : m_pBegin(pBegin)
        , m_pEnd(pEnd)
        , m_p(pBegin)
        , m_handler(handler)
    {
    }

    EResult parse();
    const SJsonError& error() const { return m_error; }

private:
    // scan() returns neither Uninitialized nor LiteralOrValue. They exist for syntaxError(): the
    // first says that no particular token was expected, the second words the message where a value
    // should start.
    enum EToken : std::uint8_t {
        Uninitialized, True, False, Null, String, Number, BeginArray, BeginObject, EndArray, EndObject,
        Colon, Comma, ParseError, EndOfInput, LiteralOrValue
    };

    static const char* tokenName(EToken eToken);
    EToken scan();
    EToken scanString();
    EToken scanNumber();
    EToken scanLiteral(const char* pText, std::size_t nSize, EToken eToken);
    bool utf8(unsigned char c);
    int codepoint();
    EToken lexError(const char* pAt, const char* pWhat, SJsonError::EKind eKind = SJsonError::Syntax);
    EResult syntaxError(EToken eToken, EToken eExpected, const char* pContext);
    EResult tooDeep();
    std::size_t offset(const char* p) const { return std::size_t(p - m_pBegin); }

    const char* m_pBegin;
    const char* m_pEnd;
    // The next byte to read. Once a token is scanned it stands one past the token's last byte, and
    // the "offset(m_p) - 1" of the brackets and of syntaxError() relies on that.
    const char* m_p;
    THandler& m_handler;
    SJsonError m_error;

    // The last token: where it began and ended, and its value.
    const char* m_pToken = nullptr;
    // Points into the file or into m_strDecoded. The next string with an escape overwrites that
    // buffer, which is why a handler has to copy text that it keeps beyond the event.
    std::string_view m_text;
    bool m_bRaw = true;
    // Set by scanNumber() but turned into an error by parse(), and only where a value may stand: a
    // huge number in the place of a key is reported as an unexpected token instead.
    bool m_bOverflow = false;
    double m_dNumber = 0;
    std::string m_strDecoded; // a string with escapes, decoded
    // The lexer's own refusal, kept until the parser names its context.
    SJsonError m_lexError;
};

// ---------------------------------------------------------------------------

template <typename THandler>
const char* CJsonScanner<THandler>::tokenName(EToken eToken)
{
    // These words go into the messages as they are, so a change here changes what the user reads
    // and what a comparison with the reference parser sees.
    switch (eToken) {
    case Uninitialized: return "<uninitialized>";
    case True: return "true literal";
    case False: return "false literal";
    case Null: return "null literal";
    case String: return "string literal";
    case Number: return "number literal";
    case BeginArray: return "'['";
    case BeginObject: return "'{'";
    case EndArray: return "']'";
    case EndObject: return "'}'";
    case Colon: return "':'";
    case Comma: return "','";
    case ParseError: return "<parse error>";
    case EndOfInput: return "end of input";
    case LiteralOrValue: return "'[', '{', or a literal";
    }
    return "unknown token";
}

template <typename THandler>
typename CJsonScanner<THandler>::EToken CJsonScanner<THandler>::lexError(const char* pAt, const char* pWhat,
                                                                        SJsonError::EKind eKind)
{
    m_lexError.eKind = pAt >= m_pEnd ? SJsonError::AtEnd : eKind;
    m_lexError.nOffset = offset(pAt < m_pEnd ? pAt : m_pEnd);
    m_lexError.strWhat = pWhat;
    return ParseError;
}

template <typename THandler>
typename CJsonScanner<THandler>::EResult CJsonScanner<THandler>::syntaxError(EToken eToken, EToken eExpected,
                                                                            const char* pContext)
{
    // The lexer has already fixed the kind and the offset. Its m_p may stand on the bad byte or
    // past it, so the offset must not be worked out again here.
    if (eToken == ParseError) {
        m_error = m_lexError;
    } else if (eToken == EndOfInput) {
        m_error.eKind = SJsonError::AtEnd;
        m_error.nOffset = offset(m_pEnd);
    } else {
        m_error.eKind = SJsonError::Syntax;
        // In [1 true] the word fills bytes 3 to 6 and m_p is 7, so the error is at byte 6.
        m_error.nOffset = offset(m_p) - 1; // the token's last byte
        m_error.strWhat = std::string("unexpected ") + tokenName(eToken);
    }
    // Only Syntax gets the context and the expected token. For [1 true] the text becomes "syntax
    // error while parsing array - unexpected true literal; expected ']'". The other kinds keep the
    // lexer's bare words, or none.
    if (m_error.eKind == SJsonError::Syntax) {
        std::string strWhat = std::string("syntax error while parsing ") + pContext + " - " + m_error.strWhat;
        if (eExpected != Uninitialized)
            strWhat += std::string("; expected ") + tokenName(eExpected);
        m_error.strWhat = strWhat;
    }
    return EResult::Invalid;
}

template <typename THandler>
typename CJsonScanner<THandler>::EResult CJsonScanner<THandler>::tooDeep()
{
    m_error.eKind = SJsonError::TooDeep;
    // m_p is just past the bracket that goes too deep, so this is the bracket's own offset. The
    // handler has not been told of that bracket.
    m_error.nOffset = offset(m_p) - 1;
    m_error.strWhat.clear();
    return EResult::Invalid;
}

template <typename THandler>
typename CJsonScanner<THandler>::EToken CJsonScanner<THandler>::scanLiteral(const char* pText, std::size_t nSize,
                                                                           EToken eToken)
{
    // Starts at 1 because scan() has taken the first letter. On a mismatch m_p stays on the first
    // wrong byte, which is the one reported. What follows the word is not looked at: in "truex"
    // the x fails as the next token.
    for (std::size_t i = 1; i < nSize; ++i, ++m_p)
        if (m_p >= m_pEnd || *m_p != pText[i])
            return lexError(m_p, "invalid literal");
    return eToken;
}

template <typename THandler>
typename CJsonScanner<THandler>::EToken CJsonScanner<THandler>::scan()
{
    while (m_p < m_pEnd && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
        ++m_p;
    // At the end m_pToken keeps the start of the token before, so it must not be used with
    // EndOfInput.
    if (m_p >= m_pEnd)
        return EndOfInput;
    m_pToken = m_p;
    switch (*m_p++) {
    case '[': return BeginArray;
    case ']': return EndArray;
    case '{': return BeginObject;
    case '}': return EndObject;
    case ':': return Colon;
    case ',': return Comma;
    case '"': return scanString();
    case 't': return scanLiteral("true", 4, True);
    case 'f': return scanLiteral("false", 5, False);
    case 'n': return scanLiteral("null", 4, Null);
    case '-': case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        // scanNumber() wants the sign or first digit still unread, while scanString() and
        // scanLiteral() start after the byte that chose them.
        --m_p;
        return scanNumber();
    default:
        return lexError(m_p - 1, "invalid literal");
    }
}

// One UTF-8 sequence after its lead byte @p c, in the ranges that the
// standard allows (no overlong forms, no surrogates, nothing past U+10FFFF).
template <typename THandler>
bool CJsonScanner<THandler>::utf8(unsigned char c)
{
    // The bounds of the second byte, the only one whose range depends on the lead. After E0 it
    // starts at A0 and after F0 at 90, as less would be an overlong form; after ED it ends at 9F,
    // before the surrogates, and after F4 at 8F, which is U+10FFFF.
    unsigned char lo1 = 0x80, hi1 = 0xBF;
    int nMore;
    if (c >= 0xC2 && c <= 0xDF)
        nMore = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        nMore = 2;
        if (c == 0xE0)
            lo1 = 0xA0;
        else if (c == 0xED)
            hi1 = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        nMore = 3;
        if (c == 0xF0)
            lo1 = 0x90;
        else if (c == 0xF4)
            hi1 = 0x8F;
    } else {
        // 80 to C1 and F5 to FF cannot start a sequence. The caller has read the byte already,
        // hence the step back to report it.
        lexError(m_p - 1, "invalid string: ill-formed UTF-8 byte", SJsonError::NotUtf8);
        return false;
    }
    for (int i = 0; i < nMore; ++i, ++m_p) {
        const unsigned char lo = i == 0 ? lo1 : 0x80;
        const unsigned char hi = i == 0 ? hi1 : 0xBF;
        // m_p is left on the byte that does not fit, so the error names that byte and not the
        // lead. A sequence cut off by the end of the text becomes AtEnd in lexError().
        if (m_p >= m_pEnd || static_cast<unsigned char>(*m_p) < lo || static_cast<unsigned char>(*m_p) > hi) {
            lexError(m_p, "invalid string: ill-formed UTF-8 byte", SJsonError::NotUtf8);
            return false;
        }
    }
    return true;
}

// The four hex digits after "\u", or -1 with m_p at the first that is not one.
template <typename THandler>
int CJsonScanner<THandler>::codepoint()
{
    // Stays within 0 to 0xFFFF, so -1 cannot be mistaken for a value. For "00e9" it goes 0, 0, 14,
    // 14 * 16 + 9 = 233, which is U+00E9.
    int n = 0;
    for (int i = 0; i < 4; ++i, ++m_p) {
        if (m_p >= m_pEnd)
            return -1;
        const char c = *m_p;
        int nDigit;
        if (c >= '0' && c <= '9')
            nDigit = c - '0';
        else if (c >= 'a' && c <= 'f')
            nDigit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nDigit = c - 'A' + 10;
        else
            return -1;
        n = n * 16 + nDigit;
    }
    return n;
}

namespace detail {
inline const char* controlMessage(unsigned char c)
{
    // Indexed by the byte itself, so the entries have to stay in the order of their codes.
    static const char* const s_apMessage[32] = {
        "invalid string: control character U+0000 (NUL) must be escaped to \\u0000",
        "invalid string: control character U+0001 (SOH) must be escaped to \\u0001",
        "invalid string: control character U+0002 (STX) must be escaped to \\u0002",
        "invalid string: control character U+0003 (ETX) must be escaped to \\u0003",
        "invalid string: control character U+0004 (EOT) must be escaped to \\u0004",
        "invalid string: control character U+0005 (ENQ) must be escaped to \\u0005",
        "invalid string: control character U+0006 (ACK) must be escaped to \\u0006",
        "invalid string: control character U+0007 (BEL) must be escaped to \\u0007",
        "invalid string: control character U+0008 (BS) must be escaped to \\u0008 or \\b",
        "invalid string: control character U+0009 (HT) must be escaped to \\u0009 or \\t",
        "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n",
        "invalid string: control character U+000B (VT) must be escaped to \\u000B",
        "invalid string: control character U+000C (FF) must be escaped to \\u000C or \\f",
        "invalid string: control character U+000D (CR) must be escaped to \\u000D or \\r",
        "invalid string: control character U+000E (SO) must be escaped to \\u000E",
        "invalid string: control character U+000F (SI) must be escaped to \\u000F",
        "invalid string: control character U+0010 (DLE) must be escaped to \\u0010",
        "invalid string: control character U+0011 (DC1) must be escaped to \\u0011",
        "invalid string: control character U+0012 (DC2) must be escaped to \\u0012",
        "invalid string: control character U+0013 (DC3) must be escaped to \\u0013",
        "invalid string: control character U+0014 (DC4) must be escaped to \\u0014",
        "invalid string: control character U+0015 (NAK) must be escaped to \\u0015",
        "invalid string: control character U+0016 (SYN) must be escaped to \\u0016",
        "invalid string: control character U+0017 (ETB) must be escaped to \\u0017",
        "invalid string: control character U+0018 (CAN) must be escaped to \\u0018",
        "invalid string: control character U+0019 (EM) must be escaped to \\u0019",
        "invalid string: control character U+001A (SUB) must be escaped to \\u001A",
        "invalid string: control character U+001B (ESC) must be escaped to \\u001B",
        "invalid string: control character U+001C (FS) must be escaped to \\u001C",
        "invalid string: control character U+001D (GS) must be escaped to \\u001D",
        "invalid string: control character U+001E (RS) must be escaped to \\u001E",
        "invalid string: control character U+001F (US) must be escaped to \\u001F",
    };
    // Callers pass bytes below 0x20, which the mask leaves alone; it keeps the index inside the
    // table for anything else.
    return s_apMessage[c & 31];
}

inline void appendUtf8(std::string& str, std::uint32_t n)
{
    // The lead byte takes the top bits and each later byte six more. U+00E9 gives C3 A9: 0xE9 >> 6
    // is 3, and 0xE9 & 0x3F is 0x29. The caller has refused lone surrogates and joined pairs, so n
    // is a valid code point up to U+10FFFF.
    if (n < 0x80) {
        str += char(n);
    } else if (n < 0x800) {
        str += char(0xC0 | (n >> 6));
        str += char(0x80 | (n & 0x3F));
    } else if (n < 0x10000) {
        str += char(0xE0 | (n >> 12));
        str += char(0x80 | ((n >> 6) & 0x3F));
        str += char(0x80 | (n & 0x3F));
    } else {
        str += char(0xF0 | (n >> 18));
        str += char(0x80 | ((n >> 12) & 0x3F));
        str += char(0x80 | ((n >> 6) & 0x3F));
        str += char(0x80 | (n & 0x3F));
    }
}
} // namespace detail

template <typename THandler>
typename CJsonScanner<THandler>::EToken CJsonScanner<THandler>::scanString()
{
    // scan() has read the opening quote, so this is the first byte of the text.
    const char* pStart = m_p;
    // The common case: plain bytes up to the closing quote, the file's own.
    for (;;) {
        while (m_p < m_pEnd) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            // The four cases that need a decision: the end of the string, an escape, a control
            // character that JSON forbids unescaped, and the lead of a UTF-8 sequence. A valid
            // sequence is stepped over and the loop goes on, so text that is not ASCII can stay a
            // view too.
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++m_p;
        }
        if (m_p >= m_pEnd)
            return lexError(m_p, "invalid string: missing closing quote");
        const unsigned char c = static_cast<unsigned char>(*m_p++);
        if (c == '"') {
            // m_p is past the closing quote, hence the - 1. An empty string gives a view of length
            // 0.
            m_text = std::string_view(pStart, std::size_t(m_p - 1 - pStart));
            m_bRaw = true;
            return String;
        }
        if (c == '\\') {
            // Back onto the backslash: the copy made next ends just before it, and the decoding
            // loop then reads it as its first byte.
            --m_p;
            break;
        }
        if (c < 0x20)
            return lexError(m_p - 1, detail::controlMessage(c));
        if (!utf8(c))
            return ParseError;
    }
    // Escapes: decoded into a buffer of the parser's.
    m_strDecoded.assign(pStart, std::size_t(m_p - pStart));
    for (;;) {
        if (m_p >= m_pEnd)
            return lexError(m_p, "invalid string: missing closing quote");
        // utf8() moves m_p over the rest of a sequence, so the start is kept in order to append
        // the whole sequence at once.
        const char* pByte = m_p;
        const unsigned char c = static_cast<unsigned char>(*m_p++);
        if (c == '"')
            break;
        if (c < 0x20)
            return lexError(pByte, detail::controlMessage(c));
        if (c >= 0x80) {
            if (!utf8(c))
                return ParseError;
            m_strDecoded.append(pByte, std::size_t(m_p - pByte));
            continue;
        }
        if (c != '\\') {
            m_strDecoded += char(c);
            continue;
        }
        if (m_p >= m_pEnd)
            return lexError(m_p, "invalid string: missing closing quote");
        switch (*m_p++) {
        case '"': m_strDecoded += '"'; break;
        case '\\': m_strDecoded += '\\'; break;
        case '/': m_strDecoded += '/'; break;
        case 'b': m_strDecoded += '\b'; break;
        case 'f': m_strDecoded += '\f'; break;
        case 'n': m_strDecoded += '\n'; break;
        case 'r': m_strDecoded += '\r'; break;
        case 't': m_strDecoded += '\t'; break;
        case 'u': {
            const int n1 = codepoint();
            if (n1 < 0)
                return lexError(m_p, "invalid string: '\\u' must be followed by 4 hex digits");
            std::uint32_t n = std::uint32_t(n1);
            if (n1 >= 0xD800 && n1 <= 0xDBFF) {
                const char* pWhy = "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
                // The second half has to follow at once as another escape, so exactly a backslash
                // and a u are read, and the first byte that differs is the one reported.
                for (const char cNext : {'\\', 'u'}) {
                    if (m_p >= m_pEnd)
                        return lexError(m_p, pWhy, SJsonError::Surrogate);
                    if (*m_p++ != cNext)
                        return lexError(m_p - 1, pWhy, SJsonError::Surrogate);
                }
                const int n2 = codepoint();
                if (n2 < 0)
                    return lexError(m_p, "invalid string: '\\u' must be followed by 4 hex digits");
                // Four good hex digits, but not a low surrogate. m_p is past them, so the error is
                // put on the last digit.
                if (n2 < 0xDC00 || n2 > 0xDFFF)
                    return lexError(m_p - 1, pWhy, SJsonError::Surrogate);
                // Joins the pair and takes off both surrogate bases, less the 0x10000 where pairs
                // begin: 0x35FDC00 is (0xD800 << 10) + 0xDC00 - 0x10000. For D83D DE00 that is
                // 0x360F400 + 0xDE00 - 0x35FDC00 = 0x1F600.
                n = (std::uint32_t(n1) << 10) + std::uint32_t(n2) - 0x35FDC00u;
            } else if (n1 >= 0xDC00 && n1 <= 0xDFFF) {
                return lexError(m_p - 1, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF",
                                SJsonError::Surrogate);
            }
            detail::appendUtf8(m_strDecoded, n);
            break;
        }
        default:
            return lexError(m_p - 1, "invalid string: forbidden character after backslash");
        }
    }
    m_text = m_strDecoded;
    // The decoded text no longer matches the file byte for byte, so a handler cannot turn a
    // position in it into a file offset by adding to nQuote.
    m_bRaw = false;
    return String;
}

template <typename THandler>
typename CJsonScanner<THandler>::EToken CJsonScanner<THandler>::scanNumber()
{
    const char* pStart = m_p;
    // Checks the end first, as the bytes need not be followed by a terminator.
    const auto digit = [this] { return m_p < m_pEnd && *m_p >= '0' && *m_p <= '9'; };
    bool bInteger = true;
    if (*m_p == '-') {
        ++m_p;
        if (!digit())
            return lexError(m_p, "invalid number; expected digit after '-'");
    }
    // A leading 0 is the whole integer part. "012" therefore gives the number 0, and the parser
    // then refuses the 12 as a token that it did not expect.
    if (*m_p++ != '0')
        while (digit())
            ++m_p;
    if (m_p < m_pEnd && *m_p == '.') {
        bInteger = false;
        ++m_p;
        if (!digit())
            return lexError(m_p, "invalid number; expected digit after '.'");
        while (digit())
            ++m_p;
    }
    if (m_p < m_pEnd && (*m_p == 'e' || *m_p == 'E')) {
        bInteger = false;
        ++m_p;
        if (m_p < m_pEnd && (*m_p == '+' || *m_p == '-')) {
            ++m_p;
            if (!digit())
                return lexError(m_p, "invalid number; expected digit after exponent sign");
        } else if (!digit()) {
            return lexError(m_p, "invalid number; expected '+', '-', or digit after exponent");
        }
        while (digit())
            ++m_p;
    }
    // Kept for the NumberRange error, which quotes the number as it was written.
    m_text = std::string_view(pStart, std::size_t(m_p - pStart));
    m_bOverflow = false;
    // Whole numbers that fit 64 bits are read as integers, the rest as doubles.
    if (bInteger) {
        // Split by sign because from_chars takes no minus for an unsigned type, while positive
        // numbers need the full unsigned range, up to 18446744073709551615. Whole numbers that do
        // not fit fall through to the double below. "-0" is read as the integer 0 and so loses its
        // sign, unlike "-0.0".
        if (*pStart == '-') {
            std::int64_t n;
            const auto result = std::from_chars(pStart, m_p, n);
            if (result.ec == std::errc() && result.ptr == m_p) {
                m_dNumber = double(n);
                return Number;
            }
        } else {
            std::uint64_t n;
            const auto result = std::from_chars(pStart, m_p, n);
            if (result.ec == std::errc() && result.ptr == m_p) {
                m_dNumber = double(n);
                return Number;
            }
        }
    }
    const auto result = std::from_chars(pStart, m_p, m_dNumber);
    // from_chars gives the same code for too large and too small and leaves m_dNumber as it was,
    // so the text has to tell the two apart and the value has to be set here.
    if (result.ec == std::errc::result_out_of_range) {
        // Past the largest double, or closer to 0 than the smallest: the
        // power of ten of the first significant digit says which.
        const char* p = pStart + (*pStart == '-' ? 1 : 0);
        // Where the first significant digit stands: the number of digits from it to the point, or
        // minus the number of zeros between the point and it. 123 gives 3, 0.5 gives 0 and 0.00123
        // gives -2.
        long long nPlace = 0;
        bool bFraction = false, bSeen = false;
        for (; p < m_p && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.')
                bFraction = true;
            else if (!bSeen && *p == '0')
                nPlace -= bFraction ? 1 : 0;
            else if (!bSeen) {
                bSeen = true;
                if (!bFraction)
                    ++nPlace;
            } else if (!bFraction)
                ++nPlace;
        }
        long long nExponent = 0;
        if (p < m_p) {
            ++p;
            const bool bNegative = *p == '-';
            if (*p == '+' || *p == '-')
                ++p;
            for (; p < m_p; ++p)
                if (nExponent < 1000000000LL)
                    nExponent = nExponent * 10 + (*p - '0');
            if (bNegative)
                nExponent = -nExponent;
        }
        // A number out of range is hundreds of places away from 1, so the sign of the sum is
        // enough. 123e400 gives 3 + 400 and is refused by parse(); 0.00123e-400 gives -2 - 400 and
        // is accepted as a zero that keeps its sign.
        if (nPlace + nExponent > 0)
            m_bOverflow = true;
        else
            m_dNumber = *pStart == '-' ? -0.0 : 0.0;
    }
    return Number;
}

template <typename THandler>
typename CJsonScanner<THandler>::EResult CJsonScanner<THandler>::parse()
{
    // A byte-order mark at the start is skipped, as the reference parser does.
    if (m_p < m_pEnd && static_cast<unsigned char>(*m_p) == 0xEF) {
        ++m_p;
        // Once the first byte of the mark is there the other two must follow. Part of a mark is an
        // error, and AtEnd if the text stops inside it.
        for (const unsigned char c : {0xBB, 0xBF}) {
            if (m_p >= m_pEnd || static_cast<unsigned char>(*m_p) != c) {
                lexError(m_p, "invalid BOM; must be 0xEF 0xBB 0xBF if given");
                return syntaxError(ParseError, Uninitialized, "value");
            }
            ++m_p;
        }
    }
    // true: an array is open; false: an object.
    std::vector<bool> vecArray;
    // Counts a container from its opening bracket on, whereas vecArray gets its entry only when
    // the container turns out not to be empty. The depth limit therefore holds for empty
    // containers as well.
    std::size_t nDepth = 0;
    EToken eToken = scan();
    bool bClosed = false; // a container has just closed: go on after it
    // On each pass eToken is the first token of a value, unless bClosed is set. A value that is
    // complete leaves the switch with break and goes on to what may follow it; continue means that
    // eToken already starts the next value.
    for (;;) {
        if (!bClosed) {
            switch (eToken) {
            case BeginObject: {
                if (nDepth >= kMaxDepth)
                    return tooDeep();
                ++nDepth;
                if (!m_handler.startObject(offset(m_p) - 1))
                    return EResult::Stopped;
                eToken = scan();
                if (eToken == EndObject) {
                    // An empty object is complete here and has no entry in vecArray, so the break
                    // treats it like a number or a string.
                    --nDepth;
                    if (!m_handler.endObject(offset(m_p) - 1))
                        return EResult::Stopped;
                    break;
                }
                if (eToken != String)
                    return syntaxError(eToken, String, "object key");
                // Keys are passed on as they come and are not compared, so a repeated key reaches
                // the handler each time.
                if (!m_handler.key(m_text, offset(m_pToken), m_bRaw))
                    return EResult::Stopped;
                eToken = scan();
                if (eToken != Colon)
                    return syntaxError(eToken, Colon, "object separator");
                // Pushed before the first value is parsed, so that the code after that value knows
                // it is inside an object.
                vecArray.push_back(false);
                eToken = scan();
                continue;
            }
            case BeginArray:
                if (nDepth >= kMaxDepth)
                    return tooDeep();
                ++nDepth;
                if (!m_handler.startArray(offset(m_p) - 1))
                    return EResult::Stopped;
                eToken = scan();
                if (eToken == EndArray) {
                    --nDepth;
                    if (!m_handler.endArray(offset(m_p) - 1))
                        return EResult::Stopped;
                    break;
                }
                // eToken already holds the first token of the first element, so nothing is scanned
                // before going round again.
                vecArray.push_back(true);
                continue;
            case Number:
                // Checked before the event, since m_dNumber holds no value of this number when it
                // overflows. The error points at the number's first byte, not its last.
                if (m_bOverflow) {
                    m_error.eKind = SJsonError::NumberRange;
                    m_error.nOffset = offset(m_pToken);
                    m_error.strWhat.assign(m_text.data(), m_text.size());
                    return EResult::Invalid;
                }
                if (!m_handler.number(m_dNumber))
                    return EResult::Stopped;
                break;
            case String:
                if (!m_handler.string(m_text, offset(m_pToken), m_bRaw))
                    return EResult::Stopped;
                break;
            case True:
            case False:
                if (!m_handler.boolean(eToken == True))
                    return EResult::Stopped;
                break;
            case Null:
                if (!m_handler.null())
                    return EResult::Stopped;
                break;
            case ParseError:
                return syntaxError(eToken, Uninitialized, "value");
            // Also where a trailing comma in an array ends up: in [1,] the bracket at byte 3 is
            // read as the start of a value and refused.
            default:
                return syntaxError(eToken, LiteralOrValue, "value");
            }
        }
        bClosed = false;
        // No container is open, so the value just finished was the whole document.
        if (vecArray.empty())
            break;
        eToken = scan();
        if (vecArray.back()) {
            if (eToken == Comma) {
                eToken = scan();
                continue;
            }
            if (eToken != EndArray)
                return syntaxError(eToken, EndArray, "array");
            --nDepth;
            if (!m_handler.endArray(offset(m_p) - 1))
                return EResult::Stopped;
        } else {
            if (eToken == Comma) {
                eToken = scan();
                // After a comma a key is required, so {"a":1,} is refused at the closing brace;
                // only straight after the opening brace may an object end without a key.
                if (eToken != String)
                    return syntaxError(eToken, String, "object key");
                if (!m_handler.key(m_text, offset(m_pToken), m_bRaw))
                    return EResult::Stopped;
                eToken = scan();
                if (eToken != Colon)
                    return syntaxError(eToken, Colon, "object separator");
                eToken = scan();
                continue;
            }
            if (eToken != EndObject)
                return syntaxError(eToken, EndObject, "object");
            --nDepth;
            if (!m_handler.endObject(offset(m_p) - 1))
                return EResult::Stopped;
        }
        // Removed only after the end event, and then the closed container counts as one finished
        // value of its parent. In [[1],2] the inner bracket sets bClosed, so the next pass skips
        // the switch, where that bracket would be refused as a value, and reads the comma of the
        // outer array.
        vecArray.pop_back();
        bClosed = true;
    }
    // Only white space may follow the value. The handler has had all its events by now, so what it
    // has built counts only once parse() returns Ok: "1 2" reports the number 1 and is then
    // Invalid.
    eToken = scan();
    if (eToken != EndOfInput)
        return syntaxError(eToken, EndOfInput, "value");
    return EResult::Ok;
}

} // namespace blockorder

#endif // BLOCKORDER_TOOL_JSONSCANNER_H
