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

bool CDiagramReader::fail(const QString& strWhat, qint64 nOffset)
{
    m_nErrorOffset = nOffset;
    m_strError = tr("%1: %2").arg(m_strSource, strWhat);
    return false;
}

bool CDiagramReader::read(const QByteArray& baData, const QString& strSource)
{
    m_diagram = SToolDiagram();
    m_strSource = strSource;
    m_strError.clear();
    m_listWarning.clear();

    // Offsets into the file are kept in 30 bits; the host reads at most 1 GiB.
    if (std::size_t(baData.size()) > std::size_t(kMaxOffset))
        return fail(tr("the file is larger than the 1024 MiB that the reader takes"), -1);
    // JSON has no raw NUL, and the parser would take one for the end.
    const void* pNul = std::memchr(baData.constData(), '\0', std::size_t(baData.size()));
    if (pNul != nullptr)
        return fail(
            tr("invalid JSON at %1: a NUL byte")
                .arg(placeOf(baData.constData(), std::size_t(static_cast<const char*>(pNul) - baData.constData()))),
            static_cast<const char*>(pNul) - baData.constData());
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (std::all_of(baData.constBegin(), baData.constEnd(), isSpace))
        return fail(tr("invalid JSON at %1: the file holds no JSON").arg(placeOf(baData.constData(), 0)), 0);

    // The parser keeps its own stack: a deeply nested file cannot exhaust the thread's.
    const char* pBegin = baData.constData();
    const char* pEnd = pBegin + baData.size();
    const char* pRead = pBegin;
    m_diagram.setFile(baData);
    CReadHandler handler(pBegin, pEnd, &pRead, m_diagram);
    const SCountingIterator first{pBegin, &pRead};
    const SCountingIterator last{pEnd, &pRead};
    if (!nlohmann::json::sax_parse(first, last, &handler) || !handler.finish()) {
        m_diagram = SToolDiagram();
        return fail(handler.error(), qint64(handler.errorOffset()));
    }
    m_listWarning = handler.warnings();
    return true;
}
