// SPDX-License-Identifier: BSD-3-Clause
// The compact diagram: texts found where the file or the pool holds them,
// a block's extra found through its rank among the blocks that have one.
#include "read/ToolDiagram.h"

#include <QtGlobal>

#include <cstring>

using namespace blockorder;

SToolDiagram::SToolDiagram(SToolDiagram&& other) noexcept
    : vecBlock(*this)
    , vecWire(std::move(other.vecWire))
    , m_baFile(std::move(other.m_baFile))
    , m_strPool(std::move(other.m_strPool))
    , m_vecId(std::move(other.m_vecId))
    , m_vecHasExtra(std::move(other.m_vecHasExtra))
    , m_vecExtraBefore(std::move(other.m_vecExtraBefore))
    , m_vecExtra(std::move(other.m_vecExtra))
    , m_vecProperties(std::move(other.m_vecProperties))
{ }

SToolDiagram& SToolDiagram::operator=(SToolDiagram&& other) noexcept
{
    vecWire = std::move(other.vecWire);
    m_baFile = std::move(other.m_baFile);
    m_strPool = std::move(other.m_strPool);
    m_vecId = std::move(other.m_vecId);
    m_vecHasExtra = std::move(other.m_vecHasExtra);
    m_vecExtraBefore = std::move(other.m_vecExtraBefore);
    m_vecExtra = std::move(other.m_vecExtra);
    m_vecProperties = std::move(other.m_vecProperties);
    return *this;
}

std::string_view SToolDiagram::bytes(TextRef ref) const
{
    if (ref == kNoText)
        return std::string_view();
    const std::uint32_t nOffset = ref & ~kPooled;
    if (ref & kPooled) {
        Q_ASSERT(nOffset + 4 <= m_strPool.size());
        std::uint32_t nSize;
        std::memcpy(&nSize, m_strPool.data() + nOffset, 4);
        return std::string_view(m_strPool.data() + nOffset + 4, nSize);
    }
    Q_ASSERT(nOffset <= std::uint32_t(m_baFile.size()));
    // A text without escapes ends at its closing quote; most are short, so
    // the first bytes are looked at before a call to memchr.
    const char* pBegin = m_baFile.constData() + nOffset;
    const char* pEnd = m_baFile.constData() + m_baFile.size();
    for (const char* p = pBegin; p < pEnd && p < pBegin + 16; ++p)
        if (*p == '"')
            return std::string_view(pBegin, std::size_t(p - pBegin));
    const void* pQuote = std::memchr(pBegin, '"', std::size_t(pEnd - pBegin));
    Q_ASSERT(pQuote != nullptr);
    return std::string_view(pBegin, std::size_t(static_cast<const char*>(pQuote) - pBegin));
}

bool SToolDiagram::textIs(TextRef ref, std::string_view bytes) const
{
    if (ref == kNoText || (ref & kPooled))
        return this->bytes(ref) == bytes;
    const std::size_t nOffset = ref;
    const std::size_t nSize = std::size_t(m_baFile.size());
    return nOffset + bytes.size() < nSize
        && std::memcmp(m_baFile.constData() + nOffset, bytes.data(), bytes.size()) == 0
        && m_baFile.constData()[nOffset + bytes.size()] == '"';
}

TextRef SToolDiagram::pool(std::string_view bytes)
{
    const std::size_t nOffset = m_strPool.size();
    Q_ASSERT(nOffset <= kMaxOffset);
    const auto nSize = std::uint32_t(bytes.size());
    m_strPool.append(reinterpret_cast<const char*>(&nSize), 4);
    m_strPool.append(bytes.data(), bytes.size());
    return TextRef(nOffset) | kPooled;
}

void SToolDiagram::addBlock(TextRef id, const SBlockExtra* pExtra, const SKeptProperties* pProperties)
{
    const std::size_t b = m_vecId.size();
    m_vecId.push_back(id);
    if (b % 64 == 0) {
        m_vecHasExtra.push_back(0);
        m_vecExtraBefore.push_back(std::uint32_t(m_vecExtra.size()));
    }
    if (pExtra == nullptr)
        return;
    m_vecHasExtra.back() |= std::uint64_t(1) << (b % 64);
    m_vecExtra.push_back(*pExtra);
    if (pProperties != nullptr) {
        m_vecExtra.back().nProperties = std::uint32_t(m_vecProperties.size());
        m_vecProperties.push_back(*pProperties);
    }
}

void SToolDiagram::shrink()
{
    m_strPool.shrink_to_fit();
    m_vecId.shrink_to_fit();
    m_vecHasExtra.shrink_to_fit();
    m_vecExtraBefore.shrink_to_fit();
    m_vecExtra.shrink_to_fit();
    m_vecProperties.shrink_to_fit();
    vecWire.shrink_to_fit();
}

long long SToolDiagram::extraIndex(std::size_t b) const
{
    const std::uint64_t nWord = m_vecHasExtra[b / 64];
    const std::uint64_t nBit = std::uint64_t(1) << (b % 64);
    if (!(nWord & nBit))
        return -1;
    return static_cast<long long>(m_vecExtraBefore[b / 64]) + __builtin_popcountll(nWord & (nBit - 1));
}

const SBlockExtra* SToolDiagram::extra(std::size_t b) const
{
    const long long nRank = extraIndex(b);
    return nRank < 0 ? nullptr : &m_vecExtra[std::size_t(nRank)];
}

std::string_view SToolDiagram::typeBytes(std::size_t b) const
{
    const SBlockExtra* pExtra = extra(b);
    return pExtra == nullptr ? std::string_view() : bytes(pExtra->type);
}

std::string_view SToolDiagram::nameBytes(std::size_t b) const
{
    const SBlockExtra* pExtra = extra(b);
    return pExtra == nullptr || pExtra->name == kNoText ? idBytes(b) : bytes(pExtra->name);
}

int SToolDiagram::inPorts(std::size_t b) const
{
    const SBlockExtra* pExtra = extra(b);
    return pExtra == nullptr ? 0 : pExtra->nInPorts;
}

const SKeptProperties* SToolDiagram::properties(std::size_t b) const
{
    const SBlockExtra* pExtra = extra(b);
    return pExtra == nullptr || pExtra->nProperties == 0xFFFFFFFFu ? nullptr : &m_vecProperties[pExtra->nProperties];
}

QString SToolDiagram::text(std::string_view bytes)
{
    // QString::fromUtf8 would drop a leading U+FEFF as a byte-order mark.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return QChar(0xFEFF) + QString::fromUtf8(bytes.data() + 3, int(bytes.size() - 3));
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

QVariant SToolDiagram::value(const SKeptValue& value) const
{
    switch (value.eType) {
    case SKeptValue::String: return QVariant(text(bytes(value.text)));
    case SKeptValue::Number: return QVariant(value.dNumber);
    case SKeptValue::Bool: return QVariant(value.dNumber != 0);
    case SKeptValue::None: break;
    }
    return QVariant();
}

SToolBlock SToolDiagram::block(std::size_t b) const
{
    SToolBlock block;
    block.strId = id(b);
    const SBlockExtra* pExtra = extra(b);
    if (pExtra == nullptr) {
        block.strName = block.strId;
        return block;
    }
    block.strType = text(bytes(pExtra->type));
    block.strName = pExtra->name == kNoText ? block.strId : text(bytes(pExtra->name));
    block.nInPorts = pExtra->nInPorts;
    if (pExtra->nProperties != 0xFFFFFFFFu) {
        const SKeptProperties& properties = m_vecProperties[pExtra->nProperties];
        const std::pair<const char*, const SKeptValue*> kept[] = {{"InputKeyId", &properties.inputKey},
            {"OutputKeyId", &properties.outputKey}, {"delaysOutput", &properties.delays}};
        for (const auto& property : kept)
            if (property.second->eType != SKeptValue::None)
                block.mapProperties.insert(QLatin1String(property.first), value(*property.second));
        block.vecDelayedInput.assign(properties.vecDelayedInput.begin(), properties.vecDelayedInput.end());
    }
    return block;
}
