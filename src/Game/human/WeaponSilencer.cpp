/*
 * Fires the silencer's single bullet through the shared bullet-gun steps: AimBullet builds it
 * without spread or jitter, Fire sets what makes it stick and stop, and LaunchBullet sends it off
 * with sound, light and flash.
 */
#include "human/WeaponSilencer.h"

#include "human/Bullet.h"
#include "human/WeaponShot.h"

namespace
{
// No spread: the one-degree arc already makes it exact.
BulletShot MakeShot()
{
    BulletShot shot;
    shot.damage = 250000;
    shot.knockback = 7.0f;
    shot.sound = "SilencerShot";
    shot.muzzleFlash = "MuzzleFlashSaboteur";
    return shot;
}
const BulletShot kShot = MakeShot();
constexpr float kScale = 2.0f;
// It stops in whatever it hits, even what it kills.
constexpr float kPierceLoss = 10.0f;
constexpr float kBulletRadius = 0.1f;

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 200.0f;
    numbers.maxTurnRate = 400.0f;
    numbers.fireArc = 1.0f;
    // A burst of one leaves no gap between shots to time, so the pace rests on burstInterval.
    numbers.shotInterval = 0;
    numbers.burstInterval = 1000;
    numbers.burstSize = 1;
    numbers.damageType = DT_EXPLOSIVE;
    numbers.range = 35.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponSilencer::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    vect2f start;
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    // Set before LaunchBullet puts the bullet into the world. The damage type has to be given here
    // because AimBullet does not pass one to the bullet.
    bullet->SetScale(kScale)
        ->SetPierceLoss(kPierceLoss)
        ->SetImpactEffect("BulletImpact")
        ->SetMaterialImpacts(true)
        ->SetRadius(kBulletRadius)
        ->SetDamageType(GetDamageType())
        ->SetSticky(true);
    LaunchBullet(*this, bullet, start, kShot);
}

CWeaponSilencer::CWeaponSilencer(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}
