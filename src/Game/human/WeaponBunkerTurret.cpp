#include "human/WeaponBunkerTurret.h"

#include "human/Bullet.h"
#include "human/WeaponShot.h"

namespace
{
BulletShot MakeShot()
{
    BulletShot shot;
    shot.spread = 0.017f;
    shot.damage = 15000;
    shot.knockback = 7.0f;
    shot.sound = "BunkerTurretShot";
    shot.muzzleFlash = "MuzzleFlashTurret";
    return shot;
}
const BulletShot kShot = MakeShot();
constexpr float kPierceLoss = 0.75f;
} // namespace

void CWeaponBunkerTurret::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    vect2f start;
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    // The bunker's bullets make no impact sound: the firing slit is noisy enough.
    bullet->SetPierceLoss(kPierceLoss);
    LaunchBullet(*this, bullet, start, kShot);
}

CWeaponBunkerTurret::CWeaponBunkerTurret(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponBunkerTurret::GetProjectileSpeed()
{
    return 80.0f;
}

float CWeaponBunkerTurret::GetMaxTurnRate()
{
    return 500.0f;
}

float CWeaponBunkerTurret::GetFireArc()
{
    return 10.0f;
}

int CWeaponBunkerTurret::GetShotInterval()
{
    return 0;
}

int CWeaponBunkerTurret::GetBurstInterval()
{
    return 750;
}

int CWeaponBunkerTurret::GetBurstSize()
{
    return 1;
}

int CWeaponBunkerTurret::GetDamageType()
{
    return DT_NORMAL;
}

float CWeaponBunkerTurret::GetRange()
{
    return 35.0f;
}
