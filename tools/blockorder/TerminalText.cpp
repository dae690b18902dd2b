// SPDX-License-Identifier: BSD-3-Clause
#include "TerminalText.h"

namespace {

bool isControl(char16_t c)
{
    // C0, DEL and C1: the ones a terminal acts on.
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

} // namespace

QString escapeControls(const QString& strText)
{
    bool bAny = false;
    for (const QChar c : strText)
        bAny = bAny || isControl(c.unicode());
    if (!bAny)
        return strText;
    QString strOut;
    strOut.reserve(strText.size() + 16);
    for (const QChar c : strText) {
        switch (c.unicode()) {
        case u'\n': strOut += QLatin1String("\\n"); break;
        case u'\r': strOut += QLatin1String("\\r"); break;
        case u'\t': strOut += QLatin1String("\\t"); break;
        default:
            if (isControl(c.unicode()))
                strOut += QStringLiteral("\\x%1").arg(unsigned(c.unicode()), 2, 16, QLatin1Char('0'));
            else
                strOut += c;
        }
    }
    return strOut;
}

QString elide(const QString& strText, int nWidth)
{
    if (strText.size() <= nWidth || nWidth < 1)
        return strText;
    int nKeep = nWidth - 1;
    if (nKeep > 0 && strText.at(nKeep - 1).isHighSurrogate())
        --nKeep;
    return strText.left(nKeep) + QChar(0x2026);
}
