// SPDX-License-Identifier: BSD-3-Clause
#include "MemoryCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::size_t g_nLive = 0;
std::size_t g_nPeak = 0;
std::size_t g_nBase = 0;

void* allocate(std::size_t nSize)
{
    void* p = std::malloc(nSize == 0 ? 1 : nSize);
    if (p == nullptr)
        throw std::bad_alloc();
    g_nLive += malloc_usable_size(p);
    if (g_nLive > g_nPeak)
        g_nPeak = g_nLive;
    return p;
}

void release(void* p)
{
    if (p == nullptr)
        return;
    g_nLive -= malloc_usable_size(p);
    std::free(p);
}
} // namespace

void MemoryCounter::reset()
{
    g_nBase = g_nLive;
    g_nPeak = g_nLive;
}

std::size_t MemoryCounter::live()
{
    return g_nLive;
}

std::size_t MemoryCounter::peakSinceReset()
{
    return g_nPeak - g_nBase;
}

// The benchmarks run on one thread; Qt's own allocations use malloc directly
// and are not counted, the tree's containers all go through these.
void* operator new(std::size_t nSize)
{
    return allocate(nSize);
}
void* operator new[](std::size_t nSize)
{
    return allocate(nSize);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
