// SPDX-License-Identifier: BSD-3-Clause
// The one written-out form of user text: strings that an escaping could mix
// up stay apart, the result holds nothing that XML 1.0 refuses or that
// reorders the text around it, and it reads back to the very string.
#include "QtPrinters.h"
#include "text/WrittenOut.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Reads a written-out text back: the inverse, written from the escapes'
// meaning alone. Empty optional-like flag on text that no writing gives.
bool readBack(const QString& strWritten, QString* pText)
{
    pText->clear();
    for (int i = 0; i < strWritten.size(); ++i) {
        const QChar c = strWritten.at(i);
        if (c != QLatin1Char('\\')) {
            *pText += c;
            continue;
        }
        if (++i >= strWritten.size())
            return false;
        const QChar e = strWritten.at(i);
        if (e == QLatin1Char('\\'))
            *pText += QLatin1Char('\\');
        else if (e == QLatin1Char('n'))
            *pText += QLatin1Char('\n');
        else if (e == QLatin1Char('r'))
            *pText += QLatin1Char('\r');
        else if (e == QLatin1Char('t'))
            *pText += QLatin1Char('\t');
        else if (e == QLatin1Char('x') || e == QLatin1Char('u') || e == QLatin1Char('U')) {
            const int nDigits = e == QLatin1Char('x') ? 2 : e == QLatin1Char('u') ? 4 : 8;
            bool bOk = false;
            const uint u = strWritten.mid(i + 1, nDigits).toUInt(&bOk, 16);
            if (!bOk || strWritten.mid(i + 1, nDigits).size() != nDigits || u > 0x10ffff)
                return false;
            if (u > 0xffff)
                *pText += QString::fromUcs4(&u, 1);
            else
                *pText += QChar(char16_t(u));
            i += nDigits;
        } else
            return false;
    }
    return true;
}

// Nothing XML 1.0 refuses, no line break, no bidirectional control, no
// noncharacter (a parse error in HTML), nothing that shows as nothing or as
// a plain space: no format character (Cf), no no-break space.
bool isSafe(const QString& strWritten)
{
    for (int i = 0; i < strWritten.size(); ++i) {
        uint u = strWritten.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < strWritten.size() && strWritten.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(strWritten.at(i), strWritten.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(u))
            return false;
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || (u >= 0xfdd0 && u <= 0xfdef) || (u & 0xfffe) == 0xfffe
            || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f || u == 0x061c
            || u == 0x00a0 || u == 0x2007 || u == 0x202f || QChar::category(u) == QChar::Other_Format)
            return false;
    }
    return true;
}

QString ucs4(std::initializer_list<uint> list)
{
    QString str;
    for (const uint c : list)
        str += QString::fromUcs4(&c, 1);
    return str;
}

QString chars(std::initializer_list<char16_t> list)
{
    QString str;
    for (const char16_t c : list)
        str += QChar(c);
    return str;
}

struct SPairRow
{
    const char* pName;
    QString strA;
    QString strB;
};

void PrintTo(const SPairRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class WrittenOutTest : public ::testing::TestWithParam<SPairRow>
{ };

TEST_P(WrittenOutTest, CollidingStringsStayApartAndReadBack)
{
    const SPairRow& row = GetParam();
    ASSERT_NE(row.strA, row.strB);
    const QString strA = writtenOut(row.strA);
    const QString strB = writtenOut(row.strB);
    EXPECT_NE(strA, strB);
    for (const auto& pair : {std::make_pair(row.strA, strA), std::make_pair(row.strB, strB)}) {
        EXPECT_TRUE(isSafe(pair.second)) << pair.second.toStdString();
        QString strBack;
        EXPECT_TRUE(readBack(pair.second, &strBack)) << pair.second.toStdString();
        EXPECT_EQ(strBack, pair.first);
        // Isolated or not, still apart and safe but for the isolate pair around it.
        const QString strIsolated = isolated(pair.first);
        EXPECT_TRUE(strIsolated == pair.second || strIsolated == QChar(0x2068) + pair.second + QChar(0x2069))
            << strIsolated.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WrittenOutTest,
    ::testing::Values(SPairRow{"ControlAndItsEscape", chars({0x01}), QStringLiteral("\\x01")},
        SPairRow{"LineBreakAndItsEscape", QStringLiteral("a\nb"), QStringLiteral("a\\nb")},
        SPairRow{"TabAndItsEscape", QStringLiteral("a\tb"), QStringLiteral("a\\tb")},
        SPairRow{"OneAndTwoBackslashes", QStringLiteral("\\"), QStringLiteral("\\\\")},
        SPairRow{"BackslashBeforeALetter", QStringLiteral("\\n"), QStringLiteral("\n")},
        SPairRow{"NoncharacterAndItsEscape", chars({0xfffe}), QStringLiteral("\\ufffe")},
        SPairRow{"LastNoncharacter", chars({0xffff}), chars({0xfffe})},
        SPairRow{"OverrideAndItsEscape", chars({u'a', 0x202e, u'b'}), QStringLiteral("a\\u202eb")},
        SPairRow{"IsolatesAndTheirEscapes", chars({0x2068, u'x', 0x2069}), QStringLiteral("\\u2068x\\u2069")},
        SPairRow{"LoneSurrogateAndItsEscape", chars({u'a', 0xd800}), QStringLiteral("a\\ud800")},
        SPairRow{"DeleteAndC1", chars({0x7f}), chars({0x85})}, SPairRow{"NulAndEmpty", chars({0x00}), QString()},
        SPairRow{"PairKeptWhole", chars({0xd83d, 0xde00}), chars({0xd83d})},
        // What shows as nothing or as a plain space is another text all the same.
        SPairRow{"ZeroWidthSpaceAndNothing", chars({u'a', 0x200b, u'b'}), QStringLiteral("ab")},
        SPairRow{"ZeroWidthJoinerAndNonJoiner", chars({0x200d}), chars({0x200c})},
        SPairRow{"SoftHyphenAndNothing", chars({u'L', 0x00ad, u'T'}), QStringLiteral("LT")},
        SPairRow{"ByteOrderMarkAndWordJoiner", chars({0xfeff, u'x'}), chars({0x2060, u'x'})},
        SPairRow{"NoBreakSpaceAndSpace", chars({u'P', u' ', 0x00a0, u'1'}), QStringLiteral("P  1")},
        SPairRow{"NarrowAndFigureNoBreakSpaces", chars({0x202f}), chars({0x2007})},
        SPairRow{"NoncharacterInTheArabicBlock", chars({0xfdd0}), QStringLiteral("\\ufdd0")},
        SPairRow{"TagCharacterAndItsEscape", ucs4({u'a', 0xe0041}), QStringLiteral("a\\U000e0041")},
        SPairRow{"NoncharacterPastTheBmp", ucs4({0x10fffe}), ucs4({0x10fffd})},
        SPairRow{"FormatCharacterPastTheBmp", ucs4({0x1d173}), QStringLiteral("\\u1d173")}),
    [](const ::testing::TestParamInfo<SPairRow>& info) { return info.param.pName; });

TEST(WrittenOutTest, RightToLeftTextIsIsolatedOtherTextIsNot)
{
    const QString strHebrew = chars({0x05d0, 0x05d1});
    EXPECT_EQ(isolated(strHebrew), QChar(0x2068) + strHebrew + QChar(0x2069));
    EXPECT_EQ(isolated(QStringLiteral("PID1")), QStringLiteral("PID1"));
    // An override is written out, so it cannot act; nothing right-to-left is left to isolate.
    EXPECT_EQ(isolated(chars({u'A', 0x202e, u'B'})), QStringLiteral("A\\u202eB"));
    EXPECT_EQ(isolated(QStringLiteral("水位")), QStringLiteral("水位"));
}

} // namespace
