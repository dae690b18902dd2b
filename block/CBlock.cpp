// SPDX-License-Identifier: BSD-3-Clause
#include "CBlock.h"

// Plain storage for a block's type name, display name, port count and level: setters overwrite
// without checks or signals, and getters return the current value.
CBlock::CBlock(QObject* parent)
    : QObject(parent)
{ }

CBlock::~CBlock() = default;

QString CBlock::getBlockType()
{
    return m_strBlockType;
}

int CBlock::getInPortSize()
{
    return m_nInPortSize;
}

QString CBlock::getCustomShowName()
{
    return m_strCustomShowName;
}

void CBlock::setLevelInTree(int nLevel)
{
    m_nLevelInTree = nLevel;
}

int CBlock::getLevelInTree() const
{
    return m_nLevelInTree;
}

void CBlock::setBlockType(const QString& strType)
{
    m_strBlockType = strType;
}

void CBlock::setInPortSize(int nSize)
{
    // No range check: a negative count is kept and returned as given.
    m_nInPortSize = nSize;
}

void CBlock::setCustomShowName(const QString& strName)
{
    m_strCustomShowName = strName;
}
