/*
 * Fires short bursts of light bullets. Fire has AimBullet make a bullet from kShot, adds the
 * rifle's own settings and passes it to LaunchBullet, while kNumbers gives the base weapon its
 * pace and range. GetBurstInterval varies the pause around the table's value.
 */
#include "human/WeaponAutorifle.h"

#include "engine/RandomGenerator.h"
#include "human/Bullet.h"
#include "human/WeaponShot.h"
#include "world/core/Entity.h"

namespace
{
BulletShot MakeShot()
{
    BulletShot shot;
    shot.spread = 0.017f;
    shot.jitter = true;
    shot.damage = 3500;
    shot.knockback = 7.0f;
    shot.sound = "AutorifleShotVolley";
    // One volley sound covers the burst; played with each shot it would overlap itself at 48 ms
    // spacing.
    shot.soundEveryShot = false;
    shot.muzzleFlash = "MuzzleFlashRifle";
    return shot;
}
const BulletShot kShot = MakeShot();
constexpr float kBulletRadius = 0.4f;

// An even pace would give every rifle of a squad the same rhythm.
constexpr int kBurstPauseJitter = 192;

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 60.0f;
    numbers.maxTurnRate = 300.0f;
    numbers.fireArc = 15.0f;
    // Five shots have four gaps of 48 ms between them, so a burst lasts about 192 ms.
    numbers.shotInterval = 48;
    numbers.burstInterval = 512;
    numbers.burstSize = 5;
    numbers.damageType = DT_NORMAL;
    numbers.range = 25.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponAutorifle::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    vect2f start;
    // AimBullet fills in start, and LaunchBullet needs that same point; the bullet's settings
    // belong between the two calls.
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    bullet->SetPierceLoss(0.0f)
        ->SetImpactEffect("BulletImpact")
        ->SetMaterialImpacts(true)
        ->SetRadius(kBulletRadius);
    LaunchBullet(*this, bullet, start, kShot);
}

CWeaponAutorifle::CWeaponAutorifle(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}

// With a table pause of 512 and a jitter of 192, the result lies between 320 and 704 ms.
int CWeaponAutorifle::GetBurstInterval()
{
    return GetNumbers().burstInterval +
           CRandomGenerator::GetInstance().GetRangeInt(-kBurstPauseJitter, kBurstPauseJitter);
}
