// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader at the level of a block: its keys, its fields as they
// come, and the whole block checked when it closes.
#include "read/PortRule.h"
#include "read/ReadHandler.h"

#include "read/ReadText.h"

#include "TreeFindings.h"

namespace blockorder {

void CReadHandler::keyBlock(SFrame& frame, const std::string& str)
{
    frame.eField = isKey(str, "id") ? EField::Id
        : isKey(str, "type")        ? EField::Type
        : isKey(str, "name")        ? EField::Name
        : isKey(str, "inPorts")     ? EField::InPorts
        : isKey(str, "properties")  ? EField::Properties
                                    : EField::None;
    // A block may carry keys of its own (an editor's layout); one that
    // is a slip of a known key, or a property out of its place, is most
    // likely a mistake.
    if (frame.eField == EField::None) {
        static const char* const kBlockKeys[] = {"id", "type", "name", "inPorts", "properties"};
        static const char* const kPropertyKeys[] = {"InputKeyId", "OutputKeyId", "delaysOutput", "delayedInputs"};
        const char* pProperty = nearMiss(str, kPropertyKeys);
        for (const char* pName : kPropertyKeys)
            if (str == pName)
                pProperty = pName;
        if (pProperty != nullptr)
            warn(tr("block %1: \"%2\" is not read here: the property \"%3\" belongs in \"properties\"")
                     .arg(QString::number(m_nBlocks), excerpt(text(str)), QLatin1String(pProperty)),
                m_nKeyAt, "property-out-of-place");
        else if (const char* pNear = nearMiss(str, kBlockKeys))
            warn(tr("block %1: the key \"%2\" is not read; did you mean \"%3\"?")
                     .arg(QString::number(m_nBlocks), excerpt(text(str)), QLatin1String(pNear)),
                m_nKeyAt, "key-slip");
    }
}

CReadHandler::EFrame CReadHandler::placeBlock(EJson eType, bool* pOk)
{
    ++m_nBlocks;
    m_block = SRawBlock();
    m_block.eType = eType;
    m_block.nOpen = lastRead();
    m_nBlockNotes = m_vecNote.size();
    if (eType == EJson::Object)
        return EFrame::Block;
    *pOk = refuse(tr("block %1 must be an object, not %2").arg(QString::number(m_nBlocks), typeName(eType)));
    return EFrame::Skip;
}

CReadHandler::EFrame CReadHandler::placeBlockField(EField eField, const SValue& value)
{
    const auto fill = [&](SRawField& field) {
        field.eType = value.eType;
        field.nAt = m_nKeyAt;
        if (value.eType == EJson::String)
            field.text = keep(value);
        field.dNumber = value.d;
    };
    switch (eField) {
    case EField::Id:
        fill(m_block.id);
        if (value.eType == EJson::String) {
            m_nIdHash = hashBytes(value.bytes, m_nSeed);
            m_ids.prefetch(m_nIdHash);
        }
        break;
    case EField::Type: fill(m_block.type); break;
    case EField::Name: fill(m_block.name); break;
    case EField::InPorts: fill(m_block.inPorts); break;
    case EField::Properties:
        m_block.eProperties = value.eType;
        m_block.nPropertiesAt = m_nKeyAt;
        return value.eType == EJson::Object ? EFrame::Properties : EFrame::Skip;
    default: break;
    }
    return EFrame::Skip;
}

long long CReadHandler::blockOf(std::string_view id, std::uint64_t nHash) const
{
    return m_ids.find(nHash, [&](std::uint32_t b) { return m_diagram.idIs(b, id); });
}

// The first fault of a block's fields other than its id, with the place
// of the key at fault; empty when there is none.
QString CReadHandler::blockFault(std::string_view id, int* pInPorts, std::size_t* pAt) const
{
    const SRawBlock& source = m_block;
    const auto at = [&](std::size_t nAt, const QString& strWhy) {
        *pAt = nAt;
        return strWhy;
    };
    // Made only for a message: most blocks need none.
    struct SNamed
    {
        const CReadHandler* pThis;
        std::string_view id;
        operator QString() const { return pThis->named(id); }
    };
    const SNamed strNamed{this, id};
    if (source.type.eType != EJson::Missing && source.type.eType != EJson::String)
        return at(source.type.nAt, tr("%1: \"type\" must be a string").arg(QString(strNamed)));
    if (source.name.eType != EJson::Missing && source.name.eType != EJson::String)
        return at(source.name.nAt, tr("%1: \"name\" must be a string").arg(QString(strNamed)));
    if (source.inPorts.eType != EJson::Missing
        && (!toInt(source.inPorts.eType, source.inPorts.dNumber, pInPorts) || !isPortCount(*pInPorts)))
        return at(
            source.inPorts.nAt, tr("%1: \"inPorts\" must be a whole number of at least 0").arg(QString(strNamed)));
    if (source.eProperties != EJson::Missing && source.eProperties != EJson::Object)
        return at(source.nPropertiesAt, tr("%1: \"properties\" must be an object").arg(QString(strNamed)));
    switch (source.eFault) {
    case SRawBlock::DelaysNotBool:
        return at(source.nFaultKey,
            tr("%1: property \"delaysOutput\" must be true or false, not %2")
                .arg(QString(strNamed), typeName(source.eFaultType)));
    case SRawBlock::NotStringOrNumber:
        return at(source.nFaultKey,
            tr("%1: property \"%2\" must be a string or a number, not %3")
                .arg(QString(strNamed), excerpt(m_strFaultKey), typeName(source.eFaultType)));
    case SRawBlock::NoName: return at(source.nFaultKey, tr("%1: a property needs a name").arg(QString(strNamed)));
    case SRawBlock::PriorityNotWhole:
        return at(source.nFaultKey,
            tr("%1: property \"priority\" must be a whole number from -2147483648 to 2147483647")
                .arg(QString(strNamed)));
    case SRawBlock::CostNotWhole:
        return at(source.nFaultKey,
            tr("%1: property \"cost\" must be a whole number from 0 to 2147483647").arg(QString(strNamed)));
    case SRawBlock::NoFault: break;
    }
    if (source.bDelayed) {
        bool bBad = source.bDelayedBad;
        for (const int nPort : source.kept.vecDelayedInput)
            bBad = bBad || !isInputOf(nPort, *pInPorts);
        if (bBad)
            return at(source.nDelayedAt,
                tr("%1: property \"delayedInputs\" must be an array of input ports, "
                   "each a whole number below \"inPorts\" (%2)")
                    .arg(QString(strNamed), QString::number(*pInPorts)));
    }
    return QString();
}

// A type that is one of the types the check binds to a measurement point
// but for case or spaces is checked as a middle block: most likely a slip.
void CReadHandler::checkType(const SRawField& type)
{
    if (type.eType != EJson::String)
        return;
    // On the bytes, as the checked types are ASCII: case folded, spaces
    // dropped, and a type longer than a few of them left at once.
    const std::string_view bytes = m_diagram.bytes(type.text);
    // Most types begin with another letter than the checked ones.
    const char cFirst = bytes.empty() ? ' ' : char(bytes.front() | 0x20);
    if (cFirst != 'i' && cFirst != 'o' && cFirst != ' ')
        return;
    char aPlain[16];
    std::size_t nPlain = 0;
    for (const char c : bytes) {
        if (c == ' ')
            continue;
        if (nPlain == sizeof(aPlain))
            return;
        aPlain[nPlain++] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const std::string_view plain(aPlain, nPlain);
    for (const char* pChecked : SCheckFinding::kCheckedTypes)
        if (bytes != pChecked && plain == pChecked)
            warn(tr("block %1: the type \"%2\" is not the checked type \"%3\" (types compare exactly), so the "
                    "block is checked as a middle block")
                     .arg(QString::number(m_nBlocks), excerpt(text(bytes)), QLatin1String(pChecked)),
                type.nAt, "type-case");
}

// The block being read, for a message: 'block 3 ("FIC")'.
QString CReadHandler::named(std::string_view id) const
{
    return tr("%1 (\"%2\")").arg(tr("block %1").arg(m_nBlocks), excerpt(text(id)));
}

bool CReadHandler::takeBlock()
{
    SRawBlock& source = m_block;
    // Made only for a message: most blocks need none.
    const auto where = [&] { return tr("block %1").arg(m_nBlocks); };

    if (source.id.eType != EJson::String || m_diagram.bytes(source.id.text).empty())
        return refuse(tr("%1 needs an \"id\" that is a non-empty string").arg(where()), source.nOpen);
    // Ids compare as bytes: the parser has checked that they are UTF-8.
    const std::string_view id = m_diagram.bytes(source.id.text);
    const long long nSame = blockOf(id, m_nIdHash);
    if (nSame >= 0)
        return refuse(
            tr("%1 repeats the id \"%2\" of block %3").arg(where(), excerpt(text(id)), QString::number(nSame + 1)),
            source.id.nAt);
    int nInPorts = 0;
    std::size_t nAt = 0;
    checkType(source.type);
    // The block's warnings, told as its keys came, name it by its id too.
    if (m_vecNote.size() > m_nBlockNotes) {
        const QString strWhere = where();
        const QString strNamed = named(id);
        for (std::size_t n = m_nBlockNotes; n < m_vecNote.size(); ++n)
            if (m_vecNote[n].strText.startsWith(strWhere + QLatin1Char(':')))
                m_vecNote[n].strText.replace(0, strWhere.size(), strNamed);
    }
    const QString strFault = blockFault(id, &nInPorts, &nAt);
    if (!strFault.isEmpty()) {
        m_setRefusedId.emplace(id);
        return refuse(strFault, nAt);
    }
    if (source.bDelayed && !source.kept.vecDelayedInput.empty())
        source.bKept = true;

    const auto b = std::uint32_t(m_diagram.blockCount());
    SBlockExtra extra;
    extra.type = source.type.eType == EJson::String ? source.type.text : kNoText;
    extra.name = source.name.eType == EJson::String ? source.name.text : kNoText;
    extra.nInPorts = nInPorts;
    const bool bExtra = extra.type != kNoText || extra.name != kNoText || nInPorts != 0 || source.bKept;
    m_diagram.addBlock(source.id.text, bExtra ? &extra : nullptr, source.bKept ? &source.kept : nullptr);
    m_ids.insert(m_nIdHash, b);
    return true;
}

} // namespace blockorder
