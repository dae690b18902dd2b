// SPDX-License-Identifier: BSD-3-Clause
// The host's diagram reader in-process, where its compact bookkeeping could
// go wrong: repeated keys in objects of every size (the few-key list, the
// table, its growths), faulty properties told in key order however many,
// ids written with and without escapes, and wires before the blocks.
#include "read/DiagramReader.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <map>
#include <string>

namespace {

// The first error as the program prints it: "-:LINE:COLUMN: what".
QString readError(const std::string& strText)
{
    CDiagramReader reader;
    const QByteArray baData(strText.data(), int(strText.size()));
    return reader.read(baData, QStringLiteral("-")) ? QString() : reader.errorString();
}

// The first error's text alone, after "-: ", where the place is not the point.
QString readFault(const std::string& strText)
{
    CDiagramReader reader;
    const QByteArray baData(strText.data(), int(strText.size()));
    if (reader.read(baData, QStringLiteral("-")))
        return QString();
    for (const SReadNote& note : reader.notes())
        if (note.bError)
            return QStringLiteral("-: ") + note.strText;
    return QString();
}

// An object of nKeys keys k0, k1, ..., with key k<nRepeat> again after them
// (none when nRepeat < 0); where the repeat's quote is.
std::string keys(int nKeys, int nRepeat, std::size_t nStart, std::size_t* pRepeatAt)
{
    std::string str = "{";
    for (int k = 0; k < nKeys; ++k)
        str += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(k);
    if (nRepeat >= 0) {
        str += ",";
        *pRepeatAt = nStart + str.size();
        // Written with an escape, so that only the decoded keys are equal.
        str += "\"\\u006b" + std::to_string(nRepeat) + "\":0";
    }
    return str + "}";
}

} // namespace

TEST(DiagramReaderTest, RepeatedKeysAreFoundInObjectsOfEverySize)
{
    // 16 keys are compared one by one, then a table takes over and grows at
    // 56, 112, 224, ... keys; the repeat names an early, a middle and the last key.
    for (const char* pPlace : {"root", "skipped", "properties"}) {
        for (const int nKeys : {1, 15, 16, 17, 55, 56, 57, 200, 5000}) {
            for (const int nRepeat : {0, nKeys / 2, nKeys - 1, -1}) {
                std::string strHead;
                if (std::string(pPlace) == "root")
                    strHead = "{\"blocks\":[{\"id\":\"A\"}],\"x\":";
                else if (std::string(pPlace) == "skipped")
                    strHead = "{\"blocks\":[{\"id\":\"A\",\"x\":";
                else
                    strHead = "{\"blocks\":[{\"id\":\"A\",\"properties\":";
                std::size_t nAt = 0;
                const std::string strObject = keys(nKeys, nRepeat, strHead.size(), &nAt);
                const std::string strText = strHead + strObject + (std::string(pPlace) == "root" ? "}" : "}]}");
                const QString strExpected = nRepeat < 0
                    ? QString()
                    : QStringLiteral("-:1:%2: the key \"k%1\" is repeated in one object")
                          .arg(QString::number(nRepeat), QString::number(nAt + 1));
                EXPECT_EQ(readError(strText), strExpected) << pPlace << " " << nKeys << " keys, repeat " << nRepeat;
            }
        }
    }
}

TEST(DiagramReaderTest, FaultyPropertiesAreToldInKeyOrder)
{
    // Many properties, a few faulty, listed in an order of their own: the
    // message names the first faulty one as the keys sort (UTF-16 order,
    // so U+FF21 comes after U+1F600).
    struct SFault
    {
        std::string strKey;
        std::string strValue;
    };
    const std::vector<SFault> vecFault = {{"zeta", "true"}, {"m\xef\xbc\xa1", "[]"}, {"m\xf0\x9f\x98\x80", "{}"},
        {"delaysOutput", "1"}, {"beta", "null"}};
    std::map<QString, QString> mapWhy;
    mapWhy[QStringLiteral("zeta")] = QStringLiteral("property \"zeta\" must be a string or a number, not a boolean");
    mapWhy[QString::fromUtf8("m\xef\xbc\xa1")] =
        QString::fromUtf8("property \"m\xef\xbc\xa1\" must be a string or a number, not an array");
    mapWhy[QString::fromUtf8("m\xf0\x9f\x98\x80")] =
        QString::fromUtf8("property \"m\xf0\x9f\x98\x80\" must be a string or a number, not an object");
    mapWhy[QStringLiteral("delaysOutput")] =
        QStringLiteral("property \"delaysOutput\" must be true or false, not a number");
    mapWhy[QStringLiteral("beta")] = QStringLiteral("property \"beta\" must be a string or a number, not null");
    for (std::size_t nFirst = 0; nFirst < vecFault.size(); ++nFirst) {
        // The faults from nFirst on, among 300 good properties, in file order.
        std::string strProperties = "{";
        std::map<QString, QString> mapLeft;
        for (int k = 0; k < 300; ++k) {
            strProperties += (k ? ",\"p" : "\"p") + std::to_string(k) + "\":\"v\"";
            const std::size_t f = std::size_t(k / 60);
            if (k % 60 == 30 && f >= nFirst && f < vecFault.size()) {
                strProperties += ",\"" + vecFault[f].strKey + "\":" + vecFault[f].strValue;
                const QString strKey = QString::fromUtf8(vecFault[f].strKey.c_str());
                mapLeft[strKey] = mapWhy[strKey];
            }
        }
        strProperties += "}";
        const QString strError = readFault("{\"blocks\":[{\"id\":\"A\",\"properties\":" + strProperties + "}]}");
        EXPECT_EQ(strError, QStringLiteral("-: block 1 (\"A\"): ") + mapLeft.begin()->second) << nFirst;
    }
    EXPECT_EQ(readFault("{\"blocks\":[{\"id\":\"A\",\"properties\":{\"b\":1,\"\":2,\"a\":true}}]}"),
        QStringLiteral("-: block 1 (\"A\"): a property needs a name"));
}

TEST(DiagramReaderTest, IdsMatchAsDecodedWhereverTheWiresAre)
{
    // The same ids written plainly in one place and with escapes in another;
    // the wires before or after the blocks.
    const std::string strBlocks =
        "\"blocks\":[{\"id\":\"A\\u00e9\",\"type\":\"input\",\"properties\":{\"InputKeyId\":\"AI\"}},"
        "{\"id\":\"q\\\"\",\"inPorts\":2},{\"id\":\"\xe4\xb8\xad\",\"inPorts\":1}]";
    const std::string strWires = "\"wires\":[{\"from\":\"A\xc3\xa9\",\"to\":\"q\\u0022\",\"inPort\":1},"
                                 "{\"from\":\"A\\u00E9\",\"to\":\"q\\\"\",\"inPort\":0,\"outPort\":3},"
                                 "{\"from\":\"q\\\"\",\"to\":\"\\u4e2d\"}]";
    for (const bool bWiresFirst : {false, true}) {
        const std::string strText =
            bWiresFirst ? "{" + strWires + "," + strBlocks + "}" : "{" + strBlocks + "," + strWires + "}";
        CDiagramReader reader;
        const QByteArray baData(strText.data(), int(strText.size()));
        ASSERT_TRUE(reader.read(baData, QStringLiteral("-"))) << reader.errorString().toStdString();
        const SToolDiagram& diagram = reader.diagram();
        ASSERT_EQ(diagram.blockCount(), 3u);
        EXPECT_EQ(diagram.id(0), QString::fromUtf8("A\xc3\xa9"));
        EXPECT_EQ(diagram.id(1), QStringLiteral("q\""));
        EXPECT_EQ(diagram.name(2), QString::fromUtf8("\xe4\xb8\xad")) << "no name: the id";
        EXPECT_EQ(diagram.type(0), QStringLiteral("input"));
        EXPECT_EQ(diagram.inPorts(1), 2);
        EXPECT_EQ(
            diagram.vecBlock[0].mapProperties.value(QStringLiteral("InputKeyId")), QVariant(QStringLiteral("AI")));
        ASSERT_EQ(diagram.vecWire.size(), 3u);
        const int aExpected[3][4] = {{0, 0, 1, 1}, {0, 3, 1, 0}, {1, 0, 2, 0}};
        for (std::size_t w = 0; w < 3; ++w) {
            const SToolWire& wire = diagram.vecWire[w];
            EXPECT_EQ((std::vector<int>{wire.nFrom, wire.nOutPort, wire.nTo, wire.nInPort}),
                (std::vector<int>(aExpected[w], aExpected[w] + 4)))
                << "wire " << w + 1 << (bWiresFirst ? ", first" : "");
        }
    }
    // A port fed twice names the wire that came first, among many.
    std::string strMany = "{\"blocks\":[{\"id\":\"s\"},{\"id\":\"t\",\"inPorts\":1000}],\"wires\":[";
    for (int p = 0; p < 1000; ++p)
        strMany += "{\"from\":\"s\",\"to\":\"t\",\"inPort\":" + std::to_string(p) + "},";
    strMany += "{\"from\":\"s\",\"to\":\"t\",\"inPort\":617}]}";
    EXPECT_EQ(
        readFault(strMany), QStringLiteral("-: wire 1001 feeds input 617 of \"t\", which wire 618 already feeds"));
}

TEST(DiagramReaderTest, TextsWithEscapesAreKeptAsDecoded)
{
    // Written with escapes whose last bytes look like a plain string of the
    // decoded length: the file's bytes must not be taken for the text.
    struct SCase
    {
        const char* pWritten;
        const char* pDecoded;
    };
    const SCase cases[] = {
        {R"(\"\"x)", "\"\"x"},
        {R"(\"abc)", "\"abc"},
        {R"(\\)", "\\"},
        {R"(x\\\"y)", "x\\\"y"},
        {R"(\u0041B)", "AB"},
        {R"(\\\\)", "\\\\"},
        {R"(\/)", "/"},
        {"\xef\xbb\xbf"
         "A",
            "\xef\xbb\xbf"
            "A"},
        {R"(\ufeffA)",
            "\xef\xbb\xbf"
            "A"},
        {R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},
        {"plain", "plain"},
    };
    for (const SCase& c : cases) {
        const std::string strText = std::string(R"({"blocks":[{"id":")") + c.pWritten + R"(","type":")" + c.pWritten
            + R"(","properties":{"InputKeyId":")" + c.pWritten + R"("}}]})";
        CDiagramReader reader;
        const QByteArray baData(strText.data(), int(strText.size()));
        ASSERT_TRUE(reader.read(baData, QStringLiteral("-"))) << reader.errorString().toStdString();
        const SToolDiagram& diagram = reader.diagram();
        // U+FEFF is a character like any other, a leading one too.
        const QString strExpected = SToolDiagram::text(c.pDecoded);
        EXPECT_EQ(diagram.id(0), strExpected) << c.pWritten;
        EXPECT_EQ(diagram.type(0), strExpected) << c.pWritten;
        EXPECT_EQ(diagram.vecBlock[0].mapProperties.value(QStringLiteral("InputKeyId")).toString(), strExpected)
            << c.pWritten;
    }
    EXPECT_EQ(SToolDiagram::text("\xef\xbb\xbf"
                                 "A"),
        QString(QChar(0xFEFF)) + QLatin1Char('A'));
}

TEST(DiagramReaderTest, RepeatedKeysWithEscapesAreFoundAtTheirQuote)
{
    // The repeat's opening quote, found back from where the parser stopped
    // past backslashes of every parity.
    struct SCase
    {
        const char* pText;
        const char* pError;
    };
    const SCase cases[] = {
        {R"({"blocks":[],"a\\":1,"a\\":2})", "1:22: the key \"a\\\\\" is repeated in one object"}, // written out
        {R"({"blocks":[],"\"":1,"\u0022":2})", "1:21: the key \"\"\" is repeated in one object"},
        {R"({"blocks":[],"\\\"":1,"\\\"":2})", "1:23: the key \"\\\\\"\" is repeated in one object"},
        {R"({"blocks":[],"x\\":1,"x\u005c":2})", "1:22: the key \"x\\\\\" is repeated in one object"},
        {R"({"blocks":[],"\"\"":1,"\"\"":2})", "1:23: the key \"\"\"\" is repeated in one object"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(readError(c.pText), QStringLiteral("-:") + QString::fromUtf8(c.pError)) << c.pText;
}

TEST(DiagramReaderTest, FaultsOfTheJsonAreToldAtTheirByte)
{
    // What the parser refuses, in the reader's words and at the reader's
    // offsets; and what it takes, for the reader to check as a diagram.
    struct SCase
    {
        std::string strText;
        const char* pError; // empty: read
    };
    const std::string strHead = R"({"blocks":[{"id":"A"}],"x":)"; // the value at offset 27
    const SCase cases[] = {
        {strHead + "1e400}", "1:28: invalid JSON: the number 1e400 is out of range"},
        {strHead + "[0,-1e400]}", "1:31: invalid JSON: the number -1e400 is out of range"},
        {strHead + "1e-400}", ""},
        {strHead + "18446744073709551616}", ""},
        {strHead + "-9223372036854775809}", ""},
        {strHead + "\"a\xff\"}", "1:30: invalid JSON: a string holds bytes that are not UTF-8"},
        {strHead + "\"a\xc3\"}", "1:31: invalid JSON: a string holds bytes that are not UTF-8"},
        {strHead + "\"\xed\xa0\x80\"}", "1:30: invalid JSON: a string holds bytes that are not UTF-8"},
        {strHead + "\"\\ud83d\"}", "1:35: invalid JSON: a string holds a \\u escape of half a surrogate pair"},
        {strHead + "\"\\ude00\"}", "1:34: invalid JSON: a string holds a \\u escape of half a surrogate pair"},
        {strHead + "\"abc", "1:32: invalid JSON: the file ends before the JSON does"},
        {strHead + "\"a\nb\"}",
            "1:30: invalid JSON: in a value, a control character in a string, where it must "
            "be escaped"},
        {strHead + "tru}", "1:31: invalid JSON: in a value, a word that is not true, false or null"},
        {strHead + "01}", "1:29: invalid JSON: in an object, a number where '}' belongs"},
        {"\xef\xbb\xbf"
         R"({"blocks":[{"id":"A"}]})",
            ""},
        {"\xef\xbb"
         R"({"blocks":[]})",
            "1:2: invalid JSON: in a value, a byte order mark that is not EF BB BF"},
        {R"({"blocks":[]} {})", "1:15: invalid JSON: in a value, '{' where the end of the file belongs"},
    };
    for (const SCase& c : cases) {
        const QString strExpected = *c.pError ? QStringLiteral("-:") + QString::fromUtf8(c.pError) : QString();
        EXPECT_EQ(readError(c.strText).toStdString(), strExpected.toStdString()) << c.strText;
    }
}

TEST(DiagramReaderTest, NestingIsBoundedAtTheBracketPastTheBound)
{
    // The top object is the first level: 999 arrays inside it are read,
    // 1,000 are refused at the last one's bracket.
    const std::string strHead = R"({"blocks":[{"id":"A"}],"x":)";
    for (const std::size_t nArrays : {std::size_t(999), std::size_t(1000)}) {
        const std::string strText = strHead + std::string(nArrays, '[') + std::string(nArrays, ']') + "}";
        const QString strExpected = nArrays < 1000
            ? QString()
            : QStringLiteral("-:1:%1: invalid JSON: nested deeper than 1000 levels")
                  .arg(QString::number(strHead.size() + 1000));
        EXPECT_EQ(readError(strText), strExpected) << nArrays;
    }
}
