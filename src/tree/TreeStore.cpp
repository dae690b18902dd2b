// SPDX-License-Identifier: BSD-3-Clause
#include "tree/TreeStore.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace blockorder {

namespace {

struct SStore
{
    std::mutex mutex;
    // unique_ptr: a state stays where it is while the table rehashes.
    std::unordered_map<const CTree*, std::unique_ptr<CTreeState>> mapState;
};

SStore& store()
{
    static SStore* const s_pStore = new SStore;
    return *s_pStore;
}

} // namespace

CTreeState& TreeStore::of(const CTree* pTree)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return *s.mapState.at(pTree);
}

void TreeStore::put(const CTree* pTree, const CTreeState& state)
{
    auto pNew = std::make_unique<CTreeState>(state);
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapState[pTree] = std::move(pNew);
}

void TreeStore::swap(const CTree* pFirst, const CTree* pSecond)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapState.at(pFirst).swap(s.mapState.at(pSecond));
}

void TreeStore::erase(const CTree* pTree)
{
    SStore& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mapState.erase(pTree);
}

} // namespace blockorder
