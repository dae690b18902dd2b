// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader's words (ReadText.h): what its messages call a JSON
// type, a place in the file, and the parser's complaints.
#include "read/ReadText.h"

#include "read/ToolDiagram.h"
#include "text/ToolText.h"
#include "text/WrittenOut.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace blockorder {

namespace {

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

} // namespace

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

int editDistance(const QString& strA, const QString& strB, int nLimit)
{
    if (std::abs(strA.size() - strB.size()) > nLimit)
        return nLimit + 1;
    // One row of the table at a time; a row past the limit ends it.
    std::vector<int> vecRow(std::size_t(strB.size()) + 1);
    for (std::size_t j = 0; j < vecRow.size(); ++j)
        vecRow[j] = int(j);
    for (int i = 1; i <= strA.size(); ++i) {
        int nDiagonal = vecRow[0];
        vecRow[0] = i;
        int nRowMin = i;
        for (int j = 1; j <= strB.size(); ++j) {
            const int nAbove = vecRow[std::size_t(j)];
            const int nReplace = nDiagonal + (strA.at(i - 1) == strB.at(j - 1) ? 0 : 1);
            vecRow[std::size_t(j)] = std::min({nReplace, nAbove + 1, vecRow[std::size_t(j) - 1] + 1});
            nDiagonal = nAbove;
            nRowMin = std::min(nRowMin, vecRow[std::size_t(j)]);
        }
        if (nRowMin > nLimit)
            return nLimit + 1;
    }
    return std::min(vecRow.back(), nLimit + 1);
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

} // namespace blockorder
