/*
 * Holds the firing steps that weapons share, as free functions working on the weapon passed in. A
 * bullet gun calls AimBullet to draw the errors and build the bullet, sets its own properties on
 * it, then hands bullet and start point to LaunchBullet. StrikeAhead is the close-combat
 * counterpart and does its whole blow in one call.
 */
#include "human/WeaponShot.h"

#include "audio/PlaySound.h"
#include "engine/Colour.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/BaseWeapon.h"
#include "human/Bullet.h"
#include "render/LightMap.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldServices.h"

namespace
{
// The start point wobbles at most this far sideways (units).
constexpr float kJitter = 0.05f;
// Every bullet gun lights its muzzle alike.
constexpr float kMuzzleLightSize = 8.0f;
constexpr int kMuzzleLightMs = 100;
constexpr float kMuzzleLightGrey = 0.3f;
// Close-combat blows land this far ahead of the owner's centre.
constexpr float kStrikeReach = 2.0f;
constexpr float kStrikePush = 50.0f;
} // namespace

// An owner at (0, 0) aiming at (10, 0) gives (0, -10). Keeping the length is what lets DrawSpread
// work with a plain share.
vect2f LateralOf(const vect2f& ownerPos, const vect2f& aimPoint)
{
    const vect2f line = aimPoint - ownerPos;
    return vect2f(line.y, -line.x);
}

vect2f DrawSpread(const vect2f& lateral, float share)
{
    // With an aim point 20 units away and a share of 0.05, the error is at most 1 unit to either
    // side.
    return lateral * CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f) * share;
}

CBullet* AimBullet(CBaseWeapon& weapon, const vect2f& muzzle, const vect2f& aimPoint, const BulletShot& shot,
                   vect2f& start)
{
    CEntity* owner = weapon.GetOwner();
    const vect2f ownerPos = owner->GetPos();
    const vect2f lateral = LateralOf(ownerPos, aimPoint);
    vect2f spread;
    if (shot.spread > 0.0f)
        spread = DrawSpread(lateral, shot.spread);
    vect2f jitter;
    if (shot.jitter)
    {
        // Drawn before the length check, so the generator advances by one even when the draw goes
        // unused.
        const float draw = CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f);
        // Aimed at its own centre the gun has no sideways direction.
        if (lateral.LengthSq() > 0.0f)
            jitter = vect2f(lateral).Normalize() * draw * kJitter;
    }
    // Jitter moves only the start and spread only the aim point, so a jittered shot without spread
    // is still given the exact aim point.
    start = ownerPos + jitter + muzzle;
    // The range is asked before the speed: the minigun draws its speed.
    const float range = weapon.GetRange();
    const float speed = weapon.GetProjectileSpeed();
    return new CBullet(owner->GetWorld(), owner->GetHandleKey(), owner->GetTeam(), start, aimPoint + spread,
                       speed, range, shot.knockback, shot.damage);
}

void LaunchBullet(CBaseWeapon& weapon, CBullet* bullet, const vect2f& start, const BulletShot& shot)
{
    IEntityWorld* world = weapon.GetWorld();
    world->AddEntity(bullet, false);
    if (shot.soundEveryShot || IsFirstShotOfBurst(weapon))
        PlaySoundAt(shot.sound, weapon.GetOwnerPos());
    AddShotLight(world, start);
    weapon.SpawnMuzzleFlash(shot.muzzleFlash);
    CountBulletFired(world);
}

void StrikeAhead(CBaseWeapon& weapon, const vect2f& aimPoint, const CloseStrike& strike)
{
    CEntity* owner = weapon.GetOwner();
    IEntityWorld* world = weapon.GetWorld();
    const vect2f ownerPos = owner->GetPos();
    vect2f ahead = aimPoint - ownerPos;
    // Struck at its own centre the blow lands where the owner stands.
    if (ahead.LengthSq() > 0.0f)
        ahead.Normalize();
    // Only the direction counts: aim points 10 units and 0.5 units away on the same line give the
    // same strike point.
    const vect2f point = ownerPos + ahead * kStrikeReach;
    IEffectSpawner* effects = EffectsOf(world);
    if (effects)
    {
        // Push and damage go out as separate blasts on one point, so that each keeps its own
        // radius.
        effects->Blast(BlastRequest::RadialImpulse(owner->GetHandleKey(), owner->GetTeam(), point,
                                                   strike.pushRadius, 0, kStrikePush,
                                                   weapon.GetDamageType()));
        effects->Blast(BlastRequest::RadialDamage(owner->GetHandleKey(), owner->GetTeam(), point,
                                                  strike.blowRadius, strike.damage, 0.0f,
                                                  weapon.GetDamageType(), true, strike.maxStruck));
    }
    // The sound does not need the effect spawner; without one, only the blasts and the swipe are
    // left out.
    PlaySoundAt(strike.sound, ownerPos);
    if (effects)
    {
        const float angle = weapon.GetAngle();
        // The swipe follows the weapon's facing, not the aim direction, so with a wide fire arc it
        // can appear to one side of the strike point.
        const vect2f at = ownerPos + vect2f(strike.swipeDistance, 0.0f).Rotate(angle * DEG2RAD);
        AddEffect(world, effects->Flash(FlashRequest::MeleeSwipe(at, angle, "MarineMeleeSwipe")));
    }
}

bool IsFirstShotOfBurst(const CBaseWeapon& weapon)
{
    // This relies on the count still including the shot being fired: in a burst of 5 it is true at
    // 5 and false from 4 down.
    return weapon.GetShotsLeft() == weapon.GetBurstShots();
}

void AddMuzzleLight(IEntityWorld* world, const vect2f& at, float size, int lifetimeMs, float grey)
{
    world->GetLightMap().AddLight(at, size, 0, lifetimeMs, CColour(grey, grey, grey, 1.0f));
}

void AddShotLight(IEntityWorld* world, const vect2f& at)
{
    AddMuzzleLight(world, at, kMuzzleLightSize, kMuzzleLightMs, kMuzzleLightGrey);
}

void AddEffect(IEntityWorld* world, CEntity* effect)
{
    if (effect)
        world->AddEntity(effect, false);
}

void CountBulletFired(IEntityWorld* world)
{
    world->ChangeStat(ST_BULLETS_FIRED, 1.0f);
}
