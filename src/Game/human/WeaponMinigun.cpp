#include "human/WeaponMinigun.h"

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
    shot.damage = 19540;
    shot.knockback = 7.0f;
    shot.sound = "MinigunShot";
    shot.muzzleFlash = "MuzzleFlashRifle";
    return shot;
}
const BulletShot kShot = MakeShot();
// Killing a target costs the bullet most of that target's hit points.
constexpr float kPierceLoss = 0.8f;
constexpr float kScale = 3.0f;
// A little of each hit is dealt again as grenade damage.
constexpr float kGrenadeShare = 0.08f;
constexpr float kBulletRadius = 0.5f;
} // namespace

void CWeaponMinigun::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    vect2f start;
    CBullet* bullet = AimBullet(*this, muzzle, aimPoint, kShot, start);
    bullet->SetPierceLoss(kPierceLoss)
        ->SetScale(kScale)
        ->SetSecondaryDamage(DT_GRENADE, kGrenadeShare)
        ->SetImpactEffect("BulletImpact")
        ->SetMaterialImpacts(true)
        ->SetRadius(kBulletRadius);
    LaunchBullet(*this, bullet, start, kShot);
}

CWeaponMinigun::CWeaponMinigun(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponMinigun::GetProjectileSpeed()
{
    return CRandomGenerator::GetInstance().GetRange(60.0f, 100.0f);
}

float CWeaponMinigun::GetMaxTurnRate()
{
    return 100.0f;
}

float CWeaponMinigun::GetFireArc()
{
    return 45.0f;
}

int CWeaponMinigun::GetShotInterval()
{
    return 162;
}

int CWeaponMinigun::GetBurstInterval()
{
    return GetShotInterval();
}

int CWeaponMinigun::GetBurstSize()
{
    return 5;
}

int CWeaponMinigun::GetDamageType()
{
    return DT_NORMAL;
}

float CWeaponMinigun::GetRange()
{
    return 30.0f;
}
