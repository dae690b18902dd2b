// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader at the level of a wire: its four keys, its fields as
// they come, and the whole wire checked against the blocks when it closes
// (a wire before "blocks" once they are all known).
#include "read/PortRule.h"
#include "read/ReadHandler.h"

#include "read/ReadText.h"

#include <algorithm>

namespace blockorder {

bool CReadHandler::keyWire(SFrame& frame, const std::string& str)
{
    frame.eField = isKey(str, "from") ? EField::From
        : isKey(str, "to")            ? EField::To
        : isKey(str, "outPort")       ? EField::OutPort
        : isKey(str, "inPort")        ? EField::InPort
                                      : EField::None;
    if (frame.eField != EField::None)
        return true;
    // A wire has these four keys and no other: a typo would move it.
    static const char* const kWireKeys[] = {"from", "to", "outPort", "inPort"};
    const char* pNear = nearMiss(str, kWireKeys);
    m_wire.nBadPorts |= 4;
    return refuse(pNear != nullptr
            ? tr("wire %1: unknown key \"%2\"; did you mean \"%3\"?")
                  .arg(QString::number(m_nWires), excerpt(text(str)), QLatin1String(pNear))
            : tr("wire %1: unknown key \"%2\"; a wire has \"from\", \"to\", \"outPort\" and \"inPort\"")
                  .arg(QString::number(m_nWires), excerpt(text(str))),
        m_nKeyAt, "wire");
}

CReadHandler::EFrame CReadHandler::placeWire(EJson eType, bool* pOk)
{
    ++m_nWires;
    m_wire = SEarlyWire();
    m_wire.nOpen = std::uint32_t(lastRead());
    if (eType == EJson::Object)
        return EFrame::Wire;
    *pOk = refuse(
        tr("wire %1 must be an object, not %2").arg(QString::number(m_nWires), typeName(eType)), kLastRead, "wire");
    return EFrame::Skip;
}

CReadHandler::EFrame CReadHandler::placeWireField(EField eField, const SValue& value)
{
    switch (eField) {
    case EField::From:
    case EField::To:
        (eField == EField::From ? m_wire.from : m_wire.to) = value.eType == EJson::String ? keep(value) : kNoText;
        (eField == EField::From ? m_wire.nFromAt : m_wire.nToAt) = std::uint32_t(m_nKeyAt);
        if (value.eType == EJson::String && m_bBlocksDone) {
            const std::uint64_t nHash = hashBytes(value.bytes, m_nSeed);
            m_aEndHash[eField == EField::From ? 0 : 1] = nHash;
            m_ids.prefetch(nHash);
        }
        break;
    case EField::OutPort:
    case EField::InPort: {
        const bool bOut = eField == EField::OutPort;
        int nPort = 0;
        if (toInt(value.eType, value.d, &nPort))
            (bOut ? m_wire.nOutPort : m_wire.nInPort) = nPort;
        else
            m_wire.nBadPorts |= bOut ? 1 : 2;
        break;
    }
    default: break;
    }
    return EFrame::Skip;
}

// A wire's end: the recent ends are tried before the index, a match there
// confirmed by the id's bytes like any other.
long long CReadHandler::endOf(std::string_view id, std::uint64_t nHash)
{
    SRecentEnd& recent = m_aRecentEnd[(nHash >> 32) % kRecentEnds];
    if (recent.nBlock >= 0 && recent.nHash == nHash && m_diagram.idIs(std::size_t(recent.nBlock), id))
        return recent.nBlock;
    const long long nBlock = blockOf(id, nHash);
    if (nBlock >= 0)
        recent = {nHash, nBlock};
    return nBlock;
}

// The nearest id to one that names no block, for a "did you mean": at
// most two edits away (case aside), and fewer than half its length.
QString CReadHandler::nearestId(std::string_view id) const
{
    const QString strWanted = text(id).toLower();
    const int nMax = std::min(2, (strWanted.size() - 1) / 2);
    int nBest = nMax + 1;
    QString strBest;
    for (std::size_t b = 0; b < m_diagram.blockCount() && nBest > 1; ++b) {
        const QString strId = m_diagram.id(b);
        const int nDistance = editDistance(strWanted, strId.toLower(), nBest - 1);
        if (nDistance < nBest) {
            nBest = nDistance;
            strBest = strId;
        }
    }
    return strBest;
}

// A wire's first fault, with its place; empty when there is none, and
// when it names a block that was refused (*pSkip: told of already).
QString CReadHandler::wireFault(
    const SEarlyWire& source, std::size_t nWire, bool bHashed, SToolWire* pWire, std::size_t* pAt, bool* pSkip)
{
    // Made only for a message: most wires need none.
    const auto where = [nWire] { return tr("wire %1").arg(nWire); };
    *pAt = source.nOpen;
    for (const bool bFrom : {true, false}) {
        const QLatin1String key(bFrom ? "from" : "to");
        const TextRef end = bFrom ? source.from : source.to;
        const std::uint32_t nKeyAt = bFrom ? source.nFromAt : source.nToAt;
        if (nKeyAt != 0)
            *pAt = nKeyAt;
        if (end == kNoText)
            return tr("%1: \"%2\" must be the id of a block").arg(where(), key);
        const std::string_view id = m_diagram.bytes(end);
        const long long nBlock = endOf(id, bHashed ? m_aEndHash[bFrom ? 0 : 1] : hashBytes(id, m_nSeed));
        if (nBlock < 0) {
            *pSkip = m_setRefusedId.find(id) != m_setRefusedId.end();
            const QString strNear = nearestId(id);
            return strNear.isEmpty()
                ? tr("%1: \"%2\" names the unknown block \"%3\"").arg(where(), key, excerpt(text(id)))
                : tr("%1: \"%2\" names the unknown block \"%3\"; did you mean \"%4\"?")
                      .arg(where(), key, excerpt(text(id)), excerpt(strNear));
        }
        (bFrom ? pWire->nFrom : pWire->nTo) = int(nBlock);
    }
    *pAt = source.nOpen;
    if (source.nBadPorts & 1)
        return tr("%1: \"%2\" must be a whole number").arg(where(), QLatin1String("outPort"));
    if (source.nBadPorts & 2)
        return tr("%1: \"%2\" must be a whole number").arg(where(), QLatin1String("inPort"));
    pWire->nOutPort = source.nOutPort;
    pWire->nInPort = source.nInPort;
    const int nTargetPorts = m_diagram.inPorts(std::size_t(pWire->nTo));
    if (!isInputOf(pWire->nInPort, nTargetPorts))
        return tr("%1: \"inPort\" %2 is not an input of \"%3\", which has %4 input ports")
            .arg(where(), QString::number(pWire->nInPort), excerpt(m_diagram.id(std::size_t(pWire->nTo))),
                QString::number(nTargetPorts));
    if (!isOutputPort(pWire->nOutPort))
        return tr("%1: \"outPort\" %2 must be at least 0").arg(where(), QString::number(pWire->nOutPort));
    return QString();
}

// Whether the wire's input port is still free, and marks it fed.
bool CReadHandler::feedPort(const SToolWire& wire, int nTargetPorts)
{
    if (nTargetPorts > 64)
        return m_fed.insert(portKey(wire.nTo, wire.nInPort), m_nSeed);
    const long long nExtra = m_diagram.extraIndex(std::size_t(wire.nTo));
    Q_ASSERT(nExtra >= 0); // a block with ports has an extra
    if (m_vecFedPorts.size() < m_diagram.extraCount())
        m_vecFedPorts.resize(m_diagram.extraCount(), 0);
    std::uint64_t& nFed = m_vecFedPorts[std::size_t(nExtra)];
    const std::uint64_t nBit = std::uint64_t(1) << wire.nInPort;
    const bool bFree = !(nFed & nBit);
    nFed |= nBit;
    return bFree;
}

bool CReadHandler::takeWire(const SEarlyWire& source, std::size_t nWire, bool bHashed)
{
    if (source.nBadPorts & 4)
        return true; // refused already, at its key
    SToolWire wire;
    std::size_t nAt = 0;
    bool bSkip = false;
    const QString strFault = wireFault(source, nWire, bHashed, &wire, &nAt, &bSkip);
    if (!strFault.isEmpty() || !feedPort(wire, m_diagram.inPorts(std::size_t(wire.nTo)))) {
        // From now on the diagram's wires are not the file's one for one.
        if (!m_bRenumbered)
            for (std::size_t w = 0; w < m_diagram.vecWire.size(); ++w)
                m_vecWireNumber.push_back(std::uint32_t(w + 1));
        m_bRenumbered = true;
        if (!strFault.isEmpty())
            return bSkip || refuse(strFault, nAt, "wire");
        // Which wire came first is looked for only now.
        const std::vector<SToolWire>& vecWire = m_diagram.vecWire;
        const auto itFed = std::find_if(vecWire.begin(), vecWire.end(),
            [&](const SToolWire& other) { return other.nTo == wire.nTo && other.nInPort == wire.nInPort; });
        Q_ASSERT(itFed != vecWire.end());
        return refuse(tr("%1 feeds input %2 of \"%3\", which wire %4 already feeds")
                          .arg(tr("wire %1").arg(nWire), QString::number(wire.nInPort),
                              excerpt(m_diagram.id(std::size_t(wire.nTo))),
                              QString::number(m_vecWireNumber[std::size_t(itFed - vecWire.begin())])),
            source.nOpen, "wire");
    }
    m_diagram.vecWire.push_back(wire);
    if (m_bRenumbered)
        m_vecWireNumber.push_back(std::uint32_t(nWire));
    return true;
}

} // namespace blockorder
