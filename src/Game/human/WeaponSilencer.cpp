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
} // namespace

void CWeaponSilencer::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    vect2f start;
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    bullet->SetScale(kScale)
        ->SetPierceLoss(kPierceLoss)
        ->SetImpactEffect("BulletImpact")
        ->SetMaterialImpacts(true)
        ->SetRadius(kBulletRadius)
        ->SetDamageType(GetDamageType())
        ->SetSticky(true);
    LaunchBullet(*this, bullet, start, kShot);
}

CWeaponSilencer::CWeaponSilencer(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponSilencer::GetProjectileSpeed()
{
    return 200.0f;
}

float CWeaponSilencer::GetMaxTurnRate()
{
    return 400.0f;
}

float CWeaponSilencer::GetFireArc()
{
    return 1.0f;
}

int CWeaponSilencer::GetShotInterval()
{
    return 0;
}

int CWeaponSilencer::GetBurstInterval()
{
    return 1000;
}

int CWeaponSilencer::GetBurstSize()
{
    return 1;
}

int CWeaponSilencer::GetDamageType()
{
    return DT_EXPLOSIVE;
}

float CWeaponSilencer::GetRange()
{
    return 35.0f;
}
