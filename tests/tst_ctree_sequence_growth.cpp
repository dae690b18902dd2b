// SPDX-License-Identifier: BSD-3-Clause
// The sequence of a diagram drawn on between checks: a tree that ordered
// it before and took the new blocks in must answer exactly as a tree that
// is given the whole diagram at once, on many generated diagrams: new
// blocks fed from older ones (the sequence grows at its end), and the
// edits that make it anew (a wire into an older block, a new block feeding
// one added before it, priorities, a delayed input named).
#include "CBlock.h"
#include "CTree.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The calls a host made, to replay on a fresh tree.
struct SCall
{
    enum EKind { Add, Wire, Delay, Priority } eKind;
    int nDst; // the block added, delayed or given a priority, or the wire's target
    int nSrc;
    int nInPort;
    int nValue; // the priority
};

class CDrawnDiagram
{
public:
    int add()
    {
        m_vecBlock.push_back(std::make_unique<CBlock>());
        m_vecCall.push_back({SCall::Add, int(m_vecBlock.size()) - 1, 0, 0, 0});
        return int(m_vecBlock.size()) - 1;
    }
    // Into a new input port of nDst.
    void wire(int nSrc, int nDst)
    {
        CBlock* pDst = block(nDst);
        m_vecCall.push_back({SCall::Wire, nDst, nSrc, pDst->getInPortSize(), 0});
        pDst->setInPortSize(pDst->getInPortSize() + 1);
    }
    void delay(int nBlock) { m_vecCall.push_back({SCall::Delay, nBlock, 0, 0, 0}); }
    void priority(int nBlock, int nValue) { m_vecCall.push_back({SCall::Priority, nBlock, 0, 0, nValue}); }

    CBlock* block(int b) const { return m_vecBlock[std::size_t(b)].get(); }
    int size() const { return int(m_vecBlock.size()); }
    std::size_t calls() const { return m_vecCall.size(); }

    // Makes calls [nFrom, end) on tree.
    void replay(CTree& tree, std::size_t nFrom) const
    {
        for (std::size_t c = nFrom; c < m_vecCall.size(); ++c) {
            const SCall& call = m_vecCall[c];
            switch (call.eKind) {
            case SCall::Add: ASSERT_TRUE(tree.AddNode(block(call.nDst))); break;
            case SCall::Wire:
                ASSERT_TRUE(tree.AddConnnection(block(call.nDst), block(call.nSrc), call.nInPort, 0));
                break;
            case SCall::Delay: ASSERT_TRUE(tree.SetDelayedInputs(block(call.nDst))); break;
            case SCall::Priority: ASSERT_TRUE(tree.SetPriority(block(call.nDst), call.nValue)); break;
            }
        }
    }

private:
    std::vector<std::unique_ptr<CBlock>> m_vecBlock;
    std::vector<SCall> m_vecCall;
};

// Everything a check and its sequence tell, by block index.
struct SAnswer
{
    bool bOk = false;
    std::vector<int> vecSequence;
    std::vector<std::vector<int>> vecPerBlock; // position, level, slack, level wire (source, port)
    std::vector<int> vecWidth;
    std::vector<int> vecCritical;
    long long nCritical = 0;
    int nWarnings = 0;
};

SAnswer answer(CTree& tree, const CDrawnDiagram& diagram)
{
    SAnswer result;
    QSet<CBlock*> setErr;
    result.bOk = tree.CheckDataflow(setErr);
    const auto indexOf = [&](const CBlock* pBlock) {
        for (int b = 0; b < diagram.size(); ++b)
            if (diagram.block(b) == pBlock)
                return b;
        return -1;
    };
    for (CBlock* pBlock : tree.getSequence())
        result.vecSequence.push_back(indexOf(pBlock));
    for (int b = 0; b < diagram.size(); ++b) {
        SBlockOrder order;
        if (!tree.getBlockOrder(diagram.block(b), order)) {
            result.vecPerBlock.push_back({});
            continue;
        }
        result.vecPerBlock.push_back(
            {order.nPosition, order.nLevel, order.nSlack, order.bLevelWire ? indexOf(order.levelWire.pSrcBlock) : -1,
                order.bLevelWire ? order.levelWire.nInPort : -1});
        if (order.bLevelWire) {
            EXPECT_EQ(order.levelWire.pDstBlock, diagram.block(b));
        }
    }
    const STreeStages stages = tree.getStages();
    result.vecWidth.assign(stages.vecWidth.begin(), stages.vecWidth.end());
    for (CBlock* pBlock : stages.vecCriticalPath)
        result.vecCritical.push_back(indexOf(pBlock));
    result.nCritical = stages.nCriticalLength;
    result.nWarnings = int(tree.getWarnings().size());
    return result;
}

void expectSame(const SAnswer& got, const SAnswer& want, const std::string& strWhere)
{
    EXPECT_EQ(got.bOk, want.bOk) << strWhere;
    EXPECT_EQ(got.vecSequence, want.vecSequence) << strWhere;
    EXPECT_EQ(got.vecPerBlock, want.vecPerBlock) << strWhere;
    EXPECT_EQ(got.vecWidth, want.vecWidth) << strWhere;
    EXPECT_EQ(got.vecCritical, want.vecCritical) << strWhere;
    EXPECT_EQ(got.nCritical, want.nCritical) << strWhere;
    EXPECT_EQ(got.nWarnings, want.nWarnings) << strWhere;
}

// How the diagram is drawn on, round by round.
struct SGrowth
{
    const char* pName;
    int nPercentDelayed; // of the first blocks
    int nPercentIntoOld; // per round: a new block feeds a block of an earlier round
    int nPercentBack; // per new block: it feeds one added before it in its round
    int nPercentPriority; // per round: a new block gets a priority
};

void PrintTo(const SGrowth& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

class CSequenceGrowth : public ::testing::TestWithParam<SGrowth>
{ };

INSTANTIATE_TEST_SUITE_P(Drawn, CSequenceGrowth,
    ::testing::Values(SGrowth{"FedFromOlder", 0, 0, 0, 0}, SGrowth{"WithDelays", 25, 0, 0, 0},
        SGrowth{"IntoOlder", 10, 30, 0, 0}, SGrowth{"BackAmongNew", 10, 0, 15, 0},
        SGrowth{"Priorities", 10, 0, 0, 30}));

TEST_P(CSequenceGrowth, AsAWholeDiagram)
{
    const SGrowth& row = GetParam();
    CTree::instance()->Init();
    const CTree empty(*CTree::instance());
    std::mt19937 random(20270103u);
    const auto percent = [&](int nPercent) { return int(random() % 100u) < nPercent; };
    for (int d = 0; d < 120; ++d) {
        CDrawnDiagram diagram;
        const int nFirst = 5 + int(random() % 25u);
        for (int b = 0; b < nFirst; ++b) {
            diagram.add();
            for (int k = int(random() % 3u); b > 0 && k > 0; --k)
                diagram.wire(int(random() % unsigned(b)), b);
            if (percent(row.nPercentDelayed))
                diagram.delay(b);
        }
        CTree grown(empty);
        diagram.replay(grown, 0);
        std::size_t nReplayed = diagram.calls();
        answer(grown, diagram);

        for (int nRound = 0; nRound < 6; ++nRound) {
            const int nOld = diagram.size();
            const int nNew = 1 + int(random() % 6u);
            for (int k = 0; k < nNew; ++k) {
                const int b = diagram.add();
                for (int nIn = int(random() % 4u); nIn > 0; --nIn)
                    diagram.wire(int(random() % unsigned(b)), b);
                if (k > 0 && percent(row.nPercentBack))
                    diagram.wire(b, nOld + int(random() % unsigned(k)));
            }
            if (percent(row.nPercentIntoOld))
                diagram.wire(nOld + int(random() % unsigned(nNew)), int(random() % unsigned(nOld)));
            if (percent(row.nPercentPriority))
                diagram.priority(nOld + int(random() % unsigned(nNew)), int(random() % 5u) - 2);
            // Asked or not between the rounds, the answers agree.
            diagram.replay(grown, nReplayed);
            nReplayed = diagram.calls();
            if (random() % 4u == 0)
                continue;
            CTree whole(empty);
            diagram.replay(whole, 0);
            const std::string strWhere =
                std::string(row.pName) + " #" + std::to_string(d) + " round " + std::to_string(nRound);
            expectSame(answer(grown, diagram), answer(whole, diagram), strWhere);
        }
    }
}

} // namespace
