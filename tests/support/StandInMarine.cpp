/*
 * Runs a stationary gun on a countdown: each Update advances the threat pulse, then fires at the
 * best target once the timer has run out.
 */
#include "support/StandInMarine.h"

#include "map/VectorMap.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/queries/TargetFilter.h"

CStandInMarine::CStandInMarine(IEntityWorld* world, const vect2f& pos, Gun gun, int hitPoints)
    : CEntity(world), m_pulse(this), m_gun(gun)
{
    m_pos = pos;
    m_radius = kRadius;
    SetMaxHitPoints(hitPoints);
    SetTeam(TEAM_BLUE);
    SetNotable(true);
    SetFlag(true, EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_PUSH_OTHER_TEAM | EF_WALL_COLLIDE);
    m_mass = 1.0f;
}

void CStandInMarine::Update(int dt)
{
    CEntity::Update(dt);
    m_pulse.Update(dt);
    m_gunTimer -= dt;
    if (m_gun == kHoldFire || m_gunTimer > 0)
        return;
    // Restarts even when no target is found, so the search also runs at most once per interval.
    // Time past zero is dropped: steps of 16 ms fire every tenth update.
    m_gunTimer = kShotMs;
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, DT_NORMAL);
    if (CEntity* target = FindBestTarget(kGunRange, filter, false, true))
    {
        target->Damage(kShotDamage, DT_NORMAL, GetHandleKey(), target->GetPos() - m_pos);
        ++m_shots;
    }
}
