// SPDX-License-Identifier: BSD-3-Clause
// A Tree's check and the trees whose check is running. A check runs without
// the GIL and marks nothing per block, so it costs no more than the
// library's; a change to a block looks at the running trees instead.
#include "TreeHandle.h"

#include "Arguments.h"
#include "Findings.h"
#include "Language.h"
#include "WithoutGil.h"

#include "format/ResultFormat.h"
#include "order/Vocabulary.h"

#include <algorithm>
#include <stdexcept>

namespace blockorder {
namespace python {

namespace {

// The trees whose check is running: few at a time, touched with the GIL held.
std::vector<const CTreeHandle*>& runningTrees()
{
    static auto* const s_pRunning = new std::vector<const CTreeHandle*>; // never destroyed: no work at exit
    return *s_pRunning;
}

// How each order (Vocabulary.h) checks a tree.
bool checkAs(EOrder eOrder, CTree& tree, QSet<CBlock*>& setErr)
{
    switch (eOrder) {
    case EOrder::Walk: return tree.CheckConnection(setErr);
    case EOrder::Dataflow: return tree.CheckDataflow(setErr);
    }
    Q_ASSERT(false);
    return false;
}

} // namespace

bool anyTreeRunning()
{
    return !runningTrees().empty();
}

bool heldByRunningTree(const CBlockHandle& block)
{
    for (const CTreeHandle* pTree : runningTrees())
        if (pTree->holds(block))
            return true;
    return false;
}

CTreeHandle::CRunning::CRunning(CTreeHandle& tree)
    : m_tree(tree)
{
    tree.ensureIdle();
    // Looked through only while another check runs.
    for (const CTreeHandle* pOther : runningTrees())
        for (const CBlockHandle* pBlock : tree.m_content.vecBlock)
            if (pBlock != nullptr && pOther->holds(*pBlock))
                throw std::runtime_error("a block of this tree is in another tree whose check is running");
    runningTrees().push_back(&tree);
    tree.m_bRunning = true;
}

CTreeHandle::CRunning::~CRunning()
{
    std::vector<const CTreeHandle*>& vecRunning = runningTrees();
    vecRunning.erase(std::find(vecRunning.begin(), vecRunning.end(), &m_tree));
    m_tree.m_bRunning = false;
}

void CTreeHandle::ensureIdle() const
{
    if (m_bRunning)
        throw std::runtime_error("the tree's check is running on another thread");
}

bool CTreeHandle::check(const std::string& strOrder)
{
    const EOrder eOrder = orderArgument(strOrder);
    QSet<CBlock*> setErr;
    bool bOk = false;
    {
        const CRunning running(*this);
        withoutGil([&] {
            const CLanguageLock lock(m_strLang);
            bOk = checkAs(eOrder, *m_pTree, setErr);
        });
    }
    keepFindings(setErr);
    return bOk;
}

// The last check's text, failing blocks and entries, kept as they were then.
void CTreeHandle::keepFindings(const QSet<CBlock*>& setErr)
{
    m_content.strMessage = m_pTree->getErrMsg();
    m_content.failed = py::list();
    if (!setErr.isEmpty()) {
        QSet<const CBlock*> setSeen;
        for (std::size_t b = 0; b < m_content.vecBlock.size(); ++b) {
            if (m_content.vecBlock[b] == nullptr)
                continue;
            const CBlock* pBlock = m_content.vecBlock[b];
            if (setErr.contains(const_cast<CBlock*>(pBlock)) && !setSeen.contains(pBlock)) {
                setSeen.insert(pBlock);
                m_content.failed.append(m_content.vecObject[b]);
            }
        }
    }
    m_content.findings = py::list();
    for (const SCheckFinding& finding : m_pTree->getFindings())
        m_content.findings.append(
            py::cast(SFinding{findingCode(finding.eKind), object(finding.pBlock), toPython(finding.strText),
                finding.nInPorts, std::vector<int>(finding.vecWiredPorts.begin(), finding.vecWiredPorts.end()),
                objects(finding.vecBlock), wires(finding.vecCycle)}));
}

} // namespace python
} // namespace blockorder
