// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader at the level of a wire: its four keys, its fields as
// they come, and the whole wire checked against the blocks when it closes
// (a wire before "blocks" once they are all known).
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
    return refuse(pNear != nullptr
            ? tr("wire %1: unknown key \"%2\"; did you mean \"%3\"?")
                  .arg(QString::number(m_nWires), excerpt(text(str)), QLatin1String(pNear))
            : tr("wire %1: unknown key \"%2\"; a wire has \"from\", \"to\", \"outPort\" and \"inPort\"")
                  .arg(QString::number(m_nWires), excerpt(text(str))));
}

CReadHandler::EFrame CReadHandler::placeWire(EJson eType, bool* pOk)
{
    ++m_nWires;
    if (eType != EJson::Object)
        *pOk = refuse(tr("wire %1 must be an object, not %2").arg(QString::number(m_nWires), typeName(eType)));
    m_wire = SEarlyWire();
    return EFrame::Wire;
}

CReadHandler::EFrame CReadHandler::placeWireField(EField eField, const SValue& value)
{
    switch (eField) {
    case EField::From:
    case EField::To:
        (eField == EField::From ? m_wire.from : m_wire.to) = value.eType == EJson::String ? keep(value) : kNoText;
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

bool CReadHandler::takeWire(const SEarlyWire& source, std::size_t nWire, bool bHashed)
{
    const auto where = [&] { return tr("wire %1").arg(nWire); };
    SToolWire wire;
    for (const bool bFrom : {true, false}) {
        const char* pKey = bFrom ? "from" : "to";
        const TextRef end = bFrom ? source.from : source.to;
        if (end == kNoText)
            return refuse(tr("%1: \"%2\" must be the id of a block").arg(where(), QLatin1String(pKey)));
        const std::string_view id = m_diagram.bytes(end);
        const long long nBlock = endOf(id, bHashed ? m_aEndHash[bFrom ? 0 : 1] : hashBytes(id, m_nSeed));
        if (nBlock < 0)
            return refuse(
                tr("%1: \"%2\" names the unknown block \"%3\"").arg(where(), QLatin1String(pKey), excerpt(text(id))));
        (bFrom ? wire.nFrom : wire.nTo) = int(nBlock);
    }
    if (source.nBadPorts & 1)
        return refuse(tr("%1: \"%2\" must be a whole number").arg(where(), QLatin1String("outPort")));
    if (source.nBadPorts & 2)
        return refuse(tr("%1: \"%2\" must be a whole number").arg(where(), QLatin1String("inPort")));
    wire.nOutPort = source.nOutPort;
    wire.nInPort = source.nInPort;
    // The library counts wired inputs only, so a port outside the block's
    // range would leave one of its own ports unwired and still pass.
    const int nTargetPorts = m_diagram.inPorts(std::size_t(wire.nTo));
    const auto target = [&] { return excerpt(m_diagram.id(std::size_t(wire.nTo))); };
    if (wire.nInPort < 0 || wire.nInPort >= nTargetPorts)
        return refuse(tr("%1: \"inPort\" %2 is not an input of \"%3\", which has %4 input ports")
                          .arg(where(), QString::number(wire.nInPort), target(), QString::number(nTargetPorts)));
    if (wire.nOutPort < 0)
        return refuse(tr("%1: \"outPort\" %2 must be at least 0").arg(where(), QString::number(wire.nOutPort)));

    bool bFree;
    if (nTargetPorts <= 64) {
        const long long nExtra = m_diagram.extraIndex(std::size_t(wire.nTo));
        Q_ASSERT(nExtra >= 0); // a block with ports has an extra
        if (m_vecFedPorts.size() < m_diagram.extraCount())
            m_vecFedPorts.resize(m_diagram.extraCount(), 0);
        std::uint64_t& nFed = m_vecFedPorts[std::size_t(nExtra)];
        const std::uint64_t nBit = std::uint64_t(1) << wire.nInPort;
        bFree = !(nFed & nBit);
        nFed |= nBit;
    } else {
        bFree = m_fed.insert(portKey(wire.nTo, wire.nInPort), m_nSeed);
    }
    if (!bFree) {
        // Which wire came first is looked for only now.
        const std::vector<SToolWire>& vecWire = m_diagram.vecWire;
        const auto itFed = std::find_if(vecWire.begin(), vecWire.end(),
            [&](const SToolWire& other) { return other.nTo == wire.nTo && other.nInPort == wire.nInPort; });
        Q_ASSERT(itFed != vecWire.end());
        return refuse(
            tr("%1 feeds input %2 of \"%3\", which wire %4 already feeds")
                .arg(where(), QString::number(wire.nInPort), target(), QString::number(itFed - vecWire.begin() + 1)));
    }
    m_diagram.vecWire.push_back(wire);
    return true;
}

} // namespace blockorder
