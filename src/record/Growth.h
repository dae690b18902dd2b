// SPDX-License-Identifier: BSD-3-Clause
// The one way arrays that grow with the diagram make room: by doubling, so
// that growing one element at a time stays linear, and ahead of a change,
// so that the change itself cannot fail.
#ifndef BLOCKORDER_GROWTH_H
#define BLOCKORDER_GROWTH_H

#include <algorithm>
#include <cstddef>
#include <vector>

namespace blockorder {

/** @short Room for @p nMore elements beyond the size; may throw, then nothing changed. */
template <typename T> void makeRoom(std::vector<T>& vec, std::size_t nMore = 1)
{
    if (vec.capacity() - vec.size() < nMore)
        vec.reserve(std::max({vec.size() + nMore, 2 * vec.capacity(), std::size_t(16)}));
}

/** @short @p n copies of @p value, in the room kept from before where it suffices. */
template <typename T> void refill(std::vector<T>& vec, std::size_t n, T value)
{
    if (n > vec.size())
        makeRoom(vec, n - vec.size());
    vec.assign(n, value);
}

} // namespace blockorder

#endif // BLOCKORDER_GROWTH_H
