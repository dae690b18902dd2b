// SPDX-License-Identifier: BSD-3-Clause
#include "text/TerminalText.h"

namespace {

// East Asian Wide and Fullwidth blocks (Unicode's EastAsianWidth.txt, W and F).
bool isWide(uint c)
{
    static const uint kRanges[][2] = {
        {0x1100, 0x115F},
        {0x231A, 0x231B},
        {0x2329, 0x232A},
        {0x23E9, 0x23EC},
        {0x23F0, 0x23F0},
        {0x23F3, 0x23F3},
        {0x25FD, 0x25FE},
        {0x2614, 0x2615},
        {0x2648, 0x2653},
        {0x267F, 0x267F},
        {0x2693, 0x2693},
        {0x26A1, 0x26A1},
        {0x26AA, 0x26AB},
        {0x26BD, 0x26BE},
        {0x26C4, 0x26C5},
        {0x26CE, 0x26CE},
        {0x26D4, 0x26D4},
        {0x26EA, 0x26EA},
        {0x26F2, 0x26F3},
        {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},
        {0x26FD, 0x26FD},
        {0x2705, 0x2705},
        {0x270A, 0x270B},
        {0x2728, 0x2728},
        {0x274C, 0x274C},
        {0x274E, 0x274E},
        {0x2753, 0x2755},
        {0x2757, 0x2757},
        {0x2795, 0x2797},
        {0x27B0, 0x27B0},
        {0x27BF, 0x27BF},
        {0x2B1B, 0x2B1C},
        {0x2B50, 0x2B50},
        {0x2B55, 0x2B55},
        {0x2E80, 0x303E},
        {0x3041, 0x33FF},
        {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF},
        {0xA960, 0xA97F},
        {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},
        {0xFE10, 0xFE19},
        {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6},
        {0x16FE0, 0x16FE4},
        {0x17000, 0x18CFF},
        {0x1B000, 0x1B2FF},
        {0x1F004, 0x1F004},
        {0x1F0CF, 0x1F0CF},
        {0x1F18E, 0x1F18E},
        {0x1F191, 0x1F19A},
        {0x1F200, 0x1F251},
        {0x1F300, 0x1F64F},
        {0x1F680, 0x1F6FF},
        {0x1F7E0, 0x1F7EB},
        {0x1F90C, 0x1F9FF},
        {0x1FA70, 0x1FAFF},
        {0x20000, 0x2FFFD},
        {0x30000, 0x3FFFD},
    };
    for (const auto& range : kRanges)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

int charWidth(uint c)
{
    if (c < 0x300)
        return 1; // Latin, before the combining marks

    const QChar::Category eCategory = QChar::category(c);
    if (eCategory == QChar::Mark_NonSpacing || eCategory == QChar::Mark_Enclosing || eCategory == QChar::Other_Format
        || c == 0x200B)
        return 0;
    return isWide(c) ? 2 : 1;
}

// Calls visit(code point, width, index of its first UTF-16 unit, units).
template <typename FVisit> void forEachChar(const QString& strText, FVisit visit)
{
    for (int i = 0; i < strText.size();) {
        uint c = strText.at(i).unicode();
        int nUnits = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < strText.size() && strText.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(strText.at(i), strText.at(i + 1));
            nUnits = 2;
        }
        if (!visit(c, charWidth(c), i, nUnits))
            return;
        i += nUnits;
    }
}

} // namespace

int screenWidth(const QString& strText)
{
    // Most cells are Latin text, one column per unit.
    const QChar* p = strText.constData();
    const QChar* pEnd = p + strText.size();
    while (p != pEnd && p->unicode() < 0x300)
        ++p;
    if (p == pEnd)
        return strText.size();
    int nWidth = 0;
    forEachChar(strText, [&](uint, int nChar, int, int) {
        nWidth += nChar;
        return true;
    });
    return nWidth;
}

QString elideToWidth(const QString& strText, int nColumns)
{
    if (strText.size() <= nColumns / 2 || nColumns < 1 || screenWidth(strText) <= nColumns)
        return strText;
    // Keep what fits in one column less, for the ellipsis.
    int nUsed = 0;
    int nKeep = 0;
    forEachChar(strText, [&](uint, int nChar, int nAt, int nUnits) {
        if (nUsed + nChar > nColumns - 1)
            return false;
        nUsed += nChar;
        nKeep = nAt + nUnits;
        return true;
    });
    return strText.left(nKeep) + QChar(0x2026);
}

QString padToWidth(const QString& strText, int nColumns)
{
    const int nWidth = screenWidth(strText);
    return nWidth >= nColumns ? strText : strText + QString(nColumns - nWidth, QLatin1Char(' '));
}
