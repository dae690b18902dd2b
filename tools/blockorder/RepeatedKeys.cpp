// SPDX-License-Identifier: BSD-3-Clause
#include "RepeatedKeys.h"

#include <QSet>

#include <vector>

namespace {

// Walks JSON text once, byte by byte, with a stack that holds one entry per open object or array.
// A string counts as a key only when the innermost entry is an object that expects one; its
// decoded text is then looked up among the keys that object has already shown. Keys of nested or
// sibling objects never meet, since each entry has its own set and loses it at the closing
// bracket. The walk stops at the first repeat.
struct SLevel
{
    bool bObject;
    bool bKeyNext; // in an object, the next string is a key
    QSet<QString> setKey;
};

// Gives -1 for anything but a hex digit, which the caller uses to detect a broken escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the string whose quote is at nAt; returns the position after it.
qint64 readString(const QByteArray& baJson, qint64 nAt, QString* pText)
{
    const qint64 nSize = baJson.size();
    const char* p = baJson.constData();
    QByteArray baPlain; // runs of unescaped bytes, decoded as UTF-8 at the end
    QString strText;
    qint64 i = nAt + 1;
    while (i < nSize && p[i] != '"') {
        if (p[i] != '\\') {
            baPlain += p[i++];
            continue;
        }
        // The plain run must be flushed before the escape's character is added, or the two would
        // swap places. Collecting whole runs also keeps a multi-byte UTF-8 sequence together for
        // decoding.
        strText += QString::fromUtf8(baPlain);
        baPlain.clear();
        if (i + 1 >= nSize)
            return nSize;
        const char cEscape = p[i + 1];
        i += 2;
        switch (cEscape) {
        case 'b': strText += QChar(u'\b'); break;
        case 'f': strText += QChar(u'\f'); break;
        case 'n': strText += QChar(u'\n'); break;
        case 'r': strText += QChar(u'\r'); break;
        case 't': strText += QChar(u'\t'); break;
        case 'u': {
            int nCode = 0;
            for (int k = 0; k < 4; ++k) {
                const int nDigit = i + k < nSize ? hexValue(p[i + k]) : -1;
                if (nDigit < 0)
                    return nSize; // not JSON: the reader says where
                nCode = nCode * 16 + nDigit;
            }
            i += 4;
            // One UTF-16 unit per escape: a surrogate pair written as two escapes becomes one
            // character once both units are appended.
            strText += QChar(char16_t(nCode));
            break;
        }
        default: strText += QLatin1Char(cEscape); break;
        }
    }
    strText += QString::fromUtf8(baPlain);
    *pText = strText;
    return i + 1;
}

} // namespace

bool findRepeatedKey(const QByteArray& baJson, qint64* pOffset, QString* pKey)
{
    std::vector<SLevel> vecLevel;
    const qint64 nSize = baJson.size();
    const char* p = baJson.constData();
    for (qint64 i = 0; i < nSize;) {
        const char c = p[i];
        if (c == '{' || c == '[') {
            vecLevel.push_back({c == '{', c == '{', {}});
            ++i;
        } else if (c == '}' || c == ']') {
            if (vecLevel.empty())
                return false;
            vecLevel.pop_back();
            ++i;
        } else if (c == ',' || c == ':') {
            // A comma in an object announces a key, a colon a value. Arrays keep their flag false,
            // so their strings are never taken for keys.
            if (!vecLevel.empty() && vecLevel.back().bObject)
                vecLevel.back().bKeyNext = c == ',';
            ++i;
        } else if (c == '"') {
            QString strText;
            const qint64 nNext = readString(baJson, i, &strText);
            if (!vecLevel.empty() && vecLevel.back().bObject && vecLevel.back().bKeyNext) {
                QSet<QString>& setKey = vecLevel.back().setKey;
                // In {"a":1,"a":2} the second key is found here with i at 7, its opening quote.
                if (setKey.contains(strText)) {
                    *pOffset = i;
                    *pKey = strText;
                    return true;
                }
                setKey.insert(strText);
                vecLevel.back().bKeyNext = false;
            }
            // Jumping past the whole string keeps brackets, commas and colons inside it from being
            // read as structure.
            i = nNext;
        } else {
            ++i;
        }
    }
    return false;
}
