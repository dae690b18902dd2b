// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_GROUPBYKEY_H
#define BLOCKORDER_GROUPBYKEY_H

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace blockorder {

/**
 * @short Groups values by key, as a compressed index: key k's values end up
 * in vecValue[vecStart[k] .. vecStart[k + 1]), each key's in the order given.
 *
 * each(f) must call f(key, value) for every pair, in the same order both
 * times it is run; keys lie in [0, nKeys).
 */
template <typename FEach>
void groupByKey(std::size_t nKeys, FEach each, std::vector<int>& vecStart, std::vector<int>& vecValue)
{
    // Counted one place ahead, so that the fill moves each start up to where
    // the next key's values begin, and no copy of the starts is needed.
    vecStart.assign(nKeys + 2, 0);
    each([&](int nKey, int) {
        Q_ASSERT(nKey >= 0 && std::size_t(nKey) < nKeys);
        ++vecStart[std::size_t(nKey) + 2];
    });
    for (std::size_t k = 2; k < nKeys + 2; ++k)
        vecStart[k] += vecStart[k - 1];
    vecValue.resize(std::size_t(vecStart[nKeys + 1]));
    int* pFill = vecStart.data() + 1;
    each([&](int nKey, int nValue) { vecValue[std::size_t(pFill[nKey]++)] = nValue; });
    vecStart.pop_back();
}

} // namespace blockorder

#endif // BLOCKORDER_GROUPBYKEY_H
