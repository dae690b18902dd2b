// SPDX-License-Identifier: BSD-3-Clause
// The one written-out form of user text in every output (WrittenOut.h).
#include "text/WrittenOut.h"

namespace {

bool isControl(uint c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

// Written out as \uhhhh (\Uhhhhhhhh past U+FFFF): what XML 1.0 cannot
// hold or HTML takes for a parse error (lone surrogates, noncharacters),
// and what shows as nothing or as a plain space though it is another text:
// format characters (Cf: the bidirectional controls, zero-width characters,
// the soft hyphen, the byte order mark) and the no-break spaces.
bool isWrittenAsCode(uint c)
{
    return QChar::isSurrogate(c) || QChar::isNonCharacter(c) || QChar::category(c) == QChar::Other_Format || c == 0x00a0
        || c == 0x2007 || c == 0x202f || c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069);
}

bool isRightToLeft(uint c)
{
    const QChar::Direction eDirection = QChar::direction(c);
    return eDirection == QChar::DirR || eDirection == QChar::DirAL || eDirection == QChar::DirAN;
}

QString hex(uint c, int nDigits)
{
    return QStringLiteral("%1").arg(c, nDigits, 16, QLatin1Char('0'));
}

} // namespace

namespace {

// The code point at @p i: a valid pair is one character, a lone half itself.
uint codeAt(const QString& strText, int i, int* pUnits)
{
    const uint u = strText.at(i).unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < strText.size() && strText.at(i + 1).isLowSurrogate()) {
        *pUnits = 2;
        return QChar::surrogateToUcs4(strText.at(i), strText.at(i + 1));
    }
    *pUnits = 1;
    return u;
}

QString writeOut(const QString& strText, bool bBackslash)
{
    bool bAny = false;
    for (int i = 0, nUnits = 1; i < strText.size() && !bAny; i += nUnits) {
        const uint u = codeAt(strText, i, &nUnits);
        bAny = (bBackslash && u == '\\') || isControl(u) || isWrittenAsCode(u);
    }
    if (!bAny)
        return strText;
    QString strOut;
    strOut.reserve(strText.size() + 16);
    for (int i = 0, nUnits = 1; i < strText.size(); i += nUnits) {
        const uint u = codeAt(strText, i, &nUnits);
        switch (u) {
        case '\\': strOut += bBackslash ? QLatin1String("\\\\") : QLatin1String("\\"); break;
        case '\n': strOut += QLatin1String("\\n"); break;
        case '\r': strOut += QLatin1String("\\r"); break;
        case '\t': strOut += QLatin1String("\\t"); break;
        default:
            if (isControl(u))
                strOut += QLatin1String("\\x") + hex(u, 2);
            else if (isWrittenAsCode(u))
                strOut += u > 0xffff ? QLatin1String("\\U") + hex(u, 8) : QLatin1String("\\u") + hex(u, 4);
            else
                strOut += strText.mid(i, nUnits);
        }
    }
    return strOut;
}

} // namespace

QString writtenOut(const QString& strText)
{
    return writeOut(strText, true);
}

QString oneLine(const QString& strMessage)
{
    return writeOut(strMessage, false);
}

QString isolated(const QString& strText)
{
    return isolateWritten(writtenOut(strText));
}

QString isolateWritten(const QString& strOut)
{
    for (int i = 0; i < strOut.size(); ++i) {
        uint c = strOut.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < strOut.size() && strOut.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(strOut.at(i), strOut.at(i + 1));
        if (isRightToLeft(c))
            return QChar(0x2068) + strOut + QChar(0x2069);
    }
    return strOut;
}
