/*
 * Defines a slow, heavy alien on top of CBaseZombie and scatters packs of it. The constructor
 * swaps in its own numbers, and the base does the stepping and calls back into Attack. Damage
 * scales the amount by its type before CEntity takes it, and Die leaves bones before the base's
 * own death.
 */
#include "alien/BruteZombie.h"

#include "alien/Bulwark.h"
#include "alien/Zombie.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSpeed = 1.0f;
constexpr float kReach = 0.75f;
constexpr int kCooldownMs = 1500;
constexpr float kMass = 2.0f;
constexpr float kBurnSeconds = 1.0f;
// The bones keep clear of any bulwark this near.
constexpr float kBonesClearance = 1.5f;
constexpr int kBurningBonesMs = 300;
constexpr float kBonesStrength = 0.1f;
// One brute per disc of this radius.
constexpr float kPackSpacing = 2.0f;
} // namespace

CBruteZombie::CBruteZombie(IEntityWorld* world, const vect2f& position) : CBaseZombie(world, position)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    SetMaxHitPoints(kHitPoints);
    m_speed = kSpeed;
    m_reach = kReach;
    m_attackTimer = CClampedCounter(kCooldownMs, kCooldownMs);
    m_mass = kMass;
    // Replaces the lifetime the base has already drawn with one twice as long, 240 to 360 seconds.
    const int lifetime = random.GetRangeInt(120, 180) * 2000;
    m_lifeTimer = CClampedCounter(lifetime, lifetime);
    SetPoisonPeriod(random.GetRangeInt(3000, 5000));
    SetBurnDuration(kBurnSeconds);
    m_threatScaleFar = 60.0f;
    m_threatScaleNear = 130.0f;
    SetIsTargetable(false);
    SetAnimationSet("BruteZombie");
}

void CBruteZombie::Die(int overkill)
{
    PlaySound("AlienDeath");
    if (CBulwark* bones = SpawnBulwark(*m_world, m_pos, kBonesClearance))
    {
        // Burning bones last 300 ms instead of 15 to 25 seconds.
        if (GetIsBurning())
        {
            bones->Ignite(1.0f, 0);
            bones->SetDuration(kBurningBonesMs);
        }
        else
        {
            bones->SetDuration(CRandomGenerator::GetInstance().GetRangeInt(15000, 25000));
        }
        bones->SetStrength(kBonesStrength);
    }
    CBaseZombie::Die(overkill);
}

bool CBruteZombie::Damage(int amount, int type, int attackerKey, const vect2f&)
{
    switch (type)
    {
    case DT_POISON:
        // The fraction is dropped: 9 becomes 7.
        amount = static_cast<int>(amount * 0.8f);
        break;
    case DT_GRENADE:
        amount *= 30;
        break;
    case DT_EXPLOSIVE:
    case kBlastDamageType:
        amount *= 2;
        break;
    default:
        break;
    }
    // The caller's vector is ignored and a zero one passed on.
    return CEntity::Damage(amount, type, attackerKey, vect2f());
}

bool CBruteZombie::Attack(CEntity* target)
{
    return StrikeInMelee(*this, *target, kBlowDamage);
}

int CreateBruteZombies(IEntityWorld& world, const vect2f& centre, float radius)
{
    const double area = static_cast<double>(radius) * radius;
    // A radius below 2 has no room for one brute; written as a negation, the test also turns away
    // NaN.
    if (!(area >= kPackSpacing * kPackSpacing))
        return 0;
    // Pi cancels out, so a radius of 6 gives 36 / 4 = 9 brutes. The cap is applied before the
    // cast, so a huge radius cannot overflow the int.
    const int count = static_cast<int>(
        std::min(area / (kPackSpacing * kPackSpacing), static_cast<double>(CBruteZombie::kMaxPack)));
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = 0; i < count; ++i)
    {
        const float angle = random.GetRange(0.0f, 2.0f * PI);
        // The root of an evenly drawn square spreads the brutes evenly over the disc; an evenly
        // drawn distance would crowd them at the centre.
        const float distance = std::sqrt(random.GetRange(0.0f, radius * radius));
        const vect2f at = centre + vect2f(std::cos(angle) * distance, std::sin(angle) * distance);
        CBruteZombie* brute = new CBruteZombie(&world, at);
        brute->SetMoveTarget(at);
        world.AddEntity(brute, false);
    }
    return count;
}
