/*
 * Turns its owner's steps into a periodic warning to nearby entities that are not friendly with
 * it.
 */
#include "effects/ProximityNotifier.h"

#include "engine/RandomGenerator.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <vector>

CProximityNotifier::CProximityNotifier(CEntity* owner, float range)
    : m_owner(owner), m_range(range), m_countdown(CRandomGenerator::GetInstance().GetRangeInt(0, kPeriodMs))
{
}

void CProximityNotifier::Update(int dt)
{
    m_countdown -= dt;
    // A step of no time never pulses, even when one is due.
    if (dt <= 0 || m_countdown > 0)
        return;
    // Held at 0, so a pulse the owner can't give yet stays due.
    m_countdown = 0;
    if (!m_owner || m_owner->GetIsDead() || !m_owner->GetNotable() || !m_owner->GetWorld())
        return;

    // The grid query runs once per pulse, not every step; the wider square only
    // gathers candidates, the centres' distance decides.
    std::vector<CEntity*> candidates;
    m_owner->GetWorld()->GetSpatialGrid().QueryCircle(m_owner->GetPos(), m_range + m_owner->GetRadius(),
                                                      candidates);
    // The query has finished before any entity reacts, so reactions don't run in the middle of it.
    for (CEntity* candidate : candidates)
    {
        if (candidate == m_owner || candidate->GetIsDead() || candidate->GetIsFriendlyWith(m_owner))
            continue;
        if (IsDistLess(m_owner->GetPos(), candidate->GetPos(), m_range))
            candidate->OnThreatNearby(m_owner);
    }
    // Only a pulse that went out starts a new period.
    m_countdown = m_period;
}
