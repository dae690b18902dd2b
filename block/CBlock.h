// SPDX-License-Identifier: BSD-3-Clause
#ifndef VELMORA_CBLOCK_H
#define VELMORA_CBLOCK_H

#include "velmora_global.h"

#include <QObject>
#include <QString>
#include <QVariant>

/**
 * @short A block of a block diagram, as the ordering tree sees it.
 *
 * Measurement points are ordinary dynamic properties: a host binds an input
 * block with setProperty("InputKeyId", ...) and an output block with
 * setProperty("OutputKeyId", ...). A new block has level 0, no type name,
 * no display name and no input ports.
 */
class VELMORA_EXPORT CBlock : public QObject
{
    Q_OBJECT

public:
    explicit CBlock(QObject* parent = nullptr);
    ~CBlock() override;

    /**
     * @short The block's type name, such as "input", "output" or "pid".
     */
    virtual QString getBlockType();

    /**
     * @short The number of input ports that must be wired.
     */
    int getInPortSize();

    /**
     * @short The name shown to the user, used in error texts.
     */
    QString getCustomShowName();

    /**
     * @short Stores the execution level.
     * @param nLevel the level, kept exactly as given.
     */
    void setLevelInTree(int nLevel);

    /**
     * @short The level that setLevelInTree() stored last.
     */
    int getLevelInTree() const;

    /**
     * @short Sets the type name that getBlockType() returns.
     * @param strType the type name, compared exactly (case-sensitive).
     */
    void setBlockType(const QString& strType);

    /**
     * @short Sets the number of input ports.
     * @param nSize the port count.
     */
    void setInPortSize(int nSize);

    /**
     * @short Sets the display name.
     * @param strName the name shown in error texts.
     */
    void setCustomShowName(const QString& strName);

private:
    QString m_strBlockType;
    QString m_strCustomShowName;
    int m_nInPortSize = 0;
    int m_nLevelInTree = 0;
};

#endif // VELMORA_CBLOCK_H
