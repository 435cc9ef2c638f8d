/*
 * Fires single heavy bullets at a fixed pace, using the shared helpers to aim and launch them.
 * kShot describes the bullet and its effects, kNumbers the pace and aiming limits read by the base
 * weapon.
 */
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

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 80.0f;
    numbers.maxTurnRate = 500.0f;
    numbers.fireArc = 10.0f;
    // With one shot to a burst there is no gap inside it, so the 750 ms burst interval alone sets
    // the pace: 80 shots a minute.
    numbers.shotInterval = 0;
    numbers.burstInterval = 750;
    numbers.burstSize = 1;
    numbers.damageType = DT_NORMAL;
    numbers.range = 35.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponBunkerTurret::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    // Filled in by AimBullet and passed on unchanged, so the launch uses the point the bullet was
    // made for.
    vect2f start;
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    // The bunker's bullets make no impact sound: the firing slit is noisy enough.
    bullet->SetPierceLoss(kPierceLoss);
    LaunchBullet(*this, bullet, start, kShot);
}

CWeaponBunkerTurret::CWeaponBunkerTurret(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}
