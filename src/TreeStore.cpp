// SPDX-License-Identifier: BSD-3-Clause
#include "TreeStore.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace blockorder {

namespace {

struct SStore
{
    std::mutex mutex;
    // unique_ptr: a record stays where it is while the table rehashes.
    std::unordered_map<const CTree*, std::unique_ptr<CTreeRecord>> mapRecord;
};

SStore& store()
{
    // A local static is initialised once even when threads race here, so all get the same store.
    static SStore* const s_pStore = new SStore;
    return *s_pStore;
}

} // namespace

CTreeRecord& TreeStore::of(const CTree* pTree)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return *s.mapRecord.at(pTree);
}

void TreeStore::put(const CTree* pTree, CTreeRecord record)
{
    auto pNew = std::make_unique<CTreeRecord>(std::move(record));
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapRecord[pTree] = std::move(pNew);
}

void TreeStore::swap(const CTree* pFirst, const CTree* pSecond)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapRecord.at(pFirst).swap(s.mapRecord.at(pSecond));
}

void TreeStore::erase(const CTree* pTree)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapRecord.erase(pTree);
}

} // namespace blockorder
