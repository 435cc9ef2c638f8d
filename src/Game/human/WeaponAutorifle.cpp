#include "human/WeaponAutorifle.h"

#include "engine/RandomGenerator.h"
#include "human/Bullet.h"
#include "human/WeaponShot.h"
#include "world/Entity.h"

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
    shot.soundEveryShot = false;
    shot.muzzleFlash = "MuzzleFlashRifle";
    return shot;
}
const BulletShot kShot = MakeShot();
constexpr float kBulletRadius = 0.4f;
} // namespace

void CWeaponAutorifle::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    vect2f start;
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    bullet->SetPierceLoss(0.0f)
        ->SetImpactEffect("BulletImpact")
        ->SetMaterialImpacts(true)
        ->SetRadius(kBulletRadius);
    LaunchBullet(*this, bullet, start, kShot);
}

CWeaponAutorifle::CWeaponAutorifle(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponAutorifle::GetProjectileSpeed()
{
    return 60.0f;
}

float CWeaponAutorifle::GetMaxTurnRate()
{
    return 300.0f;
}

float CWeaponAutorifle::GetFireArc()
{
    return 15.0f;
}

int CWeaponAutorifle::GetShotInterval()
{
    return 48;
}

int CWeaponAutorifle::GetBurstInterval()
{
    return 512 + CRandomGenerator::GetInstance().GetRangeInt(-192, 192);
}

int CWeaponAutorifle::GetBurstSize()
{
    return 5;
}

int CWeaponAutorifle::GetDamageType()
{
    return DT_NORMAL;
}

float CWeaponAutorifle::GetRange()
{
    return 25.0f;
}
