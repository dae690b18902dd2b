// SPDX-License-Identifier: BSD-3-Clause
// The host's diagram reader in-process, where its compact bookkeeping could
// go wrong: repeated keys in objects of every size (the few-key list, the
// table, its growths), faulty properties told in key order however many,
// ids written with and without escapes, and wires before the blocks.
#include "DiagramReader.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <map>
#include <string>

namespace {

QString readError(const std::string& strText)
{
    CDiagramReader reader;
    const QByteArray baData(strText.data(), int(strText.size()));
    return reader.read(baData, QStringLiteral("-")) ? QString() : reader.errorString();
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
                    strHead = "{\"blocks\":[],\"x\":";
                else if (std::string(pPlace) == "skipped")
                    strHead = "{\"blocks\":[{\"id\":\"A\",\"x\":";
                else
                    strHead = "{\"blocks\":[{\"id\":\"A\",\"properties\":";
                std::size_t nAt = 0;
                const std::string strObject = keys(nKeys, nRepeat, strHead.size(), &nAt);
                const std::string strText = strHead + strObject + (std::string(pPlace) == "root" ? "}" : "}]}");
                const QString strExpected = nRepeat < 0 ? QString()
                    : QStringLiteral("-: the key \"k%1\" is repeated in one object at offset %2").arg(nRepeat).arg(nAt);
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
    const std::vector<SFault> vecFault = {
        {"zeta", "true"}, {"m\xef\xbc\xa1", "[]"}, {"m\xf0\x9f\x98\x80", "{}"}, {"delaysOutput", "1"}, {"beta", "null"}};
    std::map<QString, QString> mapWhy;
    mapWhy[QStringLiteral("zeta")] = QStringLiteral("property \"zeta\" must be a string or a number, not a boolean");
    mapWhy[QString::fromUtf8("m\xef\xbc\xa1")] =
        QString::fromUtf8("property \"m\xef\xbc\xa1\" must be a string or a number, not an array");
    mapWhy[QString::fromUtf8("m\xf0\x9f\x98\x80")] =
        QString::fromUtf8("property \"m\xf0\x9f\x98\x80\" must be a string or a number, not an object");
    mapWhy[QStringLiteral("delaysOutput")] = QStringLiteral("property \"delaysOutput\" must be true or false, not a number");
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
        const QString strError = readError("{\"blocks\":[{\"id\":\"A\",\"properties\":" + strProperties + "}]}");
        EXPECT_EQ(strError, QStringLiteral("-: block 1 (\"A\"): ") + mapLeft.begin()->second) << nFirst;
    }
    EXPECT_EQ(readError("{\"blocks\":[{\"id\":\"A\",\"properties\":{\"b\":1,\"\":2,\"a\":true}}]}"),
              QStringLiteral("-: block 1 (\"A\"): a property needs a name"));
}

TEST(DiagramReaderTest, IdsMatchAsDecodedWhereverTheWiresAre)
{
    // The same ids written plainly in one place and with escapes in another;
    // the wires before or after the blocks.
    const std::string strBlocks = "\"blocks\":[{\"id\":\"A\\u00e9\",\"type\":\"input\",\"properties\":{\"InputKeyId\":\"AI\"}},"
                                  "{\"id\":\"q\\\"\",\"inPorts\":2},{\"id\":\"\xe4\xb8\xad\",\"inPorts\":1}]";
    const std::string strWires = "\"wires\":[{\"from\":\"A\xc3\xa9\",\"to\":\"q\\u0022\",\"inPort\":1},"
                                 "{\"from\":\"A\\u00E9\",\"to\":\"q\\\"\",\"inPort\":0,\"outPort\":3},"
                                 "{\"from\":\"q\\\"\",\"to\":\"\\u4e2d\"}]";
    for (const bool bWiresFirst : {false, true}) {
        const std::string strText = bWiresFirst ? "{" + strWires + "," + strBlocks + "}" : "{" + strBlocks + "," + strWires + "}";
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
        EXPECT_EQ(diagram.vecBlock[0].mapProperties.value(QStringLiteral("InputKeyId")), QVariant(QStringLiteral("AI")));
        ASSERT_EQ(diagram.vecWire.size(), 3u);
        const int aExpected[3][4] = {{0, 0, 1, 1}, {0, 3, 1, 0}, {1, 0, 2, 0}};
        for (std::size_t w = 0; w < 3; ++w) {
            const SToolWire& wire = diagram.vecWire[w];
            EXPECT_EQ((std::vector<int>{wire.nFrom, wire.nOutPort, wire.nTo, wire.nInPort}),
                      (std::vector<int>(aExpected[w], aExpected[w] + 4))) << "wire " << w + 1 << (bWiresFirst ? ", first" : "");
        }
    }
    // A port fed twice names the wire that came first, among many.
    std::string strMany = "{\"blocks\":[{\"id\":\"s\"},{\"id\":\"t\",\"inPorts\":1000}],\"wires\":[";
    for (int p = 0; p < 1000; ++p)
        strMany += "{\"from\":\"s\",\"to\":\"t\",\"inPort\":" + std::to_string(p) + "},";
    strMany += "{\"from\":\"s\",\"to\":\"t\",\"inPort\":617}]}";
    EXPECT_EQ(readError(strMany), QStringLiteral("-: wire 1001 feeds input 617 of \"t\", which wire 618 already feeds"));
}
