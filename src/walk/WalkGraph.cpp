// SPDX-License-Identifier: BSD-3-Clause
// The walk graph as the pass and the loop report read it; CWalkGraphBuilder
// makes it.
#include "walk/WalkGraph.h"

namespace blockorder {

bool CWalkGraph::summarisesAny(const std::vector<char>& vecGroups) const
{
    for (const SState& state : m_vecState)
        if (state.bSummary && vecGroups[std::size_t(m_vecGroup[std::size_t(state.nNode)])])
            return true;
    return false;
}

} // namespace blockorder
