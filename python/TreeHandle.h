// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_PYTHON_TREEHANDLE_H
#define BLOCKORDER_PYTHON_TREEHANDLE_H

// The Tree of the module: a library tree of its own and a reference to
// every block added to it, so a block lives while a tree can reach it. A
// check runs without the GIL; while it runs, nothing reads it half done: the
// tree's results are the last finished check's, and what the check is
// rewriting (its blocks' levels, the feedback loops) is refused, as is every
// change to the tree or its blocks. Its members live by concern:
// TreeEdit.cpp (building and changing), TreeCheck.cpp (the check and the
// trees running one), TreeViews.cpp (what is read back); Tree.cpp binds it.

#include "Bindings.h"
#include "Block.h"

#include <CBlock.h>
#include <CTree.h>

// Every file of the Tree converts lists alike.
#include <pybind11/stl.h>

#include <QSet>
#include <QString>
#include <QVector>

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace blockorder {
namespace python {

// No place: the end of a block's chain of places.
constexpr std::size_t kNoPlace = ~std::size_t(0);

/** @short A Tree of the module's. */
class CTreeHandle
{
public:
    explicit CTreeHandle(QString strLang);
    ~CTreeHandle();
    CTreeHandle(const CTreeHandle&) = delete;
    CTreeHandle& operator=(const CTreeHandle&) = delete;

    // Building and changing (TreeEdit.cpp).
    void add(const py::object& objBlock);
    bool connect(CBlockHandle& dst, CBlockHandle& src, int nInPort, int nOutPort);
    bool remove(CBlockHandle& block);
    bool setDelayedInputs(CBlockHandle& block, std::optional<int> nInPort);
    bool clearDelayedInputs(CBlockHandle& block, std::optional<int> nInPort);
    bool disconnect(CBlockHandle& dst, int nInPort);
    bool setPriority(CBlockHandle& block, int nPriority);
    bool setCost(CBlockHandle& block, int nCost);
    void clear();

    // The check (TreeCheck.cpp).
    bool check(const std::string& strOrder);

    // What is read back (TreeViews.cpp).
    py::list feedbackLoops();
    py::list sequence();
    py::list warnings();
    py::object stages();
    py::object blockOrder(CBlockHandle& block);
    py::object schedule(int nCores);
    py::list blocks() const;
    py::object levels() const;
    py::object positions();
    py::list rows();
    bool holds(const CBlock& block) const { return find(block) != nullptr; }

    std::size_t size() const { return m_content.vecObject.size() - m_content.nRemoved; }
    const QString& message() const { return m_content.strMessage; }
    py::list failed() const { return m_content.failed.attr("copy")(); }
    py::list findings() const { return m_content.findings.attr("copy")(); }
    const QString& lang() const { return m_strLang; }

private:
    // Marks the tree and its blocks as checked for the life of a check;
    // made and destroyed with the GIL held.
    class CRunning
    {
    public:
        explicit CRunning(CTreeHandle& tree);
        ~CRunning();
        CRunning(const CRunning&) = delete;
        CRunning& operator=(const CRunning&) = delete;

    private:
        CTreeHandle& m_tree;
    };

    // What a tree holds beside the library's tree; a new tree starts with
    // all of it empty, and so does a cleared one.
    struct SContent
    {
        // Every block added, once per add, in add order: keeps them alive. A
        // removal leaves a null place in both lists, closed up once the
        // places left take an eighth of them, so that it scans nothing.
        std::vector<py::object> vecObject;
        std::vector<CBlockHandle*> vecBlock; // the same blocks, to mark without reference counts
        std::size_t nRemoved = 0; // null places in both
        // Where each block of the first nIndexed places stands: its first
        // and last place, and each place's next place of the same block.
        struct SPlaces
        {
            std::size_t nFirst;
            std::size_t nLast;
        };
        mutable std::unordered_map<const CBlock*, SPlaces> mapIndex;
        mutable std::vector<std::size_t> vecNextSame;
        mutable std::size_t nIndexed = 0;
        // The last finished check's results, read while the next one runs.
        QString strMessage;
        py::list failed;
        py::list findings;
    };

    static void requireInput(CBlockHandle& block, int nInPort);
    static void letGo(const SContent& content);
    void closeUp();
    void ensureIdle() const;
    void keepFindings(const QSet<CBlock*>& setErr);

    const std::size_t* find(const CBlock& block) const;
    template <typename Value> py::object nodeArray(Value value) const;
    py::object object(const CBlock* pBlock);
    py::list objects(const QVector<CBlock*>& vecBlock);
    py::list wires(const QVector<SLoopWire>& vecWire);

    std::unique_ptr<CTree> m_pTree;
    QString m_strLang;
    SContent m_content;
    bool m_bRunning = false;
};

} // namespace python
} // namespace blockorder

#endif // BLOCKORDER_PYTHON_TREEHANDLE_H
