// SPDX-License-Identifier: BSD-3-Clause
#include "CBlock.h"

#include "QtPrinters.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Tests a block on its own, without a tree: what it holds when new, what it gives back after a
// set, and that a parent object can own it. The subclass counts its calls, so a call through the
// base reference can be shown to reach the override, and to do so once.
class CCountingBlock : public CBlock
{
public:
    QString getBlockType() override
    {
        ++m_nCalls;
        return QStringLiteral("counted");
    }
    int m_nCalls = 0;
};

} // namespace

TEST(CBlockTest, NewBlockIsBlank)
{
    CBlock block;
    EXPECT_EQ(block.getLevelInTree(), 0);
    EXPECT_TRUE(block.getBlockType().isEmpty());
    EXPECT_TRUE(block.getCustomShowName().isEmpty());
    EXPECT_EQ(block.getInPortSize(), 0);
    EXPECT_FALSE(block.property("InputKeyId").isValid());
}

TEST(CBlockTest, KeepsWhatItIsGiven)
{
    CBlock block;
    block.setBlockType(QStringLiteral("inputf"));
    block.setCustomShowName(QString::fromUtf8("液位"));
    block.setInPortSize(3);
    // The level is stored as given, with no range check: a negative number comes back unchanged.
    block.setLevelInTree(-7);
    block.setProperty("InputKeyId", QStringLiteral("LT-101"));
    EXPECT_EQ(block.getBlockType(), QStringLiteral("inputf"));
    EXPECT_EQ(block.getCustomShowName(), QString::fromUtf8("液位"));
    EXPECT_EQ(block.getInPortSize(), 3);
    EXPECT_EQ(block.getLevelInTree(), -7);
    EXPECT_EQ(block.property("InputKeyId").toString(), QStringLiteral("LT-101"));
}

TEST(CBlockTest, TypeNameIsOverridable)
{
    CCountingBlock block;
    CBlock& base = block;
    EXPECT_EQ(base.getBlockType(), QStringLiteral("counted"));
    EXPECT_EQ(block.m_nCalls, 1);
}

TEST(CBlockTest, ParentOwnsChild)
{
    // The block is not deleted by hand: as a QObject child it goes when parent leaves scope.
    QObject parent;
    QPointer<CBlock> pChild = new CBlock(&parent);
    EXPECT_EQ(pChild->parent(), &parent);
}
