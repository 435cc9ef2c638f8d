#include "alien/Spitter.h"

#include "engine/RandomGenerator.h"
#include "world/contracts/LaunchRequest.h"
#include "world/contracts/HumanForces.h"
#include "world/queries/TargetFilter.h"

#include <algorithm>

namespace
{
constexpr float kSpeed = 4.0f;
constexpr int kRangedCooldownMs = 2000;
constexpr float kMeleeReach = 0.75f;
constexpr int kMeleeCooldownMs = 700;
// Sideways error of the aim, as a share of the distance.
constexpr float kAimError = 0.017f;
constexpr int kSmallSpike = 0;
constexpr float kSpikePoison = 0.05f;
} // namespace

CSpitter::CSpitter(IEntityWorld* world, const vect2f& position) : CBaseZombie(world, position)
{
    SetMaxHitPoints(kHitPoints);
    m_speed = kSpeed;
    SetRanged(true);
    m_mass = 1.0f;
    SetPoisonPeriod(CRandomGenerator::GetInstance().GetRangeInt(3000, 5000));
    m_threatScaleFar = 65.0f;
    m_threatScaleNear = 180.0f;
    SetIsTargetable(false);
    SetAnimationSet("SpitterZombie");
}

void CSpitter::SetRanged(bool ranged)
{
    const int cooldown = ranged ? kRangedCooldownMs : kMeleeCooldownMs;
    m_attackTimer = CClampedCounter(cooldown, cooldown);
    m_reach = ranged ? kRangedReach : kMeleeReach;
    m_ranged = ranged;
}

void CSpitter::Die(int overkill)
{
    PlaySound("AlienDeath");
    CBaseZombie::Die(overkill);
}

void CSpitter::Update(int dt)
{
    if (m_target == 0 && !m_ranged)
        SetRanged(true);
    CBaseZombie::Update(dt);
}

void CSpitter::OnThreatNearby(CEntity* threat)
{
    if (m_target != 0)
        return;
    const float range = std::max(m_reach, m_alertRadius);
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_damageType);
    if (!threat->HasFlag(EF_SHOOTABLE) || !GetIsValidTarget(threat, range, filter, true))
        return;
    SetTarget(threat->GetHandleKey());
    if (IMarine* marine = AsMarine(threat))
        marine->OnDetected(this);
}

bool CSpitter::Attack(CEntity* target)
{
    const vect2f d = target->GetPos() - m_pos;
    const float error = CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f) * kAimError;
    const vect2f aim = target->GetPos() + vect2f(d.y, -d.x) * error;
    if (IEffectSpawner* effects = GetEffects())
        effects->Launch(LaunchRequest::Spike(this, aim, kSpikeDamage, kSmallSpike, kSpikePoison, false));
    PlaySound("SpitterShot");
    return true;
}
