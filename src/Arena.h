#ifndef BLOCKORDER_ARENA_H
#define BLOCKORDER_ARENA_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

/**
 * @short One allocation carved into the arrays of a level pass.
 *
 * A check allocates its working arrays anew each time; as one block they cost
 * one allocation, and the allocator keeps reusing it instead of handing pages
 * back to the system and faulting them in again on the next check.
 */
class CArena
{
public:
    /** @short Counts room for @p nCount objects of T; all plans come first. */
    template <typename T>
    void plan(std::size_t nCount)
    {
        m_nWords += words<T>(nCount);
    }

    /** @short Allocates what was planned, uninitialised. */
    void allocate() { m_pWords.reset(new std::uint64_t[m_nWords]); }

    /** @short The next @p nCount objects of T, uninitialised, in planned order. */
    template <typename T>
    T* take(std::size_t nCount)
    {
        static_assert(std::is_trivial<T>::value, "the arena holds plain data only");
        T* p = reinterpret_cast<T*>(m_pWords.get() + m_nUsed);
        m_nUsed += words<T>(nCount);
        return p;
    }

    /** @short As take(), with every byte zero. */
    template <typename T>
    T* takeZeroed(std::size_t nCount)
    {
        T* p = take<T>(nCount);
        std::memset(static_cast<void*>(p), 0, nCount * sizeof(T));
        return p;
    }

private:
    template <typename T>
    static std::size_t words(std::size_t nCount)
    {
        static_assert(alignof(T) <= alignof(std::uint64_t), "over-aligned type");
        return (nCount * sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    }

    std::unique_ptr<std::uint64_t[]> m_pWords;
    std::size_t m_nWords = 0;
    std::size_t m_nUsed = 0;
};

#endif // BLOCKORDER_ARENA_H
