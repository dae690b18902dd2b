// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_TOOLDIAGRAM_H
#define BLOCKORDER_TOOL_TOOLDIAGRAM_H

// A diagram file as the host keeps it: texts stay where the file holds them
// (or, written with escapes, decoded once into one pool) and each block is a
// few words, so that the diagram costs a fraction of the file's size; a
// block's texts become QStrings only where they are shown.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/** @short A block of a diagram file, as the formats show it (made on demand). */
struct SToolBlock
{
    QString strId;
    QString strType;
    QString strName;
    int nInPorts = 0;
    /** @short Only the properties that the host uses: the measurement points and "delaysOutput". */
    QVariantMap mapProperties;
    std::vector<int> vecDelayedInput; // property "delayedInputs": input ports that do not feed through
};

/** @short A wire of a diagram file: output @c nOutPort of @c nFrom feeds input @c nInPort of @c nTo. */
struct SToolWire
{
    int nFrom = -1;
    int nOutPort = 0;
    int nTo = -1;
    int nInPort = 0;
};

namespace blockorder {

/**
 * @short Where a text of the diagram is: bit 31 clear, the offset in the file
 * of its first byte (it has no escape, so it ends at the next '"'); set, the
 * offset in the pool of its length (4 bytes) and its bytes. Offsets are below
 * 2^30, which the reader's cap on the file's size ensures.
 */
using TextRef = std::uint32_t;
constexpr TextRef kNoText = 0xFFFFFFFFu;
constexpr TextRef kPooled = 0x80000000u;
constexpr std::uint32_t kMaxOffset = 0x3FFFFFFFu;

/** @short A kept property's value: a string, a number or a boolean. */
struct SKeptValue
{
    enum EType : std::uint8_t { None, String, Number, Bool } eType = None;
    TextRef text = kNoText;
    double dNumber = 0;
};

/** @short The properties of one block that the host uses. */
struct SKeptProperties
{
    SKeptValue inputKey; // "InputKeyId"
    SKeptValue outputKey; // "OutputKeyId"
    SKeptValue delays; // "delaysOutput", a boolean
    std::vector<std::int32_t> vecDelayedInput; // "delayedInputs": input ports that do not feed through
    SKeptValue priority; // "priority", a whole number: where the data flow leaves a choice, smaller first
    SKeptValue cost; // "cost", a whole number of at least 0: the time a block takes
};

/** @short What a block has besides its id; most blocks of a small file have nothing. */
struct SBlockExtra
{
    TextRef type = kNoText;
    TextRef name = kNoText; // none: the id
    std::int32_t nInPorts = 0;
    std::uint32_t nProperties = 0xFFFFFFFFu; // index into the kept properties, or none
};

} // namespace blockorder

class SToolDiagram;

/** @short The blocks of a diagram, each made as an SToolBlock when asked for. */
class CToolBlocks
{
public:
    explicit CToolBlocks(const SToolDiagram& diagram)
        : m_diagram(diagram)
    { }
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    SToolBlock operator[](std::size_t b) const;

    class const_iterator
    {
    public:
        const_iterator(const CToolBlocks& blocks, std::size_t b)
            : m_pBlocks(&blocks)
            , m_b(b)
        { }
        SToolBlock operator*() const { return (*m_pBlocks)[m_b]; }
        const_iterator& operator++()
        {
            ++m_b;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_b != other.m_b; }
        bool operator==(const const_iterator& other) const { return m_b == other.m_b; }

    private:
        const CToolBlocks* m_pBlocks;
        std::size_t m_b;
    };
    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, size()); }

private:
    const SToolDiagram& m_diagram;
};

/**
 * @short A whole diagram file, blocks and wires in file order. It refers to
 * the bytes that the reader was given, which must outlive it.
 */
class SToolDiagram
{
public:
    SToolDiagram()
        : vecBlock(*this)
    { }
    SToolDiagram(const SToolDiagram&) = delete;
    SToolDiagram& operator=(const SToolDiagram&) = delete;
    SToolDiagram(SToolDiagram&& other) noexcept;
    SToolDiagram& operator=(SToolDiagram&& other) noexcept;

    /** @short The blocks, each made when asked for. */
    const CToolBlocks vecBlock;
    /** @short The wires, in file order. */
    std::vector<SToolWire> vecWire;

    std::size_t blockCount() const { return m_vecId.size(); }
    /** @short A block's texts as UTF-8 bytes, without making a QString. */
    std::string_view idBytes(std::size_t b) const { return bytes(m_vecId[b]); }
    std::string_view typeBytes(std::size_t b) const;
    std::string_view nameBytes(std::size_t b) const;
    int inPorts(std::size_t b) const;
    /** @short Where a block's extra is among the blocks that have one, or -1. */
    long long extraIndex(std::size_t b) const;
    std::size_t extraCount() const { return m_vecExtra.size(); }
    /** @short The kept properties of a block, or null. */
    const blockorder::SKeptProperties* properties(std::size_t b) const;

    QString id(std::size_t b) const { return text(idBytes(b)); }
    QString type(std::size_t b) const { return text(typeBytes(b)); }
    QString name(std::size_t b) const { return text(nameBytes(b)); }
    /** @short A kept value as the block's property holds it. */
    QVariant value(const blockorder::SKeptValue& value) const;
    SToolBlock block(std::size_t b) const;

    /** @short UTF-8 as the reader decoded it, every character kept (a leading U+FEFF too). */
    static QString text(std::string_view bytes);
    /** @short A text's bytes. */
    std::string_view bytes(blockorder::TextRef ref) const;
    /** @short Whether a text is these bytes (without finding its end first). */
    bool textIs(blockorder::TextRef ref, std::string_view bytes) const;
    bool idIs(std::size_t b, std::string_view bytes) const { return textIs(m_vecId[b], bytes); }

    // Filled by the reader.
    void setFile(const QByteArray& baFile) { m_baFile = baFile; }
    /** @short Keeps decoded bytes in the pool: their reference. */
    blockorder::TextRef pool(std::string_view bytes);
    void addBlock(
        blockorder::TextRef id, const blockorder::SBlockExtra* pExtra, const blockorder::SKeptProperties* pProperties);
    /** @short Frees what the reader reserved and did not use. */
    void shrink();

private:
    const blockorder::SBlockExtra* extra(std::size_t b) const;

    QByteArray m_baFile;
    std::string m_strPool;
    std::vector<blockorder::TextRef> m_vecId;
    // Which blocks have an extra: a bit per block and, per 64 blocks, how
    // many before them have one, so that a block finds its own in O(1).
    std::vector<std::uint64_t> m_vecHasExtra;
    std::vector<std::uint32_t> m_vecExtraBefore;
    std::vector<blockorder::SBlockExtra> m_vecExtra;
    std::vector<blockorder::SKeptProperties> m_vecProperties;
};

inline std::size_t CToolBlocks::size() const
{
    return m_diagram.blockCount();
}
inline SToolBlock CToolBlocks::operator[](std::size_t b) const
{
    return m_diagram.block(b);
}

#endif // BLOCKORDER_TOOL_TOOLDIAGRAM_H
