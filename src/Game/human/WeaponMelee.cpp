#include "human/WeaponMelee.h"

#include "human/WeaponShot.h"
#include "world/EntityConstants.h"

namespace
{
CloseStrike MakeStrike()
{
    CloseStrike strike;
    strike.pushRadius = 6.0f;
    strike.blowRadius = 4.0f;
    strike.damage = 6000;
    strike.sound = "MarineMeleeStrike";
    strike.swipeDistance = 1.5f;
    return strike;
}
const CloseStrike kStrike = MakeStrike();
} // namespace

void CWeaponMelee::Fire(const vect2f& /*muzzle*/, const vect2f& aimPoint, CEntity* /*target*/)
{
    StrikeAhead(*this, aimPoint, kStrike);
}

CWeaponMelee::CWeaponMelee(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponMelee::GetProjectileSpeed()
{
    return 1000.0f;
}

float CWeaponMelee::GetMaxTurnRate()
{
    return 1000.0f;
}

float CWeaponMelee::GetFireArc()
{
    return 90.0f;
}

int CWeaponMelee::GetShotInterval()
{
    return 5000;
}

int CWeaponMelee::GetBurstInterval()
{
    return GetShotInterval();
}

int CWeaponMelee::GetBurstSize()
{
    return 1;
}

int CWeaponMelee::GetDamageType()
{
    return DT_NORMAL;
}

float CWeaponMelee::GetRange()
{
    return 5.1f;
}
