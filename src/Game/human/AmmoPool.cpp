/*
 * Gives entities one way to the ammunition count, which the world counters hold; the pool stores
 * none itself. Change shows nothing, so callers ask for the wave or floating text themselves.
 */
#include "human/AmmoPool.h"

#include "human/HumanForces.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"
#include "world/hud/WorldHudLink.h"

CAmmoPool::CAmmoPool(IEntityWorld& world, CWorldCounters& counters, CWorldHudLink& hudLink)
    : m_world(world), m_counters(counters), m_hudLink(hudLink)
{
}

int CAmmoPool::GetResources() const
{
    return m_counters.GetResources();
}

int CAmmoPool::GetMaxResources() const
{
    return m_counters.GetMaxResources();
}

void CAmmoPool::Change(int delta)
{
    m_counters.ChangeResources(delta);
}

void CAmmoPool::ShowWaveAt(const vect2f& point, bool withArrow)
{
    m_hudLink.ShowAmmoGainIfVisible(point, withArrow);
}

void CAmmoPool::ShowAmountAt(const vect2f& point, int amount)
{
    // The sign is written apart and the number made positive, so -3 reads "-3 AMMO" and not "--3
    // AMMO"; 0 gives "+0 AMMO".
    const std::string sign = amount < 0 ? "-" : "+";
    m_world.AddFloatingText(point, sign + std::to_string(amount < 0 ? -amount : amount) + " AMMO", 0);
}

CAmmoPool* FindAmmoPool(IEntityWorld* world)
{
    if (!world)
        return nullptr;
    // A cast of null gives null, so a missing service and one of another type end alike.
    auto* forces = dynamic_cast<CHumanForces*>(world->GetServices().Find<IHumanForces>());
    return forces ? &forces->GetAmmoPool() : nullptr;
}
