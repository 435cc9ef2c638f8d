/*
 * Delivers a close-range blow in place of a projectile: Fire passes the aim point and the fixed
 * kStrike figures to StrikeAhead, and kNumbers makes the base weapon wait long between blows.
 */
#include "human/WeaponMelee.h"

#include "human/WeaponShot.h"
#include "world/core/EntityConstants.h"

namespace
{
CloseStrike MakeStrike()
{
    CloseStrike strike;
    // The push reaches further than the blow, so something 5 units from the centre is shoved but
    // not hurt.
    strike.pushRadius = 6.0f;
    strike.blowRadius = 4.0f;
    strike.damage = 6000;
    strike.sound = "MarineMeleeStrike";
    strike.swipeDistance = 1.5f;
    return strike;
}
const CloseStrike kStrike = MakeStrike();

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 1000.0f;
    numbers.maxTurnRate = 1000.0f;
    numbers.fireArc = 90.0f;
    numbers.shotInterval = 5000;
    numbers.burstInterval = 5000;
    numbers.burstSize = 1;
    numbers.damageType = DT_NORMAL;
    numbers.range = 5.1f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

// The target is ignored: the aim point places the blow, which is not tied to one entity.
void CWeaponMelee::Fire(const vect2f& /*muzzle*/, const vect2f& aimPoint, CEntity* /*target*/)
{
    StrikeAhead(*this, aimPoint, kStrike);
}

CWeaponMelee::CWeaponMelee(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}
