/*
 * Maps a tree's address to a heap-held record in one table for the whole process. The lock covers
 * just the table lookup or change, so callers use the returned reference outside it. That
 * reference dangles once put() or erase() destroys the record.
 */
#include "TreeRecords.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct SStore
{
    std::mutex mutex;
    // unique_ptr: a record stays where it is while the table rehashes.
    std::unordered_map<const CTree*, std::unique_ptr<CTreeRecord>> mapRecord;
};

SStore& store()
{
    static SStore* const s_pStore = new SStore;
    return *s_pStore;
}

} // namespace

CTreeRecord& TreeRecords::of(const CTree* pTree)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.mapRecord.find(pTree);
    if (it == s.mapRecord.end()) {
        // Nothing is known of this tree's nodes: the check reads them anew.
        auto pNew = std::make_unique<CTreeRecord>();
        pNew->invalidate();
        it = s.mapRecord.emplace(pTree, std::move(pNew)).first;
    }
    return *it->second;
}

CTreeRecord& TreeRecords::upToDate(const CTree* pTree, const std::list<STreeNode>& listNode)
{
    CTreeRecord& record = of(pTree);
    // The lock is already released here, so a rebuild holds up no other tree. The count catches a
    // list that changed length under a valid record: 3 nodes recorded against 4 listed means a
    // rebuild.
    if (!record.isValid() || record.nodeCount() != listNode.size())
        record.rebuild(listNode);
    return record;
}

void TreeRecords::put(const CTree* pTree, CTreeRecord record)
{
    auto pNew = std::make_unique<CTreeRecord>(std::move(record));
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapRecord[pTree] = std::move(pNew);
}

void TreeRecords::swap(const CTree* pFirst, const CTree* pSecond)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    const auto first = s.mapRecord.find(pFirst);
    const auto second = s.mapRecord.find(pSecond);
    // Only the pointers change places, so a reference taken earlier now belongs to the other tree.
    if (first != s.mapRecord.end() && second != s.mapRecord.end())
        first->second.swap(second->second);
}

void TreeRecords::erase(const CTree* pTree)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapRecord.erase(pTree);
}
