// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader's one pass over the file: the checks of the whole
// file before it is parsed, and the parse through the handler
// (ReadHandler.h), which reads each level of the JSON.
#include "read/DiagramReader.h"

#include "read/ReadHandler.h"
#include "read/ReadText.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace blockorder;

namespace {

// The parser reads through this iterator, which notes how far it has read,
// so that a string's or a bracket's place in the file is known when the
// parser reports it.
struct SCountingIterator
{
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p;
    const char** ppRead;

    reference operator*() const { return *p; }
    SCountingIterator& operator++()
    {
        *ppRead = ++p;
        return *this;
    }
    SCountingIterator operator++(int)
    {
        SCountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const SCountingIterator& other) const { return p == other.p; }
    bool operator!=(const SCountingIterator& other) const { return p != other.p; }
};

} // namespace

// ---------------------------------------------------------------------------
//  One pass over the file
// ---------------------------------------------------------------------------

bool CDiagramReader::fail(const QString& strWhat, qint64 nOffset, const char* pCode)
{
    SReadNote note;
    note.nOffset = nOffset;
    note.strText = strWhat;
    note.pCode = pCode;
    m_vecNote.push_back(std::move(note));
    ++m_nErrors;
    return false;
}

// Lines counted from 1 at each line feed, columns in characters from 1, for
// every note in one pass over the file.
void CDiagramReader::placeNotes(const char* pBegin)
{
    std::vector<std::size_t> vecOrder;
    for (std::size_t n = 0; n < m_vecNote.size(); ++n)
        if (m_vecNote[n].nOffset >= 0)
            vecOrder.push_back(n);
    std::stable_sort(vecOrder.begin(), vecOrder.end(),
        [&](std::size_t a, std::size_t b) { return m_vecNote[a].nOffset < m_vecNote[b].nOffset; });
    qint64 nLine = 1;
    qint64 nColumn = 1;
    const char* p = pBegin;
    for (const std::size_t n : vecOrder) {
        for (const char* pAt = pBegin + m_vecNote[n].nOffset; p != pAt; ++p) {
            if (*p == '\n') {
                ++nLine;
                nColumn = 1;
            } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
                ++nColumn;
            }
        }
        m_vecNote[n].nLine = nLine;
        m_vecNote[n].nColumn = nColumn;
    }
}

QString CDiagramReader::line(const SReadNote& note, bool bPlace) const
{
    const QString strWhat = note.bError ? note.strText : tr("warning: %1").arg(note.strText);
    if (note.nLine <= 0 || !bPlace)
        return tr("%1: %2").arg(m_strSource, strWhat);
    return QStringLiteral("%1:%2:%3: %4")
        .arg(m_strSource, QString::number(note.nLine), QString::number(note.nColumn), strWhat);
}

QString CDiagramReader::errorString(bool bPlace) const
{
    for (const SReadNote& note : m_vecNote)
        if (note.bError)
            return line(note, bPlace);
    return QString();
}

qint64 CDiagramReader::errorOffset() const
{
    for (const SReadNote& note : m_vecNote)
        if (note.bError)
            return note.nOffset;
    return -1;
}

bool CDiagramReader::read(const QByteArray& baData, const QString& strSource)
{
    m_diagram = SToolDiagram();
    m_strSource = strSource;
    m_vecNote.clear();
    m_nErrors = 0;
    m_bStopped = false;

    // Offsets into the file are kept in 30 bits; the host reads at most 1 GiB.
    if (std::size_t(baData.size()) > std::size_t(kMaxOffset))
        return fail(tr("the file is larger than the 1024 MiB that the reader takes"), -1, "too-large");
    const char* pBegin = baData.constData();
    // JSON has no raw NUL, and the parser would take one for the end.
    const void* pNul = std::memchr(pBegin, '\0', std::size_t(baData.size()));
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (pNul != nullptr)
        fail(tr("invalid JSON: a NUL byte"), static_cast<const char*>(pNul) - pBegin, "json");
    else if (std::all_of(baData.constBegin(), baData.constEnd(), isSpace))
        fail(tr("invalid JSON: the file holds no JSON"), 0, "json");
    if (m_nErrors > 0) {
        placeNotes(pBegin);
        return false;
    }

    // The parser keeps its own stack: a deeply nested file cannot exhaust the thread's.
    const char* pEnd = pBegin + baData.size();
    const char* pRead = pBegin;
    m_diagram.setFile(baData);
    CReadHandler handler(pBegin, pEnd, &pRead, m_diagram);
    const SCountingIterator first{pBegin, &pRead};
    const SCountingIterator last{pEnd, &pRead};
    if (nlohmann::json::sax_parse(first, last, &handler))
        handler.finish();
    m_vecNote = std::move(handler.notes());
    m_nErrors = handler.errorCount();
    m_bStopped = handler.stoppedEarly();
    placeNotes(pBegin);
    if (m_nErrors > 0) {
        m_diagram = SToolDiagram();
        return false;
    }
    return true;
}
