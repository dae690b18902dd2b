// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_READHANDLER_H
#define BLOCKORDER_TOOL_READHANDLER_H

// The diagram reader's handler of the parser's events, checked as they
// come: each block and wire is taken or refused as soon as it closes, so
// nothing is kept that a diagram does not need, and a file that cannot be
// a diagram is refused at its first element that cannot belong to one.
// Its members live by the level of the JSON they read: the document
// (ReadDocument.cpp, with its keys in ReadKeys.cpp), a block
// (ReadBlock.cpp), a block's properties (ReadProperties.cpp) and a wire
// (ReadWire.cpp).

#include "read/DiagramReader.h"
#include "read/FlatIndex.h"
#include "read/RawDiagram.h"
#include "read/ToolDiagram.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace blockorder {

class CReadHandler
{
    Q_DECLARE_TR_FUNCTIONS(blockorder) // the host's one context (ToolText.h)

public:
    CReadHandler(const char* pBegin, const char* pEnd, const char** ppRead, SToolDiagram& diagram)
        : m_pBegin(pBegin)
        , m_pEnd(pEnd)
        , m_ppRead(ppRead)
        , m_diagram(diagram)
        , m_nSeed(hashSeed())
    { }

    // The parser's events (nlohmann::json's SAX interface).
    bool null() { return value({EJson::Null, {}, 0, false, 0}); }
    bool boolean(bool b) { return value({EJson::Bool, {}, 0, false, b ? 1.0 : 0.0}); }
    bool number_integer(std::int64_t n) { return value({EJson::Number, {}, 0, false, double(n)}); }
    bool number_unsigned(std::uint64_t n) { return value({EJson::Number, {}, 0, false, double(n)}); }
    bool number_float(double d, const std::string&) { return value({EJson::Number, {}, 0, false, d}); }
    bool string(std::string& str)
    {
        std::size_t nQuote = 0;
        const bool bRaw = located(str, &nQuote, false);
        return value({EJson::String, str, nQuote, bRaw, 0});
    }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string& str);
    bool start_object(std::size_t) { return open(EJson::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(EJson::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error);

    /** @short The errors and warnings so far, in the order found; offsets only, no lines yet. */
    std::vector<SReadNote>& notes() { return m_vecNote; }
    int errorCount() const { return m_nErrors; }
    bool stoppedEarly() const { return m_bStopped; }
    /** @short After the whole file was read: the checks that need all of it. */
    bool finish();

private:
    enum class EFrame : std::uint8_t { Root, Blocks, Block, Properties, DelayedInputs, Wires, Wire, Skip };
    // The fields that a key names; the value that follows goes there.
    enum class EField : std::uint8_t {
        None,
        Blocks,
        Wires,
        Id,
        Type,
        Name,
        InPorts,
        Properties,
        InputKey,
        OutputKey,
        Delays,
        DelayedInputs,
        Priority,
        Cost,
        OtherProperty,
        From,
        To,
        OutPort,
        InPort
    };
    struct SFrame
    {
        EFrame eKind = EFrame::Skip;
        EField eField = EField::None;
        std::size_t nOpen = 0; // the offset of its '{' or '['
        std::size_t nKeyBegin = 0; // its keys on the key stack, while they are few
        std::size_t nKeys = 0;
        std::vector<std::uint32_t> vecPrint; // and then: hashes' high halves, by their low bits
    };
    struct SKey
    {
        std::uint64_t nHash; // of its decoded bytes
        std::uint32_t nQuote; // its opening quote
    };
    // A value as the parser gives it: its type, a string's bytes and where
    // its opening quote is (bRaw: the file holds them undecoded), a number.
    struct SValue
    {
        EJson eType;
        std::string_view bytes;
        std::size_t nQuote;
        bool bRaw;
        double d;
    };

    static constexpr std::size_t kLastRead = std::size_t(-1);
    // A fault of one element: noted, and the reading goes on up to
    // kMaxErrors. The byte at fault: where the caller knows one, else the
    // last byte read.
    bool refuse(const QString& strWhy, std::size_t nAt = kLastRead, const char* pCode = "block");
    // A fault after which the file cannot be read on: noted, and the reading stops.
    bool stop(const QString& strWhy, std::size_t nAt, const char* pCode);
    void warn(const QString& strWhat, std::size_t nAt, const char* pCode);
    std::size_t lastRead() const
    {
        const std::size_t nRead = readOffset() - (m_bPastNumber ? 1 : 0);
        return nRead > 0 ? nRead - 1 : 0;
    }
    std::size_t readOffset() const { return std::size_t(*m_ppRead - m_pBegin); }

    // The document (ReadDocument.cpp).
    bool located(const std::string& str, std::size_t* pQuote, bool bAlways) const;
    bool value(const SValue& value);
    bool open(EJson eType);
    bool close();
    EFrame place(const SValue& value, bool* pOk);
    EFrame placeTop(EField eField, EJson eType, bool* pOk);
    TextRef keep(const SValue& value);
    // Its objects' keys, each once (ReadKeys.cpp).
    bool repeated(SFrame& frame, const std::string& str, std::size_t nQuote);
    void rebuildPrints(SFrame& frame, std::size_t nSlots);
    void placePrint(SFrame& frame, std::uint64_t nHash);

    // A block (ReadBlock.cpp).
    void keyBlock(SFrame& frame, const std::string& str);
    EFrame placeBlock(EJson eType, bool* pOk);
    EFrame placeBlockField(EField eField, const SValue& value);
    bool takeBlock();
    QString blockFault(std::string_view id, int* pInPorts, std::size_t* pAt) const;
    QString named(std::string_view id) const;
    long long blockOf(std::string_view id, std::uint64_t nHash) const;

    // A block's properties (ReadProperties.cpp).
    void keyProperty(SFrame& frame, std::string& str);
    EFrame placeProperty(EField eField, const SValue& value);
    void placeDelayedInput(const SValue& value);
    void noteProperty(EField eField, EJson eType);
    void checkType(const SRawField& type);

    // A wire (ReadWire.cpp).
    bool keyWire(SFrame& frame, const std::string& str);
    EFrame placeWire(EJson eType, bool* pOk);
    EFrame placeWireField(EField eField, const SValue& value);
    bool takeWire(const SEarlyWire& wire, std::size_t nWire, bool bHashed);
    long long endOf(std::string_view id, std::uint64_t nHash);
    QString nearestId(std::string_view id) const;
    QString wireFault(
        const SEarlyWire& source, std::size_t nWire, bool bHashed, SToolWire* pWire, std::size_t* pAt, bool* pSkip);
    bool feedPort(const SToolWire& wire, int nTargetPorts);
    static std::uint64_t portKey(int nBlock, int nPort)
    {
        return (std::uint64_t(unsigned(nBlock)) << 32) | unsigned(nPort);
    }

    const char* m_pBegin;
    const char* m_pEnd;
    const char** m_ppRead; // how far the parser has read
    SToolDiagram& m_diagram;
    const std::uint64_t m_nSeed;
    std::vector<SFrame> m_vecFrame;
    std::vector<SKey> m_vecKey; // the keys of the open objects that have few
    std::string m_strKey; // the last key of a block's properties
    std::size_t m_nKeyAt = 0; // the last key's opening quote
    std::vector<SReadNote> m_vecNote;
    int m_nErrors = 0;
    bool m_bStopped = false; // at kMaxErrors
    bool m_bPastNumber = false; // while a number's value is placed
    // The ids of blocks refused: a wire that names one is not told of again.
    std::set<std::string, std::less<>> m_setRefusedId;

    EJson m_eBlocks = EJson::Missing;
    std::size_t m_nBlocksAt = 0; // its '['
    bool m_bBlocksDone = false; // the "blocks" array has closed
    std::size_t m_nBlocks = 0; // elements of "blocks" so far
    std::size_t m_nWires = 0; // elements of "wires" so far
    SRawBlock m_block; // the block being read
    std::size_t m_nBlockNotes = 0; // the first note told while it was read
    SEarlyWire m_wire; // the wire being read
    std::vector<SEarlyWire> m_vecEarlyWire; // wires before "blocks": checked once the blocks are known
    CFlatIndex m_ids; // blocks by id
    // The blocks that recent wires named, by their ids' hashes: wires come
    // grouped by the blocks they join, and these stay in the cache where the
    // index's slots are far apart.
    struct SRecentEnd
    {
        std::uint64_t nHash = 0;
        long long nBlock = -1;
    };
    static constexpr std::size_t kRecentEnds = 256;
    SRecentEnd m_aRecentEnd[kRecentEnds];
    std::uint64_t m_aEndHash[2] = {
        0, 0}; // the ends' hashes, made as they are read so that the index is fetched meanwhile
    std::uint64_t m_nIdHash = 0; // and the block's id's
    // The input ports that wires feed: of blocks with at most 64, a bit per
    // port beside the block's extra, where wires to one block find them
    // together; of the others, a set of (block, port).
    std::vector<std::uint64_t> m_vecFedPorts;
    CFlatKeySet m_fed;
    // After a wire is refused: the file's number of each wire of the diagram.
    std::vector<std::uint32_t> m_vecWireNumber;
    bool m_bRenumbered = false;
    QString m_strFaultKey; // the first faulty property's key
};

} // namespace blockorder

#endif // BLOCKORDER_TOOL_READHANDLER_H
