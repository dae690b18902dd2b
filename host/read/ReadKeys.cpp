// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader's check that no object holds a key twice, at any
// level of the document: the keys of an object are kept as hashes and
// places, and a match is confirmed by reading the file again.
#include "read/ReadHandler.h"

#include "read/SaxIgnoreAll.h"

#include <algorithm>

namespace blockorder {

namespace {

// The string that opens at @p pQuote, decoded by the parser again: the
// reader keeps where a key is, not its text.
std::string stringAt(const char* pQuote, const char* pEnd)
{
    struct SOne : SSaxIgnoreAll
    {
        std::string* pOut;
        bool string(std::string& str)
        {
            pOut->swap(str);
            return false;
        }
    };
    std::string strOut;
    SOne one;
    one.pOut = &strOut;
    // Not strict: the parse ends with the string, not at the end of the file.
    nlohmann::json::sax_parse(pQuote, pEnd, &one, nlohmann::json::input_format_t::json, false);
    return strOut;
}

// Calls @p fn with each key of the object that opens at @p pOpen and is
// cut at @p pLimit, read again by the parser (which then finds the text
// cut short and stops), until @p fn returns true.
template <typename FKey> bool forEachKey(const char* pOpen, const char* pLimit, FKey fn)
{
    struct SKeys : SSaxIgnoreAll
    {
        FKey* pFn;
        std::size_t nDepth = 0;
        bool bFound = false;
        bool key(std::string& str)
        {
            if (nDepth == 1 && (*pFn)(str)) {
                bFound = true;
                return false;
            }
            return true;
        }
        bool start_object(std::size_t) { return ++nDepth, true; }
        bool end_object() { return --nDepth, true; }
        bool start_array(std::size_t) { return ++nDepth, true; }
        bool end_array() { return --nDepth, true; }
    };
    SKeys keys;
    keys.pFn = &fn;
    nlohmann::json::sax_parse(pOpen, pLimit, &keys);
    return keys.bFound;
}

} // namespace

// Whether the object already holds the key. Few keys are kept with their
// whole hashes and places; past 16, a table holds the hashes' high halves
// placed by their low halves. A match is confirmed by the parser reading
// the other key, or the object's keys, again (a seeded 64-bit hash: in the
// table, about once in 10^8 keys for nothing).
bool CReadHandler::repeated(SFrame& frame, const std::string& str, std::size_t nQuote)
{
    constexpr std::size_t kFew = 16;
    const std::uint64_t nHash = hashBytes(str, m_nSeed);
    if (frame.vecPrint.empty()) {
        Q_ASSERT(frame.nKeyBegin + frame.nKeys == m_vecKey.size());
        for (std::size_t k = frame.nKeyBegin; k < m_vecKey.size(); ++k)
            if (m_vecKey[k].nHash == nHash && stringAt(m_pBegin + m_vecKey[k].nQuote, m_pEnd) == str)
                return true;
        if (frame.nKeys < kFew) {
            Q_ASSERT(nQuote <= kMaxOffset);
            m_vecKey.push_back({nHash, std::uint32_t(nQuote)});
            ++frame.nKeys;
            return false;
        }
        // The few keys' hashes make the table; the list is given back.
        frame.vecPrint.assign(64, 0);
        for (std::size_t k = frame.nKeyBegin; k < m_vecKey.size(); ++k)
            placePrint(frame, m_vecKey[k].nHash);
        m_vecKey.resize(frame.nKeyBegin);
    }
    const std::uint32_t nPrint = std::max<std::uint32_t>(std::uint32_t(nHash >> 32), 1);
    const std::size_t nMask = frame.vecPrint.size() - 1;
    bool bMaybe = false;
    for (std::size_t i = std::size_t(nHash) & nMask; frame.vecPrint[i] != 0; i = (i + 1) & nMask)
        bMaybe = bMaybe || frame.vecPrint[i] == nPrint;
    if (bMaybe && forEachKey(m_pBegin + frame.nOpen, m_pBegin + nQuote, [&](const std::string& other) {
            return other == str;
        }))
        return true;
    placePrint(frame, nHash);
    ++frame.nKeys;
    // At most seven eighths full: probes stay short, the table 4.6 to 9.1 bytes a key.
    if (frame.nKeys * 8 > frame.vecPrint.size() * 7)
        rebuildPrints(frame, frame.vecPrint.size() * 2);
    return false;
}

void CReadHandler::placePrint(SFrame& frame, std::uint64_t nHash)
{
    const std::size_t nMask = frame.vecPrint.size() - 1;
    std::size_t i = std::size_t(nHash) & nMask;
    while (frame.vecPrint[i] != 0)
        i = (i + 1) & nMask;
    frame.vecPrint[i] = std::max<std::uint32_t>(std::uint32_t(nHash >> 32), 1);
}

// The table made anew from the object's keys up to the last one read,
// which the parser reads again from the file (the table keeps no hash
// whole): the old table goes first, so that the two are never held
// together, and the re-reads are linear over all the growths.
void CReadHandler::rebuildPrints(SFrame& frame, std::size_t nSlots)
{
    frame.vecPrint = std::vector<std::uint32_t>();
    frame.vecPrint.assign(nSlots, 0);
    const std::size_t nMask = nSlots - 1;
    // A large table's slots are far apart: each key's slot is asked for a
    // few keys ahead of placing it.
    constexpr std::size_t kAhead = 16;
    std::uint64_t aPending[kAhead];
    std::size_t nKeys = 0;
    forEachKey(m_pBegin + frame.nOpen, *m_ppRead, [&](const std::string& other) {
        const std::uint64_t nHash = hashBytes(other, m_nSeed);
        __builtin_prefetch(&frame.vecPrint[std::size_t(nHash) & nMask], 1);
        std::uint64_t& nSlot = aPending[nKeys % kAhead];
        if (nKeys >= kAhead)
            placePrint(frame, nSlot);
        nSlot = nHash;
        ++nKeys;
        return false;
    });
    for (std::size_t k = nKeys > kAhead ? nKeys - kAhead : 0; k < nKeys; ++k)
        placePrint(frame, aPending[k % kAhead]);
    Q_ASSERT(nKeys == frame.nKeys);
    frame.nKeys = nKeys;
}

} // namespace blockorder
