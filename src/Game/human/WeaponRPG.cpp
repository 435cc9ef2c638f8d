#include "human/WeaponRPG.h"

#include "audio/PlaySound.h"
#include "engine/RandomGenerator.h"
#include "human/WeaponShot.h"
#include "world/contracts/LaunchRequest.h"
#include "world/core/Entity.h"

namespace
{
// What cannot be targeted (a wall of bones, a burrowed thing) is shelled
// from a little behind, so that the blast still reaches it.
constexpr float kOvershootUntargetable = 5.0f;

// Reloading takes a while, and not always as long: most pauses lie near
// the middle of this span.
constexpr float kLongerPause = 1000.0f;

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 80.0f;
    numbers.maxTurnRate = 500.0f;
    numbers.fireArc = 2.0f;
    numbers.shotInterval = 0;
    numbers.burstInterval = 3000;
    numbers.burstSize = 1;
    numbers.damageType = DT_EXPLOSIVE;
    numbers.range = 30.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponRPG::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    IEntityWorld* world = GetWorld();
    const vect2f start = GetOwnerPos() + muzzle;
    if (IEffectSpawner* effects = EffectsOf(world))
        effects->Launch(LaunchRequest::SapGrenade(aimPoint, start, GetOwner()));
    PlaySoundAt("GrenadeLauncherShot", GetOwnerPos());
    AddShotLight(world, start);
    SpawnMuzzleFlash("MuzzleFlashRifle");
}

float CWeaponRPG::GetAimOvershoot(CEntity* target)
{
    return target && !target->GetIsTargetable() ? kOvershootUntargetable : 0.0f;
}

CWeaponRPG::CWeaponRPG(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}

int CWeaponRPG::GetBurstInterval()
{
    const float shortest = static_cast<float>(GetNumbers().burstInterval);
    return static_cast<int>(
        CRandomGenerator::GetInstance().GetRangeBell(2, shortest, shortest + kLongerPause));
}
