// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_TREEFIXTURE_H
#define BLOCKORDER_TESTS_TREEFIXTURE_H

#include "CBlock.h"
#include "CTree.h"

#include "QtPrinters.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>

/**
 * @short A fresh singleton and named stand-in blocks, for small diagrams
 * written out by hand. Each block's display name is its key.
 */
class CTreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTree::destoryInstance();
        m_pTree = CTree::instance();
        m_pTree->Init();
    }

    void TearDown() override { CTree::destoryInstance(); }

    CBlock* block(const QString& strName)
    {
        std::unique_ptr<CBlock>& pBlock = m_mapBlock[strName];
        if (!pBlock) {
            pBlock = std::make_unique<CBlock>();
            pBlock->setCustomShowName(strName);
            pBlock->setBlockType(QStringLiteral("gain"));
        }
        return pBlock.get();
    }

    /** @short AddNode for each space-separated name, in order. */
    void addNodes(const QString& strNames)
    {
        for (const QString& strName : strNames.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ASSERT_TRUE(m_pTree->AddNode(block(strName)));
    }

    bool wire(const QString& strSrc, const QString& strDst, int nInPort, int nOutPort = 0)
    {
        return m_pTree->AddConnnection(block(strDst), block(strSrc), nInPort, nOutPort);
    }

    /** @short Sets the port count of every named block. */
    void setPorts(const QString& strNames, int nPorts)
    {
        for (const QString& strName : strNames.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            block(strName)->setInPortSize(nPorts);
    }

    bool check()
    {
        m_setErr.clear();
        return m_pTree->CheckConnection(m_setErr);
    }

    /** @short The display names of the error entries, in their order. */
    QString failingOrder()
    {
        QStringList listNames;
        for (const QString& strEntry : m_pTree->getErrMsg().split(QLatin1Char('^'), Qt::SkipEmptyParts))
            listNames << strEntry.section(QLatin1Char(' '), 0, 0);
        return listNames.join(QLatin1Char(' '));
    }

    /** @short "name=level" for every named block, in the given order. */
    QString levels(const QString& strNames)
    {
        QStringList listOut;
        for (const QString& strName : strNames.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            listOut << QStringLiteral("%1=%2").arg(strName, QString::number(block(strName)->getLevelInTree()));
        return listOut.join(QLatin1Char(' '));
    }

    CTree* m_pTree = nullptr;
    QSet<CBlock*> m_setErr;
    /** @short The name a block was made under, "?" for none of this fixture's. */
    QString name(const CBlock* pBlock) const
    {
        for (const auto& block : m_mapBlock)
            if (block.second.get() == pBlock)
                return block.first;
        return QStringLiteral("?");
    }

    /** @short Wires as "SRC>DST:port", space-separated. */
    QString wires(const QVector<SLoopWire>& vecWire) const
    {
        QStringList list;
        for (const SLoopWire& wire : vecWire)
            list << QStringLiteral("%1>%2:%3")
                        .arg(name(wire.pSrcBlock), name(wire.pDstBlock), QString::number(wire.nInPort));
        return list.join(QLatin1Char(' '));
    }

    std::map<QString, std::unique_ptr<CBlock>> m_mapBlock;
};

#endif // BLOCKORDER_TESTS_TREEFIXTURE_H
