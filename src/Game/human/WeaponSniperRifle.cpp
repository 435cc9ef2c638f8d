#include "human/WeaponSniperRifle.h"

#include "audio/PlaySound.h"
#include "engine/Segment.h"
#include "human/WeaponShot.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <vector>

namespace
{
constexpr int kDamage = 91002;
constexpr float kLightSize = 10.0f;
constexpr int kLightMs = 800;
constexpr float kLightGrey = 0.3f;
// A kill leaves a long after-image; a wound only a flicker.
constexpr int kKillImageMs = 2000;
constexpr int kWoundImageMs = 200;
constexpr int kSparksMs = 1000;

// The first bulwark or egg the line from start to end touches, in the order
// the grid walks the cells from the start; the contact replaces end. Other
// entities and walls do not stop the shot.
CEntity* FindBlocker(IEntityWorld& world, const vect2f& start, vect2f& end)
{
    static std::vector<CEntity*> candidates; // main thread only
    candidates.clear();
    world.GetSpatialGrid().QuerySegment(start, end, candidates);
    const Segment line(start, end);
    for (CEntity* entity : candidates)
    {
        vect2f normal;
        vect2f contact;
        if (entity->HasFlag(EF_GRENADE_CONTACT) &&
            line.CollideCircle(entity->GetPos(), entity->GetRadius(), normal, contact))
        {
            end = contact;
            return entity;
        }
    }
    return nullptr;
}

constexpr WeaponNumbers MakeNumbers()
{
    WeaponNumbers numbers;
    numbers.projectileSpeed = 1000.0f;
    numbers.maxTurnRate = 250.0f;
    numbers.fireArc = 2.0f;
    numbers.shotInterval = 0;
    numbers.burstInterval = 2000;
    numbers.burstSize = 1;
    numbers.damageType = DT_SNIPER;
    numbers.range = 50.0f;
    return numbers;
}
constexpr WeaponNumbers kNumbers = MakeNumbers();
} // namespace

void CWeaponSniperRifle::Fire(const vect2f& muzzle, const vect2f& /*aimPoint*/, CEntity* target)
{
    // The shot goes to the target itself: without one there is nothing to hit.
    if (!target)
        return;
    CEntity* owner = GetOwner();
    IEntityWorld* world = GetWorld();
    const vect2f start = GetOwnerPos() + muzzle;
    vect2f end = target->GetPos();
    CEntity* victim = target;
    if (CEntity* blocker = FindBlocker(*world, start, end))
        victim = blocker;

    IEffectSpawner* effects = EffectsOf(world);
    if (effects)
        AddEffect(world, effects->Make(LastingRequest::EnergyBeam(start, end, EnergyBeamLook())));
    victim->Damage(kDamage, DT_SNIPER, owner->GetHandleKey(), vect2f());
    PlaySoundAt("SniperShot", GetOwnerPos());
    AddMuzzleLight(world, start, kLightSize, kLightMs, kLightGrey);
    AddMuzzleLight(world, victim->GetPos(), kLightSize, kLightMs, kLightGrey);
    SpawnMuzzleFlash("MuzzleFlashSniper");
    if (effects)
        AddEffect(world,
                  effects->Make(LastingRequest::Silhouette(
                      victim, victim->GetIsDead() ? kKillImageMs : kWoundImageMs, "SniperAfterimage")));
    // Invulnerability turns a sniper's hit into nothing; the shot strips it instead.
    if (victim->GetIsInvulnerable() && !victim->GetIsDead())
    {
        if (effects)
            AddEffect(world, effects->Make(LastingRequest::StaticSparks(victim, kSparksMs)));
        victim->RemoveInvulnerability();
    }
}

CWeaponSniperRifle::CWeaponSniperRifle(CEntity* owner) : CBaseWeapon(owner, kNumbers) {}
