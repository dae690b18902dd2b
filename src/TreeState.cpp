// SPDX-License-Identifier: BSD-3-Clause
#include "TreeState.h"

#include "LevelPlan.h"

namespace blockorder {

CTreeState::CTreeState(const CTreeState& other)
    : m_record(other.m_record)
    , m_pPlan(other.m_pPlan)
    , m_nPlanRevision(other.m_nPlanRevision)
    , m_nRefusal(other.m_nRefusal)
    , m_nRefusalRevision(other.m_nRefusalRevision)
    , m_vecFinding(other.m_vecFinding)
{
}

CTreeState::~CTreeState() = default;

const SLevelPlan& CTreeState::plan()
{
    if (m_pPlan && m_nPlanRevision == m_record.revision())
        return *m_pPlan;
    // appendNodes() comes last because it may change the plan, which must be unshared by then.
    // With a plan from revision 5, a base revision of 4 lets it try and 6 forces a new plan.
    if (m_pPlan && m_pPlan.use_count() == 1 && m_record.baseRevision() <= m_nPlanRevision
        && m_pPlan->appendNodes(m_record)) {
        m_nPlanRevision = m_record.revision();
        return *m_pPlan;
    }
    // Dropped first, so that the old plan's memory is free for the new one.
    m_pPlan.reset();
    m_pPlan = std::make_shared<SLevelPlan>(m_record);
    // Set only once the plan exists: if making it throws, the pointer stays null and the next call
    // tries again.
    m_nPlanRevision = m_record.revision();
    return *m_pPlan;
}

} // namespace blockorder
