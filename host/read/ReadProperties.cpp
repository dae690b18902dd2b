// SPDX-License-Identifier: BSD-3-Clause
// The diagram reader at the level of a block's properties: the ones the
// host keeps (the measurement points, "delaysOutput", "delayedInputs",
// "priority", "cost"),
// and the others checked and forgotten.
#include "read/ReadHandler.h"

#include "read/ReadText.h"

namespace blockorder {

void CReadHandler::keyProperty(SFrame& frame, std::string& str)
{
    frame.eField = isKey(str, "InputKeyId") ? EField::InputKey
        : isKey(str, "OutputKeyId")         ? EField::OutputKey
        : isKey(str, "delaysOutput")        ? EField::Delays
        : isKey(str, "delayedInputs")       ? EField::DelayedInputs
        : isKey(str, "priority")            ? EField::Priority
        : isKey(str, "cost")                ? EField::Cost
                                            : EField::OtherProperty;
    if (frame.eField == EField::OtherProperty) {
        static const char* const kPropertyKeys[] = {
            "InputKeyId", "OutputKeyId", "delaysOutput", "delayedInputs", "priority", "cost"};
        if (const char* pNear = nearMiss(str, kPropertyKeys))
            warn(tr("block %1: the property \"%2\" is not read; did you mean \"%3\"?")
                     .arg(QString::number(m_nBlocks), excerpt(text(str)), QLatin1String(pNear)),
                m_nKeyAt, "key-slip");
    }
    // Taken over, for a fault the value may show.
    m_strKey.swap(str);
}

CReadHandler::EFrame CReadHandler::placeProperty(EField eField, const SValue& value)
{
    const EJson eType = value.eType;
    if (eField == EField::DelayedInputs) {
        // The host's own property: which input ports do not feed through.
        m_block.bDelayed = true;
        m_block.nDelayedAt = m_nKeyAt;
        m_block.bDelayedBad = eType != EJson::Array;
        m_block.kept.vecDelayedInput.clear();
        return eType == EJson::Array ? EFrame::DelayedInputs : EFrame::Skip;
    }
    if (eField == EField::Priority || eField == EField::Cost) {
        // Whole numbers the library takes as they are: an int, a cost not below 0.
        int nValue = 0;
        if (toInt(eType, value.d, &nValue) && (eField == EField::Priority || nValue >= 0)) {
            SKeptValue& kept = eField == EField::Priority ? m_block.kept.priority : m_block.kept.cost;
            kept.eType = SKeptValue::Number;
            kept.dNumber = nValue;
            m_block.bKept = true;
        } else {
            noteProperty(eField, eType);
        }
        return EFrame::Skip;
    }
    SKeptValue* pKept = eField == EField::InputKey ? &m_block.kept.inputKey
        : eField == EField::OutputKey              ? &m_block.kept.outputKey
        : eField == EField::Delays                 ? &m_block.kept.delays
                                                   : nullptr;
    const bool bKeptType =
        eField == EField::Delays ? eType == EJson::Bool : eType == EJson::String || eType == EJson::Number;
    if (pKept != nullptr && bKeptType) {
        pKept->eType = eType == EJson::String ? SKeptValue::String
            : eType == EJson::Number          ? SKeptValue::Number
                                              : SKeptValue::Bool;
        pKept->dNumber = value.d;
        if (eType == EJson::String)
            pKept->text = keep(value);
        m_block.bKept = true;
    } else {
        noteProperty(eField, eType);
    }
    return EFrame::Skip;
}

void CReadHandler::placeDelayedInput(const SValue& value)
{
    int nPort = 0;
    if (toInt(value.eType, value.d, &nPort))
        m_block.kept.vecDelayedInput.push_back(nPort);
    else
        m_block.bDelayedBad = true;
}

// A property that the host does not use is checked and forgotten; of the
// faulty ones only the first in key order is kept, so that the fault named
// does not depend on the order in which the file lists them.
void CReadHandler::noteProperty(EField eField, EJson eType)
{
    SRawBlock::EFault eFault = SRawBlock::NoFault;
    if (eField == EField::Delays) {
        if (eType != EJson::Bool)
            eFault = SRawBlock::DelaysNotBool;
    } else if (eField == EField::Priority || eField == EField::Cost) {
        eFault = eField == EField::Priority ? SRawBlock::PriorityNotWhole : SRawBlock::CostNotWhole;
    } else if (eType != EJson::String && eType != EJson::Number) {
        eFault = SRawBlock::NotStringOrNumber;
    } else if (m_strKey.empty()) {
        eFault = SRawBlock::NoName;
    }
    if (eFault == SRawBlock::NoFault)
        return;
    const QString strKey = text(m_strKey);
    if (m_block.eFault != SRawBlock::NoFault && !(strKey < m_strFaultKey))
        return;
    m_block.eFault = eFault;
    m_block.nFaultKey = m_nKeyAt;
    m_block.eFaultType = eType;
    m_strFaultKey = strKey;
}

} // namespace blockorder
