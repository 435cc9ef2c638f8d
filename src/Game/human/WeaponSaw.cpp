#include "human/WeaponSaw.h"

#include "human/WeaponShot.h"
#include "world/EntityConstants.h"

namespace
{
CloseStrike MakeStrike()
{
    CloseStrike strike;
    strike.pushRadius = 5.0f;
    strike.blowRadius = 3.0f;
    strike.damage = 40000;
    strike.maxStruck = 20;
    strike.sound = "RobotMeleeStrike";
    strike.swipeDistance = 1.0f;
    return strike;
}
const CloseStrike kStrike = MakeStrike();
} // namespace

void CWeaponSaw::Fire(const vect2f& /*muzzle*/, const vect2f& aimPoint, CEntity* /*target*/)
{
    StrikeAhead(*this, aimPoint, kStrike);
}

CWeaponSaw::CWeaponSaw(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponSaw::GetProjectileSpeed()
{
    return 1000.0f;
}

float CWeaponSaw::GetMaxTurnRate()
{
    return 1000.0f;
}

float CWeaponSaw::GetFireArc()
{
    return 90.0f;
}

int CWeaponSaw::GetShotInterval()
{
    return 600;
}

int CWeaponSaw::GetBurstInterval()
{
    return GetShotInterval();
}

int CWeaponSaw::GetBurstSize()
{
    return 5;
}

int CWeaponSaw::GetDamageType()
{
    return DT_NORMAL;
}

float CWeaponSaw::GetRange()
{
    return 0.5f;
}
