/*
 * Spreads inspiration to friendly marines nearby and keeps each marine's own timers. Inspire picks
 * the marines and calls Boost, and Add when announced, on each one's part; Update then runs the
 * timers down and tells the gun how much time to count. Both gains create their effect entity on
 * demand, hand it to the world and keep just a handle, which is checked before another is made.
 */
#include "human/MarineInspiration.h"

#include "effects/CaptureWave.h"
#include "engine/ColourManager.h"
#include "human/Human.h"
#include "human/InspirationFX.h"
#include "human/SuperInspirationFX.h"
#include "map/VectorMap.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kDecayFactor = 3;
constexpr int kGunPaceWhileInspired = 3;
constexpr int kDiminishingAfterMs = 15000;
constexpr double kHalvingMs = 5000.0;
// An announced inspiration lights the inspirer's own effect this long.
constexpr int kFlareMs = 450;
// The rings of an announced inspiration: an inner one that stops short,
// then one out to the edge of the inspired ground.
constexpr int kInnerWaveMs = 800;
constexpr float kInnerWaveScale = 0.7f;
constexpr int kOuterWaveMs = 1300;

bool IsLiveEntity(const EHandle<>& handle)
{
    const CEntity* entity = handle.GetPtr();
    return entity && !entity->GetIsDead();
}
} // namespace

int CMarineInspiration::Update(int dt)
{
    // Read before the countdown, so the step in which inspiration ends still counts in full: 10 ms
    // left and a dt of 16 return 48.
    const bool inspired = m_inspired > 0;
    if (inspired)
        m_inspiredTime += dt;
    else
        m_inspiredTime = std::max(0, m_inspiredTime - kDecayFactor * dt);
    m_speedBoost.Add(-dt);
    m_inspired = std::max(0, m_inspired - dt);
    return inspired ? kGunPaceWhileInspired * dt : dt;
}

void CMarineInspiration::Add(int ms)
{
    // Inspiration cannot be stacked for ever.
    const int held = std::max(m_inspired, m_inspiredTime);
    // With 20000 ms held the exponent is 1 and a gain of 6000 ms becomes 3000; at 25000 it becomes
    // 1500.
    if (held > kDiminishingAfterMs)
        ms = static_cast<int>(ms * std::min(1.0, std::pow(0.5, (held - kDiminishingAfterMs) / kHalvingMs)));
    m_inspired += ms;
    if (!IsLiveEntity(m_superInspirationFx))
    {
        IEntityWorld* world = m_owner->GetWorld();
        auto* fx = new CSuperInspirationFX(world, m_owner->GetPos());
        fx->SetOwner(m_owner);
        world->AddEntity(fx, false);
        m_superInspirationFx = EHandle<>(fx);
    }
}

void CMarineInspiration::Boost()
{
    if (m_speedBoost.IsZero() && !IsLiveEntity(m_inspirationFx))
    {
        IEntityWorld* world = m_owner->GetWorld();
        auto* fx = new CInspirationFX(world, m_owner->GetPos());
        fx->SetOwner(m_owner);
        world->AddEntity(fx, false);
        m_inspirationFx = EHandle<>(fx);
    }
    // Set rather than added, so several inspirers at once never lengthen the boost beyond its
    // maximum of 500 ms.
    m_speedBoost.SetValue(m_speedBoost.GetMaximum());
}

void CMarineInspiration::Inspire(float range, bool announce)
{
    IEntityWorld* world = m_owner->GetWorld();
    const vect2f at = m_owner->GetPos();
    std::vector<CEntity*> near;
    world->GetSpatialGrid().QueryCircle(at, range, near);
    const CVectorMap& map = world->GetVectorMap();
    for (CEntity* entity : near)
    {
        auto* marine = dynamic_cast<CHuman*>(entity);
        if (!marine || marine->GetIsDead() || !marine->GetNotable() || !marine->GetIsFriendlyWith(m_owner))
            continue;
        // The marine's edge counts, not its centre: a range of 5 reaches one of radius 1 whose
        // centre is 6 away.
        if ((marine->GetPos() - at).Length() > range + marine->GetRadius())
            continue;
        if (marine != m_owner && map.RaycastNoHitPoint(at, marine->GetPos()))
            continue;
        CMarineInspiration& theirs = marine->GetInspiration();
        if (announce)
            theirs.Add(kAnnouncedMs);
        theirs.Boost();
    }
    if (!announce)
        return;
    const char* colour = m_owner->GetIsInfested() ? "Inspiration_Alien" : "Inspiration";
    world->AddEntity(new CCaptureWave(world, at, kInnerWaveMs, kInnerWaveScale * range, colour), false);
    world->AddEntity(new CCaptureWave(world, at, kOuterWaveMs, range, colour), false);
    // Comes after the loop because Add, called there on the owner's own part, is what creates this
    // effect when none is live.
    if (auto* fx = dynamic_cast<CSuperInspirationFX*>(m_superInspirationFx.GetPtr()))
        if (!fx->GetIsDead())
            fx->Flare(kFlareMs, CColourManager::GetInstance().GetColour(colour));
}
