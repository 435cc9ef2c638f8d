#include "human/BaseWeapon.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The turn speed grows with the error, 20 degrees per second for each
// degree (the error over 0.05 s), but never below this floor, so that the
// last degrees close quickly.
constexpr float kErrorSeconds = 0.05f;
constexpr float kMinTurnRate = 50.0f;
// The lead is a fixed number of rounds with no test of convergence.
constexpr int kLeadRounds = 5;
} // namespace

CBaseWeapon::CBaseWeapon(CEntity* owner, const WeaponNumbers& numbers)
    : m_owner(owner), m_numbers(&numbers),
      m_angle(static_cast<float>(CRandomGenerator::GetInstance().GetRangeInt(0, 360)))
{
}

CBaseWeapon::~CBaseWeapon() = default;

float CBaseWeapon::GetProjectileSpeed()
{
    return m_numbers->projectileSpeed;
}

int CBaseWeapon::GetBurstInterval()
{
    return m_numbers->burstInterval;
}

int CBaseWeapon::GetBurstSize()
{
    return m_numbers->burstSize;
}

float CBaseWeapon::GetAimOvershoot(CEntity* /*target*/)
{
    return 0.0f;
}

const vect2f& CBaseWeapon::GetOwnerPos() const
{
    return m_owner->GetPos();
}

IEntityWorld* CBaseWeapon::GetWorld() const
{
    return m_owner->GetWorld();
}

void CBaseWeapon::UpdateCooldown(int dt)
{
    m_cooldown -= dt;
    if (dt > 0 && m_cooldown <= 0)
        m_cooldown = 0;
    else if (dt < 0 && m_cooldown >= m_cooldownPeriod)
        m_cooldown = m_cooldownPeriod;
}

void CBaseWeapon::RefillBurst()
{
    m_burstSize = GetBurstSize();
    m_shotsLeft = m_burstSize;
}

bool CBaseWeapon::GetIsInRange(const CEntity* target) const
{
    return IsDistLess(GetOwnerPos(), target->GetPos(), GetRange() + target->GetRadius());
}

vect2f CBaseWeapon::LeadTarget(const CEntity* target)
{
    const vect2f ownerPos = GetOwnerPos();
    const vect2f targetPos = target->GetPos();
    vect2f predicted = targetPos;
    for (int round = 0; round < kLeadRounds; ++round)
    {
        const float speed = GetProjectileSpeed();
        // A shot that never arrives leads nothing: aim at the target itself.
        if (!(speed > 0.0f) || std::isinf(speed))
            return targetPos;
        predicted = targetPos + target->GetVel() * ((predicted - ownerPos).Length() / speed);
    }
    return predicted;
}

bool CBaseWeapon::AimAndFire(int dt, CEntity* target)
{
    const vect2f ownerPos = GetOwnerPos();
    const vect2f predicted = LeadTarget(target);
    const vect2f toTarget = predicted - ownerPos;
    const float distance = toTarget.FLength();

    // A muzzle off the weapon's axis must turn a little past the target for
    // the shot to meet it.
    float lateral = 0.0f;
    if (distance > std::fabs(m_muzzleOffset.y))
        lateral = std::asin(m_muzzleOffset.y / distance);
    const float diff = WrapDegrees(m_angle - (toTarget.GetAngle() - lateral) * RAD2DEG);

    const vect2f rotatedMuzzle = vect2f(m_muzzleOffset).Rotate(m_angle * DEG2RAD);
    const vect2f overshoot = toTarget * (1.0f / distance) * GetAimOvershoot(target);

    bool fired = false;
    if (m_muzzleOffset.FLength() > distance)
    {
        // The target stands inside the muzzle radius: no facing can miss it.
        fired = TryFire(predicted, target);
    }
    else
    {
        const vect2f fromMuzzle = toTarget - rotatedMuzzle;
        const float error = std::fabs(WrapDegrees(fromMuzzle.GetAngle() * RAD2DEG - m_angle));
        if (error < GetFireArc())
        {
            // Straight ahead of the barrel at the target's distance: a shot
            // inside the arc goes where the barrel points.
            const vect2f aimPoint = ownerPos + MakePolar(distance - m_muzzleOffset.x, m_angle * DEG2RAD) +
                                    rotatedMuzzle + overshoot;
            fired = TryFire(aimPoint, target);
        }
    }

    float rate = std::fabs(diff) / kErrorSeconds;
    if (rate < kMinTurnRate)
        rate = kMinTurnRate;
    else
        rate = std::min(rate, GetMaxTurnRate());
    const float step = static_cast<float>(dt) / 1000.0f * rate;
    if (step > std::fabs(diff))
        m_angle -= diff;
    else if (diff >= 0.0f)
        m_angle -= step;
    else
        m_angle += step;

    if (fired)
        m_owner->SetArmed(false);
    return fired;
}

bool CBaseWeapon::TryFire(const vect2f& aimPoint, CEntity* target)
{
    vect2f muzzle = vect2f(m_muzzleOffset).Rotate(m_angle * DEG2RAD);
    // An aim point nearer than the muzzle: the shot starts at the centre.
    if ((aimPoint - GetOwnerPos()).LengthSq() < muzzle.LengthSq())
        muzzle = vect2f();
    if (!GetIsReady())
        return false;

    Fire(muzzle, aimPoint, target);

    // Counters start at zero, so the very first shot counts as a burst's last.
    --m_shotsLeft;
    if (m_shotsLeft > 0)
    {
        m_cooldown = m_cooldownPeriod = GetShotInterval();
    }
    else
    {
        m_shotsLeft = 0;
        m_cooldown = m_cooldownPeriod = GetBurstInterval();
        RefillBurst();
    }
    return true;
}

void CBaseWeapon::SpawnMuzzleFlash(const char* animation)
{
    IEntityWorld* world = GetWorld();
    IEffectSpawner* effects = world ? world->GetServices().Find<IEffectSpawner>() : nullptr;
    if (!effects)
        return;
    const vect2f position = GetOwnerPos() + vect2f(m_muzzleOffset).Rotate(m_angle * DEG2RAD);
    if (CEntity* flash = effects->Flash(FlashRequest::MuzzleFlash(position, m_angle, animation)))
        world->AddEntity(flash, false);
}
