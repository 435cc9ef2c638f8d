#include "human/AmmoBelt.h"

#include "audio/AudioEngine.h"
#include "human/AmmoPool.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float kRadius = 0.3f;
constexpr int kDrawLayer = 10;
constexpr float kLyingDamping = 0.95f;
// It closes a tenth of the gap a second's worth at a time, up to a speed,
// but always outruns a collector on the move.
constexpr float kApproachTime = 0.1f;
constexpr float kMaxApproachSpeed = 15.0f;
constexpr float kChaseFactor = 1.5f;
} // namespace

CAmmoBelt::CAmmoBelt(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    SetTeam(TEAM_BLUE);
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetDrawLayer(kDrawLayer);
    SetAnimationByName("AmmoBelt", true);
    m_vel = vect2f();
}

CAmmoBelt::~CAmmoBelt() = default;

void CAmmoBelt::Update(int dt)
{
    CEntity::Update(dt);
    if (m_lifetime.IsZero())
    {
        Kill();
        return;
    }
    CAmmoPool* pool = FindAmmoPool(m_world);
    const bool poolNeedsAmmo = pool && !pool->GetIsFull();
    if (!m_homing)
    {
        m_vel *= kLyingDamping;
        m_lifetime.Add(-dt);
        if (poolNeedsAmmo)
        {
            if (CEntity* collector = FindCollector())
            {
                m_homing = true;
                m_target.Set(collector);
            }
        }
        return;
    }

    // The handle gives null once the collector has left the world: never
    // steer by a gone entity.
    CEntity* target = m_target.GetPtr();
    if (target && poolNeedsAmmo)
    {
        const vect2f d = target->GetPos() - m_pos;
        const float distance = d.Length();
        if (distance < GetRadius())
        {
            Collect();
            return;
        }
        const float speed =
            std::max(std::min(distance / kApproachTime, kMaxApproachSpeed), kChaseFactor * target->GetVel().Length());
        m_vel = d * (speed / distance);
        return;
    }
    m_target.Clear();
    m_homing = false;
}

void CAmmoBelt::Collect()
{
    CAmmoPool* pool = FindAmmoPool(m_world);
    const int amount = std::min(pool->GetMaxResources() - pool->GetResources(), m_amount);
    pool->Change(amount);
    m_world->ChangeStat(ST_AMMO_CHARGED, static_cast<float>(amount));
    // The text shows the belt's full worth, even when the pool took less.
    pool->ShowAmountAt(m_pos, m_amount);
    pool->ShowWaveAt(m_pos, false);
    CAudioEngine::GetInstance().PlaySoundEventAt("BonusAmmoGain", m_pos);
    Kill();
}

CEntity* CAmmoBelt::FindCollector()
{
    std::vector<CEntity*> around;
    m_world->GetSpatialGrid().QueryCircle(m_pos, kCollectRadius, around);
    for (CEntity* entity : around)
    {
        if (entity == this || !entity->GetIsFriendlyWith(this) || !entity->GetNotable() || entity->GetBuilding() ||
            entity->GetIsInvisible() || entity->GetIsDead())
            continue;
        if (!IsDistLess(entity->GetPos(), m_pos, entity->GetRadius() + kCollectRadius))
            continue;
        // A marine that is no longer the player's (its orders were taken
        // away) leaves belts to the squad.
        if (AsMarine(entity) && !entity->GetCommandable())
            continue;
        return entity;
    }
    return nullptr;
}
