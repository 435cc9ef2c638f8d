#include "human/MarineCloak.h"

#include "human/AmmoPool.h"
#include "human/Human.h"
#include "world/queries/RoleQueries.h"

namespace
{
// A saboteur's cloak costs one ammunition point at this period; the first
// one falls due sooner.
constexpr int kDrainPeriodMs = 35000;
constexpr int kDrainFirstMs = 3000;
} // namespace

void CMarineCloak::Arm(bool saboteur)
{
    m_owner->SetIsInvisible(saboteur && !m_owner->GetIsInfested());
    if (saboteur)
        m_drainTimer = CClampedCounter(kDrainPeriodMs, kDrainFirstMs);
    else
        m_drainTimer = CClampedCounter(0, 0);
}

void CMarineCloak::Update(int dt, bool revealed)
{
    const bool cloaked = m_drainTimer.GetMaximum() > 0;
    m_owner->SetIsInvisible(cloaked && !revealed && !m_owner->GetIsInfested());
    if (!cloaked || !m_owner->GetIsPlayerControlled() || !m_owner->GetIsInvisible())
        return;
    m_drainTimer.Add(-dt);
    if (!m_drainTimer.IsZero() || dt <= 0)
        return;
    // With the pool empty the cloak stays on and the point falls due as
    // soon as there is one to take.
    CAmmoPool* pool = FindAmmoPool(m_owner->GetWorld());
    if (!pool || pool->GetResources() <= 0)
        return;
    pool->ShowAmountAt(m_owner->GetPos(), -1);
    pool->Change(-1);
    m_drainTimer.SetValue(m_drainTimer.GetMaximum());
}
