/*
 * Sets up the basic melee alien and supplies the strike that it and other melee kinds can share;
 * movement and targeting come from CBaseZombie.
 */
#include "alien/Zombie.h"

#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"

namespace
{
constexpr float kSpeed = 2.0f;
constexpr float kReach = 0.75f;
constexpr int kCooldownMs = 700;
} // namespace

CZombie::CZombie(IEntityWorld* world, const vect2f& position) : CBaseZombie(world, position)
{
    SetMaxHitPoints(kHitPoints);
    m_speed = kSpeed;
    m_reach = kReach;
    m_attackTimer = CClampedCounter(kCooldownMs, kCooldownMs);
    m_mass = 1.0f;
    // Drawn per alien, so zombies made together differ in this period.
    SetPoisonPeriod(CRandomGenerator::GetInstance().GetRangeInt(3000, 5000));
    SetIsTargetable(false);
    SetAnimationSet("NormalZombie");
}

void CZombie::Die(int overkill)
{
    PlaySound("AlienDeath");
    CBaseZombie::Die(overkill);
}

bool CZombie::Attack(CEntity* target)
{
    return StrikeInMelee(*this, *target, kClawDamage);
}

bool StrikeInMelee(CBaseZombie& alien, CEntity& target, int damage)
{
    // The direction argument runs from the target back to the alien. Damage's result is ignored,
    // so the strike counts as made even if the target takes nothing.
    target.Damage(damage, DT_NORMAL, alien.GetHandleKey(), alien.GetPos() - target.GetPos());
    CAudioEngine::GetInstance().PlaySoundEventAt("AlienMeleeStrike", alien.GetPos());
    alien.SpawnMeleeSwipe();
    return true;
}
