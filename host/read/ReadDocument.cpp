// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader at the level of the document: the parser's events
// sent to the level that reads them, the top-level object, the nesting,
// the parser's own faults and where a string is in the file.
#include "read/ReadHandler.h"

#include "read/ReadText.h"

#include <algorithm>

namespace blockorder {

bool CReadHandler::refuse(const QString& strWhy, std::size_t nAt, const char* pCode)
{
    SReadNote note;
    note.nOffset = qint64(nAt != kLastRead ? nAt : lastRead());
    note.strText = strWhy;
    note.pCode = pCode;
    m_vecNote.push_back(std::move(note));
    ++m_nErrors;
    if (m_nErrors < CDiagramReader::kMaxErrors)
        return true;
    m_bStopped = true;
    return false;
}

bool CReadHandler::stop(const QString& strWhy, std::size_t nAt, const char* pCode)
{
    refuse(strWhy, nAt, pCode);
    m_bStopped = false; // stopped by the fault, not by the count
    return false;
}

void CReadHandler::warn(const QString& strWhat, std::size_t nAt, const char* pCode)
{
    SReadNote note;
    note.bError = false;
    note.pCode = pCode;
    note.nOffset = qint64(nAt);
    note.strText = strWhat;
    m_vecNote.push_back(std::move(note));
}

// The string that the parser has just read ends at the last byte read;
// when its bytes in the file are the decoded ones (no escape), it opens
// right before them. Otherwise its opening quote, found only if
// @p bAlways, is the last one before that which no backslash escapes.
bool CReadHandler::located(const std::string& str, std::size_t* pQuote, bool bAlways) const
{
    const char* pClose = *m_ppRead - 1;
    Q_ASSERT(pClose >= m_pBegin && *pClose == '"');
    const std::size_t nSize = str.size();
    // An escape takes more bytes than what it stands for, so a string whose
    // decoded bytes fill the span up to a quote, with no backslash among
    // them, has none.
    if (std::size_t(pClose - m_pBegin) > nSize) {
        const char* pOpen = pClose - 1 - nSize;
        // Most strings are a few bytes: a loop of the compiler's beats a call.
        bool bPlain = *pOpen == '"';
        for (const char* p = pOpen + 1; bPlain && p < pClose; ++p)
            bPlain = *p != '\\';
        if (bPlain) {
            *pQuote = std::size_t(pOpen - m_pBegin);
            return true;
        }
    }
    if (bAlways) {
        const char* pQuoteAt = pClose;
        while (pQuoteAt > m_pBegin) {
            --pQuoteAt;
            if (*pQuoteAt != '"')
                continue;
            const char* pSlash = pQuoteAt;
            while (pSlash > m_pBegin && pSlash[-1] == '\\')
                --pSlash;
            if ((pQuoteAt - pSlash) % 2 == 0)
                break;
        }
        *pQuote = std::size_t(pQuoteAt - m_pBegin);
    }
    return false;
}

bool CReadHandler::key(std::string& str)
{
    SFrame& frame = m_vecFrame.back();
    std::size_t nQuote = 0;
    located(str, &nQuote, true);
    // Keys compare as the parser decoded them; an object keeps hashes and
    // offsets of its keys, not their texts.
    m_nKeyAt = nQuote;
    if (repeated(frame, str, nQuote)) {
        // Its value is not read: the first one stands.
        frame.eField = EField::None;
        return refuse(tr("the key \"%1\" is repeated in one object").arg(excerpt(text(str))), nQuote, "repeated-key");
    }
    switch (frame.eKind) {
    case EFrame::Root:
        frame.eField = str == "blocks" ? EField::Blocks : str == "wires" ? EField::Wires : EField::None;
        if (frame.eField == EField::None) {
            // The document may carry keys of its own; a slip of "wires" would lose every wire.
            static const char* const kTopKeys[] = {"blocks", "wires"};
            if (const char* pNear = nearMiss(str, kTopKeys))
                warn(tr("the key \"%1\" is not read; did you mean \"%2\"?")
                         .arg(excerpt(text(str)), QLatin1String(pNear)),
                    nQuote, "key-slip");
        }
        break;
    case EFrame::Block: keyBlock(frame, str); break;
    case EFrame::Properties: keyProperty(frame, str); break;
    case EFrame::Wire: return keyWire(frame, str);
    default: frame.eField = EField::None; break;
    }
    return true;
}

// A text that the diagram keeps: where the file holds it, or decoded in the pool.
TextRef CReadHandler::keep(const SValue& value)
{
    if (value.bRaw) {
        Q_ASSERT(value.nQuote + 1 <= kMaxOffset);
        return TextRef(value.nQuote + 1);
    }
    return m_diagram.pool(value.bytes);
}

bool CReadHandler::parse_error(
    std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error)
{
    // The parser counts the end of the text as one more character read.
    const std::size_t nSize = std::size_t(m_pEnd - m_pBegin);
    if (nPosition > nSize)
        return stop(tr("invalid JSON: the file ends before the JSON does"), nSize, "json");
    const std::size_t nAt = nPosition > 0 ? nPosition - 1 : 0;
    QString strWhy = QString::fromUtf8(error.what());
    if (error.id == 406) {
        // A number past a double: the parser's message quotes all of it.
        const QString strNumber = QString::fromLatin1(strToken.data(), int(std::min<std::size_t>(strToken.size(), 64)));
        const std::size_t nStart = nPosition >= strToken.size() ? nPosition - strToken.size() : 0;
        return stop(tr("invalid JSON: the number %1 is out of range").arg(excerpt(strNumber)), nStart, "json");
    }
    // "[json.exception...] parse error at line L, column C: what": the
    // offset says where, so only "what" is kept.
    const int nColon = strWhy.indexOf(QLatin1String(": "), strWhy.indexOf(QLatin1String("column")));
    if (nColon >= 0)
        strWhy = strWhy.mid(nColon + 2);
    // It also quotes the last token, which may be any length of the file.
    const int nQuoted = strWhy.indexOf(QLatin1String("; last read: '"));
    if (nQuoted >= 0) {
        const int nEnd = strWhy.lastIndexOf(QLatin1Char('\''));
        strWhy = strWhy.left(nQuoted) + (nEnd > nQuoted + 13 ? strWhy.mid(nEnd + 1) : QString());
    }
    if (strWhy.contains(QLatin1String("ill-formed UTF-8")))
        strWhy = tr("a string holds bytes that are not UTF-8");
    else if (strWhy.contains(QLatin1String("surrogate")))
        strWhy = tr("a string holds a \\u escape of half a surrogate pair");
    else
        strWhy = syntaxInOwnWords(strWhy);
    return stop(tr("invalid JSON: %1").arg(strWhy), nAt, "json");
}

// Where a value of the top frame goes, if anywhere: records it, and says
// what frame a container there opens.
CReadHandler::EFrame CReadHandler::place(const SValue& value, bool* pOk)
{
    if (m_vecFrame.empty()) {
        if (value.eType != EJson::Object)
            *pOk = stop(tr("the top level must be an object with \"blocks\" and \"wires\""), lastRead(), "shape");
        return EFrame::Root;
    }
    const SFrame& frame = m_vecFrame.back();
    switch (frame.eKind) {
    case EFrame::Root: return placeTop(frame.eField, value.eType, pOk);
    case EFrame::Blocks: return placeBlock(value.eType, pOk);
    case EFrame::Block: return placeBlockField(frame.eField, value);
    case EFrame::Properties: return frame.eField == EField::None ? EFrame::Skip : placeProperty(frame.eField, value);
    case EFrame::DelayedInputs: placeDelayedInput(value); return EFrame::Skip;
    case EFrame::Wires: return placeWire(value.eType, pOk);
    case EFrame::Wire: return placeWireField(frame.eField, value);
    case EFrame::Skip: break;
    }
    return EFrame::Skip;
}

CReadHandler::EFrame CReadHandler::placeTop(EField eField, EJson eType, bool* pOk)
{
    if (eField == EField::Blocks) {
        m_eBlocks = eType;
        m_nBlocksAt = lastRead();
        if (eType != EJson::Array)
            *pOk = stop(tr("\"blocks\" must be an array, not %1").arg(typeName(eType)), lastRead(), "shape");
        return EFrame::Blocks;
    }
    if (eField == EField::Wires) {
        if (eType != EJson::Array)
            *pOk = stop(tr("\"wires\" must be an array, not %1").arg(typeName(eType)), lastRead(), "shape");
        return EFrame::Wires;
    }
    return EFrame::Skip;
}

bool CReadHandler::value(const SValue& value)
{
    // The parser has read one byte past a number, to see that it ended: a
    // refusal of the value points at its last byte all the same.
    m_bPastNumber = value.eType == EJson::Number;
    bool bOk = true;
    place(value, &bOk);
    m_bPastNumber = false;
    return bOk;
}

bool CReadHandler::open(EJson eType)
{
    // The parser has just read the bracket.
    const std::size_t nOffset = readOffset() - 1;
    if (m_vecFrame.size() >= kMaxDepth)
        return stop(tr("invalid JSON: nested deeper than %1 levels").arg(QString::number(kMaxDepth)), nOffset, "json");
    bool bOk = true;
    const EFrame eKind = place({eType, {}, 0, false, 0}, &bOk);
    SFrame frame;
    frame.eKind = eKind;
    frame.nOpen = nOffset;
    frame.nKeyBegin = m_vecKey.size();
    m_vecFrame.push_back(std::move(frame));
    return bOk;
}

bool CReadHandler::close()
{
    const EFrame eKind = m_vecFrame.back().eKind;
    if (m_vecFrame.back().vecPrint.empty())
        m_vecKey.resize(m_vecFrame.back().nKeyBegin);
    m_vecFrame.pop_back();
    switch (eKind) {
    case EFrame::Block: return takeBlock();
    case EFrame::Blocks:
        m_bBlocksDone = true;
        // Wires that came first are checked now that the blocks are known.
        for (std::size_t w = 0; w < m_vecEarlyWire.size(); ++w)
            if (!takeWire(m_vecEarlyWire[w], w + 1, false))
                return false;
        m_vecEarlyWire = std::vector<SEarlyWire>();
        return true;
    case EFrame::Wire:
        if (!m_bBlocksDone) {
            m_vecEarlyWire.push_back(m_wire);
            return true;
        }
        return takeWire(m_wire, m_nWires, true);
    default: return true;
    }
}

bool CReadHandler::finish()
{
    if (m_eBlocks != EJson::Array)
        return refuse(tr("\"blocks\" must be an array, not %1").arg(typeName(m_eBlocks)), kLastRead, "shape");
    // Both orders would answer differently on nothing: the walk finds no
    // root, one step of dataflow has nothing to run.
    if (m_nBlocks == 0)
        return refuse(tr("\"blocks\" is empty: a diagram needs at least one block"), m_nBlocksAt, "shape");
    m_diagram.shrink();
    return true;
}

} // namespace blockorder
