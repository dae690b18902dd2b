// SPDX-License-Identifier: BSD-3-Clause
// The reader's JSON scanner beside nlohmann::json's SAX parser, which the
// reader used before: on hand-picked edge cases and on many mutated
// diagram files, both must report the same events (keys and strings as
// decoded bytes, numbers bit for bit) and refuse at the same byte, for the
// same reason, in the same words.
#include "JsonScanner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using blockorder::CJsonScanner;
using blockorder::SJsonError;

namespace {

// What a parse gives: its events, one line each, then how it ended.
struct STrace
{
    // The first character tells the kind of event: K key, S string, N number, T and F booleans, Z
    // null, and the brackets themselves.
    std::vector<std::string> vecEvent;
    std::string strEnd; // "ok", or kind@offset: what
};

std::string numberText(double d)
{
    // The bits are compared, not the value or a printed form, so 0.0 (N0) and -0.0
    // (N9223372036854775808) differ, and so do two neighbouring doubles.
    std::uint64_t nBits;
    std::memcpy(&nBits, &d, 8);
    return "N" + std::to_string(nBits);
}

std::string endText(int nKind, std::size_t nOffset, const std::string& strWhat)
{
    return std::to_string(nKind) + "@" + std::to_string(nOffset) + ": " + strWhat;
}

// The handler the scanner calls for each event. The callbacks return true, so a parse ends just at
// the end of the text or at an error of the scanner's own.
struct SScannerTrace
{
    // Borrowed: the trace must outlive the handler.
    STrace* pTrace;
    bool key(std::string_view text, std::size_t, bool) { return add("K" + std::string(text)); }
    bool string(std::string_view text, std::size_t, bool) { return add("S" + std::string(text)); }
    bool number(double d) { return add(numberText(d)); }
    bool boolean(bool b) { return add(b ? "T" : "F"); }
    bool null() { return add("Z"); }
    bool startObject(std::size_t) { return add("{"); }
    bool endObject(std::size_t) { return add("}"); }
    bool startArray(std::size_t) { return add("["); }
    bool endArray(std::size_t) { return add("]"); }
    bool add(const std::string& str)
    {
        pTrace->vecEvent.push_back(str);
        return true;
    }
};

STrace scannerTrace(const std::string& strText)
{
    STrace trace;
    SScannerTrace handler{&trace};
    // The scanner gets pointers into strText and the handler by name, so both have to stay in
    // place until the trace has been filled.
    CJsonScanner<SScannerTrace> scanner(strText.data(), strText.data() + strText.size(), handler);
    if (scanner.parse() == CJsonScanner<SScannerTrace>::EResult::Ok) {
        trace.strEnd = "ok";
    } else {
        const SJsonError& error = scanner.error();
        // The wording is compared for these two kinds only. For the others both sides put in an
        // empty text, so kind and offset alone must agree.
        const bool bWhat = error.eKind == SJsonError::Syntax || error.eKind == SJsonError::NumberRange;
        trace.strEnd = endText(error.eKind, error.nOffset, bWhat ? error.strWhat : std::string());
    }
    return trace;
}

// The reference: nlohmann's events, and its refusal told as the reader
// used to tell it (the offset of the last byte read; the message without
// its line and column and without the token it quotes).
struct SReferenceTrace
{
    STrace* pTrace;
    // Tells an error at the end of the text from one at a byte inside it.
    std::size_t nSize;
    bool null() { return add("Z"); }
    bool boolean(bool b) { return add(b ? "T" : "F"); }
    // The scanner reports each number as a double, so integers are converted here before the bits
    // are taken: 9007199254740993 becomes 9007199254740992 on both sides.
    bool number_integer(std::int64_t n) { return add(numberText(double(n))); }
    bool number_unsigned(std::uint64_t n) { return add(numberText(double(n))); }
    bool number_float(double d, const std::string&) { return add(numberText(d)); }
    bool string(std::string& str) { return add("S" + str); }
    // Part of the SAX interface; JSON text has no binary values, so it is not called here.
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string& str) { return add("K" + str); }
    bool start_object(std::size_t) { return add("{"); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    // Turns the library's position and message into the scanner's kind, offset and text. The order
    // of the tests matters: the end of the text comes first, whatever the message says. Returning
    // false makes sax_parse fail, so strEnd keeps what is set here.
    bool parse_error(std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error)
    {
        // The position counts bytes read, and reading the end counts as one more: for "[" the size
        // is 1 and the position 2, which gives AtEnd at offset 1.
        if (nPosition > nSize) {
            pTrace->strEnd = endText(SJsonError::AtEnd, nSize, std::string());
            return false;
        }
        // 406 is the library's id for a number out of range. Its position is just behind the
        // number, so the token's length leads back to the start: in "[1e400]" position 6 less 5
        // characters gives offset 1.
        if (error.id == 406) {
            pTrace->strEnd = endText(SJsonError::NumberRange, nPosition - strToken.size(), strToken);
            return false;
        }
        std::string strWhy = error.what();
        // The message proper begins after the first ": " behind the word "column"; the exception's
        // name, line and column stand before it.
        const std::size_t nColumn = strWhy.find(": ", strWhy.find("column"));
        strWhy = strWhy.substr(nColumn + 2);
        const std::size_t nQuoted = strWhy.find("; last read: '");
        if (nQuoted != std::string::npos) {
            // 14 is the length of "; last read: '", so the search begins inside the quoted token.
            // The + 1 below drops the closing quote: "x; last read: 'y'; expected z" becomes "x;
            // expected z".
            const std::size_t nExpected = strWhy.find("'; expected ", nQuoted + 14);
            strWhy = strWhy.substr(0, nQuoted) + (nExpected != std::string::npos ? strWhy.substr(nExpected + 1) : std::string());
        }
        int nKind = SJsonError::Syntax;
        // The library gives these errors the same id as other syntax errors, so the kind is read
        // from the words of the message.
        if (strWhy.find("ill-formed UTF-8") != std::string::npos)
            nKind = SJsonError::NotUtf8;
        else if (strWhy.find("surrogate") != std::string::npos)
            nKind = SJsonError::Surrogate;
        // The last byte read is one before the count: position 3 gives offset 2. Position 0 is
        // kept at 0, since the unsigned subtraction would wrap.
        pTrace->strEnd = endText(nKind, nPosition > 0 ? nPosition - 1 : 0, nKind == SJsonError::Syntax ? strWhy : std::string());
        return false;
    }
    bool add(const std::string& str)
    {
        pTrace->vecEvent.push_back(str);
        return true;
    }
};

STrace referenceTrace(const std::string& strText)
{
    STrace trace;
    SReferenceTrace handler{&trace, strText.size()};
    // sax_parse is strict by default: text after the first value is an error, as in "{} x".
    if (nlohmann::json::sax_parse(strText.begin(), strText.end(), &handler))
        trace.strEnd = "ok";
    return trace;
}

void expectSame(const std::string& strText)
{
    const STrace reference = referenceTrace(strText);
    const STrace scanner = scannerTrace(strText);
    EXPECT_EQ(scanner.strEnd, reference.strEnd) << "input: " << strText;
    // The events before a refusal count too: a parser that reports one value more or less before
    // the same error fails here.
    EXPECT_EQ(scanner.vecEvent, reference.vecEvent) << "input: " << strText;
}

} // namespace

TEST(JsonScannerTest, EdgeCasesAsTheReferenceParser)
{
    const char* const apCase[] = {
        // structure
        "{}", "[]", "[1,2,[3,{}]]", "{\"a\":1,\"b\":[true,false,null]}", " \t\r\n{ \"a\" : 1 } \n",
        "{\"a\":1,}", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":}", "{1:2}", "{\"a\":1 \"b\":2}", "]", "}", ":", ",",
        "{\"a\":1}}", "{\"a\":1} x", "{\"a\":1} {}", "[", "{", "{\"a\"", "{\"a\":", "[1", "[1,", "{\"a\":1",
        // literals
        "[true]", "[tru]", "[tru", "[nul]", "[falsey]", "[True]", "[x]", "[\x7f]", "[-]", "[+1]",
        // numbers
        "[0]", "[-0]", "[01]", "[-01]", "[1.5]", "[1.]", "[1.e5]", "[.5]", "[1e5]", "[1E+5]", "[1e-5]", "[1e]",
        "[1e+]", "[1ex]", "[-x]", "[1e400]", "[-1e400]", "[1e-400]", "[-1e-400]", "[5e-324]", "[2.4703282292062327e-324]",
        "[0.000000000000000000000000001e-300]", "[123456789012345678901234567890e300]", "[0.0000001e315]",
        "[18446744073709551615]", "[18446744073709551616]", "[-9223372036854775808]", "[-9223372036854775809]",
        "[9007199254740993]", "[1.7976931348623157e308]", "[1.7976931348623159e308]", "[1e", "[1.5", "[-",
        // strings and escapes
        "[\"\"]", "[\"a\\\"b\\\\c\\/d\\be\\ff\\ng\\rh\\ti\"]", "[\"\\u0041\\u00e9\\u4E2D\"]", "[\"\\u0000\"]",
        "[\"\\ud83d\\ude00\"]", "[\"\\ud83d\"]", "[\"\\ud83dx\"]", "[\"\\ud83d\\n\"]", "[\"\\ud83d\\u0041\"]",
        "[\"\\ude00\"]", "[\"\\u12\"]", "[\"\\u12G4\"]", "[\"\\x\"]", "[\"\\", "[\"\\u", "[\"\\ud83d\\", "[\"\\ud83d",
        "[\"abc", "[\"a\nb\"]", "[\"a\tb\"]", "[\"\x1f\"]", "[\"\x01\"]", "{\"k\\u0061\":1}", "{\"\":1}",
        // UTF-8
        "[\"\xc3\xa9\"]", "[\"\xe4\xb8\xad\"]", "[\"\xf0\x9f\x98\x80\"]", "[\"\xc0\x80\"]", "[\"\xc1\xbf\"]",
        "[\"\xe0\x80\x80\"]", "[\"\xe0\xa0\x80\"]", "[\"\xed\xa0\x80\"]", "[\"\xed\x9f\xbf\"]", "[\"\xf0\x80\x80\x80\"]",
        "[\"\xf4\x90\x80\x80\"]", "[\"\xf4\x8f\xbf\xbf\"]", "[\"\xf5\x80\x80\x80\"]", "[\"\xff\"]", "[\"\x80\"]",
        "[\"\xc3\"]", "[\"\xc3", "[\"\xe4\xb8", "[\"\xe4\xb8x\"]", "[\xc3\xa9]", "{\"\xff\":1}",
        "[\"a\\n\xc3\xa9\xff\"]",
        // byte-order marks
        "\xef\xbb\xbf{}", "\xef\xbb\xbf", "\xef\xbb{}", "\xef{}", "\xef", "\xef\xbb", " \xef\xbb\xbf{}",
    };
    for (const char* pCase : apCase)
        expectSame(pCase);
}

TEST(JsonScannerTest, MutatedDiagramsAsTheReferenceParser)
{
    // A diagram with escapes, numbers of each kind and nesting, then bytes
    // replaced, inserted, deleted and the text cut, many times over.
    const std::string strBase =
        "{\"blocks\":[{\"id\":\"A\\u00e9\",\"type\":\"input\",\"inPorts\":0,\"properties\":{\"InputKeyId\":\"AI-1\","
        "\"gain\":-1.5e-3,\"n\":[1,2,{\"x\":null}]}},{\"id\":\"\xe4\xb8\xad\",\"name\":\"q\\\"\\\\\\/\\n\","
        "\"inPorts\":2}],\"wires\":[{\"from\":\"A\\u00e9\",\"to\":\"\xe4\xb8\xad\",\"inPort\":1,\"outPort\":0},"
        "{\"from\":\"\\ud83d\\ude00\",\"to\":\"x\",\"ok\":true,\"no\":false}],\"x\":18446744073709551616}";
    // The unchanged text first: if this fails, the mutations below tell little.
    expectSame(strBase);
    const std::string strAlphabet = "{}[]:,\"\\ -+.0123456789eEtrufalsn\x01\x1f\x7f\x80\xbf\xc3\xe4\xed\xef\xf0\xf4\xffu";
    std::mt19937 random(20261224u);
    for (int nRun = 0; nRun < 20000; ++nRun) {
        std::string strText = strBase;
        // One to three edits, each working on the result of the one before.
        const int nEdits = 1 + int(random() % 3);
        for (int e = 0; e < nEdits; ++e) {
            // One more than the size, so that nAt can be the end: there an insert appends, while
            // replacing and deleting do nothing. It also keeps the modulus above 0 once the text
            // has been cut to nothing.
            const std::size_t nAt = random() % (strText.size() + 1);
            const char c = strAlphabet[random() % strAlphabet.size()];
            switch (random() % 4) {
            case 0: if (nAt < strText.size()) strText[nAt] = c; break;
            case 1: strText.insert(strText.begin() + std::ptrdiff_t(nAt), c); break;
            case 2: if (nAt < strText.size()) strText.erase(nAt, 1); break;
            // nAt is at most the size, so this only shortens the text and never pads it.
            default: strText.resize(nAt); break;
            }
        }
        if (strText.find('\0') != std::string::npos)
            continue; // the reader refuses NUL bytes before parsing
        expectSame(strText);
        // Stops at the first text that differs; its input is in the message, and thousands more
        // would bury it.
        if (HasFailure())
            return;
    }
}

TEST(JsonScannerTest, NestingIsBoundedAtTheBracket)
{
    // Accepts each event and keeps nothing, so the result depends on the scanner's own depth check
    // alone.
    struct SCounter
    {
        bool key(std::string_view, std::size_t, bool) { return true; }
        bool string(std::string_view, std::size_t, bool) { return true; }
        bool number(double) { return true; }
        bool boolean(bool) { return true; }
        bool null() { return true; }
        bool startObject(std::size_t) { return true; }
        bool endObject(std::size_t) { return true; }
        bool startArray(std::size_t) { return true; }
        bool endArray(std::size_t) { return true; }
    } handler;
    const std::size_t nMax = CJsonScanner<SCounter>::kMaxDepth;
    for (const std::size_t nDepth : {nMax, nMax + 1}) {
        // The object is one level, so nDepth - 1 arrays inside it make nDepth levels in all.
        const std::string strText = "{\"a\":" + std::string(nDepth - 1, '[') + std::string(nDepth - 1, ']') + "}";
        CJsonScanner<SCounter> scanner(strText.data(), strText.data() + strText.size(), handler);
        const auto eResult = scanner.parse();
        if (nDepth == nMax) {
            EXPECT_EQ(eResult, CJsonScanner<SCounter>::EResult::Ok);
        } else {
            // An ASSERT, since error() is read next and tells something just after a failed parse.
            ASSERT_EQ(eResult, CJsonScanner<SCounter>::EResult::Invalid);
            EXPECT_EQ(scanner.error().eKind, SJsonError::TooDeep);
            // The text before the first array bracket takes 5 bytes, offsets 0 to 4. One level too
            // many means nMax array brackets, the last at 5 + nMax - 1; with a bound of 3 that
            // would be the third bracket, at offset 7.
            EXPECT_EQ(scanner.error().nOffset, 5 + nMax - 1) << "the bracket past the bound";
        }
    }
}
