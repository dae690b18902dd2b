// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_OUTPUTSTREAM_H
#define BLOCKORDER_TOOL_OUTPUTSTREAM_H

// A format's output as it is made, in pieces of about kPiece bytes, so that
// a large result (a million blocks' DOT or page) is never held whole beside
// the diagram: each piece goes on to a writer (standard output, a file's
// bytes) and a failed write stops everything after it.

#include <QByteArray>
#include <QString>

#include <functional>

class COutputStream
{
public:
    static constexpr int kPiece = 1 << 16;
    /** @short Takes the next piece; false when it could not be written. */
    using FWrite = std::function<bool(const QByteArray& baPiece)>;

    explicit COutputStream(FWrite write);
    COutputStream(const COutputStream&) = delete;
    COutputStream& operator=(const COutputStream&) = delete;

    COutputStream& operator<<(const char* pText); // UTF-8
    COutputStream& operator<<(const QByteArray& baText); // UTF-8
    COutputStream& operator<<(const QString& strText); // written as UTF-8
    COutputStream& operator<<(char c);

    /** @short Hands on what is buffered; false once any write failed. */
    bool flush();
    bool ok() const { return m_bOk; }

    /** @short What @p make writes, collected in memory (for a result that is kept). */
    static QByteArray collect(const std::function<void(COutputStream&)>& make);

private:
    void append(const char* pData, int nSize);

    FWrite m_write;
    QByteArray m_baBuffer;
    bool m_bOk = true;
};

#endif // BLOCKORDER_TOOL_OUTPUTSTREAM_H
