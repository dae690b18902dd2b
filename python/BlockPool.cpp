// SPDX-License-Identifier: BSD-3-Clause
// The chunks of block slots. Each slot starts with its chunk, so a slot
// given back finds its chunk without a search; a chunk keeps the slots
// given back in a list of its own and hands them out again before new ones.
// The chunks with room are linked, newest first; a chunk whose last block
// goes is freed, except one kept for the next block, so that a block made
// and dropped again and again does not map and unmap a chunk each time.
// Blocks are made and dropped with the GIL held; the lock keeps the pool
// whole all the same, whoever calls. Under AddressSanitizer a free slot is
// poisoned, so that a use of a dropped block is still reported.
#include "BlockPool.h"

#include "Block.h"

#include <cstring>
#include <mutex>
#include <new>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#define BLOCKORDER_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define BLOCKORDER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define BLOCKORDER_POISON(p, n) ((void)(p), (void)(n))
#define BLOCKORDER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace blockorder {
namespace python {

namespace {

constexpr std::size_t kSlots = 4096; // about 230 KiB a chunk

struct SChunk;

struct SSlot
{
    SChunk* pChunk;
    alignas(CBlockHandle) unsigned char aBytes[sizeof(CBlockHandle)]; // a block, or the next free slot
};
static_assert(sizeof(CBlockHandle) >= sizeof(SSlot*), "a free slot holds the next one");

struct SChunk
{
    SChunk* pPrev = nullptr; // in the list of chunks with room
    SChunk* pNext = nullptr;
    SSlot* pFree = nullptr; // slots given back, the last first
    std::size_t nUsed = 0; // slots handed out at least once, from the start
    std::size_t nLive = 0; // blocks in it now
    SSlot aSlot[kSlots];

    bool full() const { return pFree == nullptr && nUsed == kSlots; }
};

struct SPool
{
    std::mutex mutex;
    SChunk* pRoom = nullptr; // the chunks with room, newest first
    SChunk* pSpare = nullptr; // an empty chunk kept, in the list
};

SPool& pool()
{
    static auto* const s_pPool = new SPool; // never destroyed: blocks may outlive every static
    return *s_pPool;
}

void link(SPool& pool, SChunk* pChunk)
{
    pChunk->pPrev = nullptr;
    pChunk->pNext = pool.pRoom;
    if (pool.pRoom != nullptr)
        pool.pRoom->pPrev = pChunk;
    pool.pRoom = pChunk;
}

void unlink(SPool& pool, SChunk* pChunk)
{
    (pChunk->pPrev != nullptr ? pChunk->pPrev->pNext : pool.pRoom) = pChunk->pNext;
    if (pChunk->pNext != nullptr)
        pChunk->pNext->pPrev = pChunk->pPrev;
    pChunk->pPrev = pChunk->pNext = nullptr;
}

SSlot* slotOf(void* pBytes)
{
    return reinterpret_cast<SSlot*>(static_cast<unsigned char*>(pBytes) - offsetof(SSlot, aBytes));
}

} // namespace

void* takeBlockSlot(std::size_t nBytes)
{
    // A larger object (none today) is the heap's.
    if (nBytes != sizeof(CBlockHandle))
        return ::operator new(nBytes);
    SPool& p = pool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    SChunk* pChunk = p.pRoom;
    if (pChunk == nullptr) {
        pChunk = new SChunk;
        BLOCKORDER_POISON(pChunk->aSlot, sizeof(pChunk->aSlot));
        link(p, pChunk);
    }
    SSlot* pSlot = pChunk->pFree;
    if (pSlot != nullptr) {
        BLOCKORDER_UNPOISON(pSlot->aBytes, sizeof(pSlot->aBytes));
        std::memcpy(&pChunk->pFree, pSlot->aBytes, sizeof(SSlot*));
    } else {
        Q_ASSERT(pChunk->nUsed < kSlots); // a full chunk is not in the list
        pSlot = &pChunk->aSlot[pChunk->nUsed++];
        BLOCKORDER_UNPOISON(pSlot, sizeof(SSlot));
        pSlot->pChunk = pChunk;
    }
    ++pChunk->nLive;
    if (pChunk == p.pSpare)
        p.pSpare = nullptr;
    if (pChunk->full())
        unlink(p, pChunk);
    return pSlot->aBytes;
}

void giveBlockSlot(void* pBytes, std::size_t nBytes) noexcept
{
    if (pBytes == nullptr)
        return;
    if (nBytes != sizeof(CBlockHandle)) {
        ::operator delete(pBytes);
        return;
    }
    SSlot* pSlot = slotOf(pBytes);
    SPool& p = pool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    SChunk* pChunk = pSlot->pChunk;
    Q_ASSERT(pChunk->nLive > 0);
    const bool bWasFull = pChunk->full();
    std::memcpy(pSlot->aBytes, &pChunk->pFree, sizeof(SSlot*));
    BLOCKORDER_POISON(pSlot->aBytes, sizeof(pSlot->aBytes));
    pChunk->pFree = pSlot;
    --pChunk->nLive;
    if (bWasFull)
        link(p, pChunk);
    if (pChunk->nLive > 0)
        return;
    if (p.pSpare == nullptr) {
        p.pSpare = pChunk;
        return;
    }
    unlink(p, pChunk);
    BLOCKORDER_UNPOISON(pChunk->aSlot, sizeof(pChunk->aSlot));
    delete pChunk;
}

} // namespace python
} // namespace blockorder
