/*
 * Throws a stream of burning puffs instead of bullets. Each call to Fire draws a sideways spread
 * and a speed, then asks the effect spawner for one flame. The first puff of a volley also brings
 * the sound and the light, and GetBurstSize varies how many puffs follow.
 */
#include "human/WeaponFlamethrower.h"

#include "audio/PlaySound.h"
#include "engine/RandomGenerator.h"
#include "human/WeaponShot.h"
#include "world/contracts/LaunchRequest.h"
#include "world/core/Entity.h"

namespace
{
constexpr float kSpread = 0.2f;
// Puffs leave the nozzle up to this much slower than the top speed.
constexpr float kSpeedLoss = 5.0f;
constexpr float kPush = 20.0f;
// Flames pass through everything they burn.
constexpr int kPierce = 200000;
constexpr float kVolleyLightSize = 6.0f;
constexpr int kVolleyLightMs = 1500;
constexpr float kVolleyLightGrey = 0.2f;

// Volleys differ in length, so the flames of a squad do not stop together.
constexpr int kExtraPuffs = 20;

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 30.0f;
    numbers.maxTurnRate = 350.0f;
    numbers.fireArc = 100.0f;
    // The pause between volleys equals the gap between puffs, so one volley runs into the next
    // without a visible break.
    numbers.shotInterval = 16;
    numbers.burstInterval = 16;
    numbers.burstSize = 20;
    numbers.damageType = DT_BURN;
    numbers.range = 15.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponFlamethrower::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    CEntity* owner = GetOwner();
    IEntityWorld* world = GetWorld();
    const vect2f start = GetOwnerPos() + muzzle;
    // The spread shifts the aim point sideways to the line of fire, so puffs leave the same nozzle
    // and fan out.
    const vect2f spread = DrawSpread(LateralOf(GetOwnerPos(), aimPoint), kSpread);
    const float topSpeed = GetProjectileSpeed();
    // With a top speed of 30 the draw lies between 25 and 30, which keeps successive puffs from
    // moving in step.
    const float speed = CRandomGenerator::GetInstance().GetRange(topSpeed - kSpeedLoss, topSpeed);
    // Without an effect spawner no flame is launched, yet the volley's sound and light below still
    // come.
    if (IEffectSpawner* effects = EffectsOf(world))
        AddEffect(world, effects->Launch(LaunchRequest::Flame(owner->GetHandleKey(), owner->GetTeam(), start,
                                                              aimPoint + spread, speed, kPush, kPierce)));
    // Once a volley is enough: at one puff every 16 ms, a sound and a light for each would pile
    // up.
    if (IsFirstShotOfBurst(*this))
    {
        PlaySoundAt("FlamethrowerVolleyShot", GetOwnerPos());
        AddMuzzleLight(world, start, kVolleyLightSize, kVolleyLightMs, kVolleyLightGrey);
    }
}

CWeaponFlamethrower::CWeaponFlamethrower(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}

// At 16 ms a puff, 20 puffs last about 320 ms and 40 about 640 ms.
int CWeaponFlamethrower::GetBurstSize()
{
    const int shortest = GetNumbers().burstSize;
    return CRandomGenerator::GetInstance().GetRangeInt(shortest, shortest + kExtraPuffs);
}
