/*
 * Fires three exploding bullets with each shot and then recharges for an uneven time. Fire builds
 * the bullets itself, drawing a spread and a speed for each, and adds them to the world one by
 * one. Sound, light and muzzle flash follow once for the whole shot. GetBurstInterval draws the
 * recharge that the base weapon waits out.
 */
#include "human/WeaponFusionRifle.h"

#include "audio/PlaySound.h"
#include "engine/RandomGenerator.h"
#include "human/Bullet.h"
#include "human/WeaponShot.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

namespace
{
constexpr int kBulletsPerShot = 3;
constexpr float kSpread = 0.1f;
// Each bullet's speed differs a little, so the three spread along the line too.
constexpr float kSpeedSpread = 20.0f;
// Direct damage of one bullet, apart from its blast: three bullets carry 22500, and their blasts
// another 19500.
constexpr int kDamage = 7500;
constexpr float kScale = 1.5f;
constexpr float kBulletRadius = 0.2f;
constexpr int kBlastDamage = 6500;
constexpr float kBlastRadius = 3.5f;
constexpr float kBlastImpulse = 45.0f;

// The recharge is uneven: most pauses lie near the middle of this span.
constexpr float kLongerPause = 600.0f;

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 150.0f;
    numbers.maxTurnRate = 400.0f;
    numbers.fireArc = 10.0f;
    // No gap is needed inside a burst of one; the three bullets leave together in a single Fire
    // call.
    numbers.shotInterval = 0;
    numbers.burstInterval = 600;
    numbers.burstSize = 1;
    numbers.damageType = DT_NORMAL;
    numbers.range = 28.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponFusionRifle::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    CEntity* owner = GetOwner();
    IEntityWorld* world = GetWorld();
    const vect2f start = GetOwnerPos() + muzzle;
    const vect2f lateral = LateralOf(GetOwnerPos(), aimPoint);
    for (int i = 0; i < kBulletsPerShot; ++i)
    {
        // Drawn inside the loop, as one draw for all three would send them along the same line.
        const vect2f spread = DrawSpread(lateral, kSpread);
        // Around the table's 150 this gives speeds from 130 to 170.
        const float speedChange = CRandomGenerator::GetInstance().GetRange(-kSpeedSpread, kSpeedSpread);
        const float range = GetRange();
        CBullet* bullet =
            new CBullet(world, owner->GetHandleKey(), owner->GetTeam(), start, aimPoint + spread,
                        GetProjectileSpeed() + speedChange, range, 0.0f, kDamage);
        bullet->SetScale(kScale)
            ->SetImpactEffect("FusionImpact")
            ->SetMaterialImpacts(true)
            ->SetRadius(kBulletRadius)
            ->SetExplosion(DT_NORMAL, kBlastDamage, kBlastRadius, kBlastImpulse, true)
            ->SetExplosionSound("FusionExplosion");
        // The bullet is fully set up before it joins the world, so nothing there meets it without
        // its radius or explosion.
        world->AddEntity(bullet, false);
        // Counted inside the loop, so one pull of the trigger adds three bullets to the tally.
        CountBulletFired(world);
    }
    PlaySoundAt("FusiongunShot", GetOwnerPos());
    AddShotLight(world, start);
    SpawnMuzzleFlash("MuzzleFlashFusion");
}

CWeaponFusionRifle::CWeaponFusionRifle(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}

// The draw runs from 600 to 1200 ms and favours values near 900; the cast drops the fraction.
int CWeaponFusionRifle::GetBurstInterval()
{
    const float shortest = static_cast<float>(GetNumbers().burstInterval);
    return static_cast<int>(
        CRandomGenerator::GetInstance().GetRangeBell(2, shortest, shortest + kLongerPause));
}
