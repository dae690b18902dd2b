// SPDX-License-Identifier: BSD-3-Clause
// A tree can only be made as a copy, so the module keeps one emptied copy of
// the singleton and copies that.
#include "FreshTree.h"

#include <CBlock.h>

#include <QSet>

namespace blockorder {
namespace python {

namespace {

const CTree& pristine()
{
    static const CTree* const s_pPristine = [] {
        auto* pTree = new CTree(*CTree::instance()); // never destroyed: no work at exit
        // The copy has the singleton's diagram and error text: one check
        // of a single plain block passes and leaves the text empty.
        static CBlock s_block;
        pTree->Init();
        pTree->AddNode(&s_block);
        QSet<CBlock*> setErr;
        const bool bOk = pTree->CheckConnection(setErr);
        Q_ASSERT(bOk && setErr.isEmpty());
        (void)bOk;
        pTree->Init();
        Q_ASSERT(pTree->getErrMsg().isEmpty() && pTree->getFindings().isEmpty());
        return pTree;
    }();
    return *s_pPristine;
}

} // namespace

std::unique_ptr<CTree> freshTree()
{
    return std::make_unique<CTree>(pristine());
}

} // namespace python
} // namespace blockorder
