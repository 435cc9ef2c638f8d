/*
 * Fires the turret's bullets through the shared AimBullet and LaunchBullet steps, and between the
 * two gives each bullet the distance it must fly before it can hit.
 */
#include "human/WeaponTurret.h"

#include "human/Bullet.h"
#include "human/WeaponShot.h"

namespace
{
BulletShot MakeShot()
{
    BulletShot shot;
    // At the full range of 35 units this allows an error of about 0.6 units to either side (35 ×
    // 0.017).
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

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 80.0f;
    numbers.maxTurnRate = 1500.0f;
    numbers.fireArc = 10.0f;
    numbers.shotInterval = 0;
    numbers.burstInterval = 225;
    numbers.burstSize = 1;
    numbers.damageType = DT_NORMAL;
    numbers.range = 35.0f;
    // Fire reads this back through GetArmingRadius and takes off the muzzle's length: with a
    // muzzle 1 unit out, 0.5 units of flight remain before the bullet is armed.
    numbers.armingRadius = kArmingRadius;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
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

CWeaponTurret::CWeaponTurret(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}
