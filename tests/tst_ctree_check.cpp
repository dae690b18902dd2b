// SPDX-License-Identifier: BSD-3-Clause
#include "Messages.h"
#include "TreeFixture.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

// One block of a table row: display name, type, key property, ports, wired.
struct SCheckBlock
{
    const char* pName;
    const char* pType;
    const char* pKey; // nullptr: the property is not set
    // Inputs the block declares. The wiring test wants nWired to equal this number: two declared
    // with one wired fails, and so does one declared with two wired.
    int nPorts;
    int nWired; // inputs wired from the feeder block F
};

struct SCheckRow
{
    const char* pName;
    std::vector<SCheckBlock> vecBlock;
    bool bOk;
    // The whole expected text: entries in node order, each closed by a caret.
    QString strError;
    const char* pFailing; // space-separated names in the error set
};

inline void PrintTo(const SCheckRow& row, std::ostream* pOut)
{
    *pOut << row.pName;
}

// Builds one expected error entry: the name, the message straight after it, then a caret. The name
// goes in as it is, so "a^b" adds a caret of its own.
QString entry(const char* pName, const QString& strMessage)
{
    return QString::fromUtf8(pName) + strMessage + QLatin1Char('^');
}

} // namespace

class CCheckTableTest : public CTreeFixture, public ::testing::WithParamInterface<SCheckRow>
{ };

// Every row starts with a passing feeder F (no inputs) that wires the
// requested inputs of each block; F is the last node.
TEST_P(CCheckTableTest, ErrorTextAndFailingSet)
{
    const SCheckRow& row = GetParam();
    for (const SCheckBlock& plan : row.vecBlock) {
        CBlock* pBlock = block(QString::fromUtf8(plan.pName));
        pBlock->setBlockType(QString::fromUtf8(plan.pType));
        pBlock->setInPortSize(plan.nPorts);
        if (plan.pKey != nullptr) {
            // The property follows the start of the type name: "input" and "inputf" get
            // InputKeyId, the rest OutputKeyId. The rows with a changed case or added space set no
            // key and do not come here.
            const char* pProperty = QByteArray(plan.pType).startsWith("in") ? "InputKeyId" : "OutputKeyId";
            pBlock->setProperty(pProperty, QString::fromUtf8(plan.pKey));
        }
        addNodes(QString::fromUtf8(plan.pName));
    }
    addNodes("F");
    // Wiring needs a second loop, because a connection is refused until both of its ends have
    // nodes, and F gets its node last. Each wire takes the next input number, since an input
    // accepts one source.
    for (const SCheckBlock& plan : row.vecBlock)
        for (int nPort = 0; nPort < plan.nWired; ++nPort)
            ASSERT_TRUE(wire("F", QString::fromUtf8(plan.pName), nPort));

    CBlock* pOutsider = block("outsider");
    // The set goes in with a block that is not in the tree, to show that the check adds to the set
    // and does not replace it.
    m_setErr = {pOutsider};
    const bool bOk = m_pTree->CheckConnection(m_setErr);
    EXPECT_EQ(bOk, row.bOk);
    EXPECT_EQ(m_pTree->getErrMsg(), row.strError);
    EXPECT_TRUE(m_setErr.contains(pOutsider)) << "the host's set is never emptied";
    m_setErr.remove(pOutsider);
    QSet<CBlock*> setExpected;
    // Without SkipEmptyParts an empty pFailing would split into one empty name, and a block of
    // that name would land in the expected set.
    for (const QString& strName : QString::fromUtf8(row.pFailing).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        setExpected.insert(block(strName));
    EXPECT_EQ(m_setErr, setExpected);
}

// One block can give two entries, the key first and then the wiring. X in the last row is an input
// without a key and with its one port open, so it appears twice in the text but once in the set.
INSTANTIATE_TEST_SUITE_P(Rows, CCheckTableTest,
    ::testing::Values(SCheckRow{"AllPass",
                          {{"I", "input", "LT-1", 0, 0}, {"O", "output", "FV-1", 1, 1}, {"G", "gain", nullptr, 2, 2}},
                          true, QString(""), ""},
        // Two entries for A, one for B, in node order.
        SCheckRow{"InputUnsetAndUnwiredThenOutputUnset", {{"A", "input", "", 2, 1}, {"B", "outputf", nullptr, 0, 0}},
            false, entry("A", msgInputUnset()) + entry("A", msgUnwired()) + entry("B", msgOutputUnset()), "A B"},
        SCheckRow{"InputfLikeInput", {{"A", "inputf", "", 0, 0}}, false, entry("A", msgInputUnset()), "A"},
        SCheckRow{"InputWithoutProperty", {{"A", "input", nullptr, 0, 0}}, false, entry("A", msgInputUnset()), "A"},
        SCheckRow{"OutputWithoutProperty", {{"B", "output", nullptr, 0, 0}}, false, entry("B", msgOutputUnset()), "B"},
        SCheckRow{"OutputfEmptyKey", {{"B", "outputf", "", 0, 0}}, false, entry("B", msgOutputUnset()), "B"},
        SCheckRow{"SpaceKeyIsSet", {{"B", "output", " ", 0, 0}}, true, QString(""), ""},
        // Type names match whole and case-sensitive; others only need wiring.
        SCheckRow{"TypeCaseMatters", {{"A", "Input", nullptr, 0, 0}}, true, QString(""), ""},
        SCheckRow{"TypeLeadingSpace", {{"A", " input", nullptr, 0, 0}}, true, QString(""), ""},
        SCheckRow{"TypeTrailingSpace", {{"A", "output ", nullptr, 0, 0}}, true, QString(""), ""},
        SCheckRow{"TypePrefix", {{"A", "inputff", nullptr, 1, 0}}, false, entry("A", msgUnwired()), "A"},
        SCheckRow{"OneOfTwoPortsWired", {{"G", "gain", nullptr, 2, 1}}, false, entry("G", msgUnwired()), "G"},
        SCheckRow{"MorePortsWiredThanDeclared", {{"G", "gain", nullptr, 1, 2}}, false, entry("G", msgUnwired()), "G"},
        SCheckRow{
            "NameWithCaretIsNotEscaped", {{"a^b", "gain", nullptr, 1, 0}}, false, entry("a^b", msgUnwired()), "a^b"},
        SCheckRow{"EntriesFollowNodeOrder",
            {{"Z", "gain", nullptr, 1, 0}, {"Y", "output", "", 0, 0}, {"X", "input", nullptr, 1, 0}}, false,
            entry("Z", msgUnwired()) + entry("Y", msgOutputUnset()) + entry("X", msgInputUnset())
                + entry("X", msgUnwired()),
            "Z Y X"}),
    [](const ::testing::TestParamInfo<SCheckRow>& info) { return info.param.pName; });

using CCheckTest = CTreeFixture;

TEST_F(CCheckTest, EmptyTreeHasNoRoot)
{
    CBlock* pOutsider = block("outsider");
    m_setErr = {pOutsider};
    EXPECT_FALSE(m_pTree->CheckConnection(m_setErr));
    EXPECT_EQ(m_pTree->getErrMsg(), msgNoRoot());
    // An empty tree fails as a whole and has no block to blame, so the set comes back as it went
    // in.
    EXPECT_EQ(m_setErr, QSet<CBlock*>{pOutsider});
}

TEST_F(CCheckTest, NumericZeroKeyIsSet)
{
    addNodes("O");
    block("O")->setBlockType("output");
    // The number 0 has the text "0", which is not empty. A test of the value's truth would wrongly
    // take 0, and false below, for a missing key.
    block("O")->setProperty("OutputKeyId", 0);
    EXPECT_TRUE(check());
    // A key counts as set when its text is not empty, whatever it holds.
    const std::pair<QVariant, bool> keys[] = {{QVariant(QByteArray()), false}, {QVariant(QByteArray("FT-1")), true},
        {QVariant(false), true}, {QVariant(0.5), true}, {QVariant(QString()), false},
        {QVariant(QStringLiteral("FT-1")), true}, {QVariant(), false}};
    for (const auto& key : keys) {
        // The tree and block stay the same from round to round, so the check must read the
        // property afresh each time. Setting an invalid QVariant removes a dynamic property, so
        // the last round covers a missing key and not just an empty one.
        block("O")->setProperty("OutputKeyId", key.first);
        EXPECT_EQ(check(), key.second) << key.first.typeName();
    }
}

TEST_F(CCheckTest, BlockAddedTwiceReportsTwiceIsHeldOnce)
{
    addNodes("A A");
    block("A")->setBlockType("input");
    EXPECT_FALSE(check());
    EXPECT_EQ(m_pTree->getErrMsg(), entry("A", msgInputUnset()) + entry("A", msgInputUnset()));
    // Entries are written per node, while the set holds block pointers: two nodes of A give two
    // entries and one member.
    EXPECT_EQ(m_setErr.size(), 1);
}

TEST_F(CCheckTest, SetCollectsAcrossCalls)
{
    addNodes("A");
    setPorts("A", 1);
    QSet<CBlock*> setErr;
    EXPECT_FALSE(m_pTree->CheckConnection(setErr));
    // Init() takes A's node out of the tree but not A out of the caller's set, so the second check
    // adds B beside it. Clearing the set between checks is up to the caller.
    m_pTree->Init();
    addNodes("B");
    setPorts("B", 1);
    EXPECT_FALSE(m_pTree->CheckConnection(setErr));
    EXPECT_EQ(setErr, (QSet<CBlock*>{block("A"), block("B")}));
    EXPECT_EQ(m_pTree->getErrMsg(), entry("B", msgUnwired())) << "the text is rewritten by each call";
}

TEST_F(CCheckTest, FailedCheckLeavesLevelsAndSuccessClearsText)
{
    addNodes("A B");
    setPorts("B", 1);
    wire("A", "B", 0);
    ASSERT_TRUE(check());
    EXPECT_TRUE(m_pTree->getErrMsg().isEmpty());
    EXPECT_EQ(levels("A B"), "A=1 B=2");

    addNodes("C");
    setPorts("C", 1);
    EXPECT_FALSE(check());
    // A and B keep the levels of the last passing check, so a failed check does not reset them to
    // 0. C was never levelled and still has its starting 0.
    EXPECT_EQ(levels("A B C"), "A=1 B=2 C=0") << "the level pass must not run";

    // The missing wire is enough to recover: no node is added again, and C comes one level below
    // B.
    wire("B", "C", 0);
    ASSERT_TRUE(check());
    EXPECT_TRUE(m_pTree->getErrMsg().isEmpty());
    EXPECT_EQ(levels("A B C"), "A=1 B=2 C=3");
}

TEST_F(CCheckTest, MessagesAreTranslated)
{
    QTranslator translator;
    // The macro must expand to a string literal, because QStringLiteral accepts nothing else; it
    // names the translation file to load.
    ASSERT_TRUE(translator.load(QStringLiteral(BLOCKORDER_TEST_QM)));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    addNodes("I O G");
    block("I")->setBlockType("input");
    block("O")->setBlockType("outputf");
    setPorts("G", 1);
    // EXPECT and not ASSERT, so that a wrong result still reaches the removal of the translator
    // below.
    EXPECT_FALSE(check());
    // The text is put together during the check, so it stays translated after the removal.
    // Removing the translator before the comparison also keeps it away from later tests.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(m_pTree->getErrMsg(),
        QStringLiteral("I input measurement point not set^O output measurement point not set^"
                       "G not all input ports are connected^"));
}

TEST_F(CCheckTest, AlgebraicLoopMessageIsTranslated)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(BLOCKORDER_TEST_QM)));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    addNodes("A B");
    setPorts("A B", 1);
    wire("A", "B", 0);
    wire("B", "A", 0);
    QSet<CBlock*> setErr;
    // Both inputs are wired, so the loop is the one thing left to refuse. CheckConnection accepts
    // diagrams with loops; CheckDataflow does not unless a delayed input breaks them.
    EXPECT_FALSE(m_pTree->CheckDataflow(setErr));
    QCoreApplication::removeTranslator(&translator);
    // A loop gives one entry for all its blocks, with the names joined by commas and a single
    // caret at the end.
    EXPECT_EQ(m_pTree->getErrMsg(), QStringLiteral("A, B form an algebraic loop and cannot be ordered^"));
}
