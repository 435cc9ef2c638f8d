#include "human/WeaponTurret.h"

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
    shot.sound = "TurretShot";
    shot.muzzleFlash = "MuzzleFlashTurret";
    return shot;
}
const BulletShot kShot = MakeShot();
constexpr float kPierceLoss = 0.75f;
constexpr float kScale = 2.7f;
// The turret's base: its own bullets must clear it before they hit anything.
constexpr float kArmingRadius = 1.5f;
} // namespace

void CWeaponTurret::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    vect2f start;
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    // Measured from the muzzle, which already stands part of the way out.
    bullet->SetPierceLoss(kPierceLoss)
        ->SetArmingDistance(GetArmingRadius() - muzzle.Length())
        ->SetImpactEffect("BulletImpact")
        ->SetMaterialImpacts(true)
        ->SetScale(kScale);
    LaunchBullet(*this, bullet, start, kShot);
}

float CWeaponTurret::GetArmingRadius()
{
    return kArmingRadius;
}

CWeaponTurret::CWeaponTurret(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponTurret::GetProjectileSpeed()
{
    return 80.0f;
}

float CWeaponTurret::GetMaxTurnRate()
{
    return 1500.0f;
}

float CWeaponTurret::GetFireArc()
{
    return 10.0f;
}

int CWeaponTurret::GetShotInterval()
{
    return 0;
}

int CWeaponTurret::GetBurstInterval()
{
    return 225;
}

int CWeaponTurret::GetBurstSize()
{
    return 1;
}

int CWeaponTurret::GetDamageType()
{
    return DT_NORMAL;
}

float CWeaponTurret::GetRange()
{
    return 35.0f;
}
