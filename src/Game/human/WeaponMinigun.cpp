#include "human/WeaponMinigun.h"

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

// Each bullet's speed is drawn up to this, so the stream spreads along its line.
constexpr float kTopSpeed = 100.0f;

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 60.0f;
    numbers.maxTurnRate = 100.0f;
    numbers.fireArc = 45.0f;
    numbers.shotInterval = 162;
    numbers.burstInterval = 162;
    numbers.burstSize = 5;
    numbers.damageType = DT_NORMAL;
    numbers.range = 30.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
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

CWeaponMinigun::CWeaponMinigun(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}

float CWeaponMinigun::GetProjectileSpeed()
{
    return CRandomGenerator::GetInstance().GetRange(GetNumbers().projectileSpeed, kTopSpeed);
}
