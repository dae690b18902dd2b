// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TESTS_DIAGRAMHOST_H
#define BLOCKORDER_TESTS_DIAGRAMHOST_H

#include "Diagram.h"

#include <QString>

#include <memory>
#include <set>
#include <vector>

class CBlock;
class CTree;

/** @short One error entry as data; kinds as SCheckFinding::EKind numbers them. */
struct SOutcomeFinding
{
    int nKind = 0;
    int nBlock = -1; // -1: none
    QString strText;
    int nInPorts = 0; // inputs not all wired only
    std::vector<int> vecPort; // the same

    bool operator==(const SOutcomeFinding& other) const;
};

/** @short What one check of a diagram gave: the same shape for both routes. */
struct SOutcome
{
    std::vector<bool> vecWired; // result of each AddConnnection call
    bool bOk = false;
    QString strErrMsg;
    std::set<int> setErr; // failing blocks, by index
    std::vector<int> vecLevel; // per block
    std::vector<SOutcomeFinding> vecFinding;

    bool operator==(const SOutcome& other) const;
};

/** @short Gives @p block the type, name, port count and keys of @p plan. */
void setUpBlock(CBlock& block, const SBlockPlan& plan);

/**
 * @short Owns one stand-in block per block of a diagram and drives a tree
 * through the diagram's calls, as a host would.
 */
class CDiagramHost
{
public:
    explicit CDiagramHost(const SDiagram& diagram);
    ~CDiagramHost();

    CBlock* block(int nBlock) const { return m_vecBlock[std::size_t(nBlock)].get(); }
    int indexOf(const CBlock* pBlock) const;
    std::size_t size() const { return m_vecBlock.size(); }

    /** @short Init, AddNode for each add, AddConnnection for each wire. */
    std::vector<bool> build(CTree& tree) const;

    /** @short CheckConnection and everything it left. */
    SOutcome check(CTree& tree) const;

private:
    const SDiagram& m_diagram;
    std::vector<std::unique_ptr<CBlock>> m_vecBlock;
};

/** @short Builds and checks @p diagram on the singleton. */
SOutcome runLibrary(const SDiagram& diagram);

/**
 * @short Builds and checks @p diagram on the reference.
 * @param pFinished set to false when the walk went over @p nBudget visits.
 */
SOutcome runReference(const SDiagram& diagram, long long nBudget = 0, bool* pFinished = nullptr);

#endif // BLOCKORDER_TESTS_DIAGRAMHOST_H
