// SPDX-License-Identifier: BSD-3-Clause
// The pieces of a format's output handed on as they fill (OutputStream.h).
#include "format/OutputStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

COutputStream::COutputStream(FWrite write)
    : m_write(std::move(write))
{
    m_baBuffer.reserve(kPiece);
}

void COutputStream::append(const char* pData, int nSize)
{
    if (!m_bOk)
        return;
    m_baBuffer.append(pData, nSize);
    if (m_baBuffer.size() >= kPiece)
        flush();
}

COutputStream& COutputStream::operator<<(const char* pText)
{
    append(pText, int(std::strlen(pText)));
    return *this;
}

COutputStream& COutputStream::operator<<(const QByteArray& baText)
{
    append(baText.constData(), baText.size());
    return *this;
}

COutputStream& COutputStream::operator<<(const QString& strText)
{
    // In slices, so that one long text never costs more than a slice extra.
    constexpr int kSlice = kPiece / 4;
    for (int nAt = 0; nAt < strText.size(); nAt += kSlice) {
        int nLength = std::min(kSlice, strText.size() - nAt);
        if (nAt + nLength < strText.size() && strText.at(nAt + nLength - 1).isHighSurrogate())
            --nLength; // a pair stays in one slice
        const QByteArray baSlice = strText.midRef(nAt, nLength).toUtf8();
        append(baSlice.constData(), baSlice.size());
        nAt += nLength - kSlice;
    }
    return *this;
}

COutputStream& COutputStream::operator<<(char c)
{
    append(&c, 1);
    return *this;
}

bool COutputStream::flush()
{
    if (m_bOk && !m_baBuffer.isEmpty())
        m_bOk = m_write(m_baBuffer);
    m_baBuffer.resize(0); // keeps its room
    return m_bOk;
}

QByteArray COutputStream::collect(const std::function<void(COutputStream&)>& make)
{
    QByteArray baOut;
    COutputStream stream([&baOut](const QByteArray& baPiece) {
        baOut += baPiece;
        return true;
    });
    make(stream);
    stream.flush();
    return baOut;
}
