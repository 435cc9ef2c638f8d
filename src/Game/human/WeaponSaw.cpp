/*
 * Feeds the shared close-combat strike with the saw's own numbers: Fire passes only the aim point
 * on to StrikeAhead, which works out the strike point itself.
 */
#include "human/WeaponSaw.h"

#include "human/WeaponShot.h"
#include "world/core/EntityConstants.h"

namespace
{
CloseStrike MakeStrike()
{
    CloseStrike strike;
    // The push reaches wider than the blow, so whatever stands between 3 and 5 units from the
    // strike point is shoved without being struck.
    strike.pushRadius = 5.0f;
    strike.blowRadius = 3.0f;
    strike.damage = 40000;
    strike.maxStruck = 20;
    strike.sound = "RobotMeleeStrike";
    strike.swipeDistance = 1.0f;
    return strike;
}
const CloseStrike kStrike = MakeStrike();

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 1000.0f;
    numbers.maxTurnRate = 1000.0f;
    numbers.fireArc = 90.0f;
    numbers.shotInterval = 600;
    numbers.burstInterval = 600;
    numbers.burstSize = 5;
    numbers.damageType = DT_NORMAL;
    numbers.range = 0.5f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponSaw::Fire(const vect2f& /*muzzle*/, const vect2f& aimPoint, CEntity* /*target*/)
{
    StrikeAhead(*this, aimPoint, kStrike);
}

CWeaponSaw::CWeaponSaw(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}
