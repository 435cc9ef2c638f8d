#pragma once

#include "engine/Vect2f.h"

class CBaseWeapon;
class CBullet;
class CEntity;
class IEffectSpawner;
class IEntityWorld;

// What the weapon kinds share when they fire: the spread of a shot, the
// bullet guns' common shot, and the muzzle's light, sound and flash. Main
// thread (the owner's serial update); the spread draws from the simulation
// generator, so the order of the calls is part of a replay.

// How one bullet gun shoots (the parts its own Fire does not change).
struct BulletShot
{
    // The widest lateral error as a share of the distance (0: none, and no draw).
    float spread = 0.0f;
    // A little sideways wobble of the start point (the hand-held guns).
    bool jitter = false;
    int damage = 0;
    float knockback = 0.0f;
    const char* sound = "";
    // Otherwise the sound plays on the first shot of each burst only.
    bool soundEveryShot = true;
    const char* muzzleFlash = "";
};

// How one close-combat weapon strikes.
struct CloseStrike
{
    // Everything within this of the strike point is shoved away...
    float pushRadius = 0.0f;
    // ... and what stands within this takes the blow.
    float blowRadius = 0.0f;
    int damage = 0;
    // 0: no limit.
    int maxStruck = 0;
    const char* sound = "";
    // The swipe is drawn this far ahead of the owner along the facing.
    float swipeDistance = 0.0f;
};

// The line of fire from the owner to the aim point turned a quarter turn
// clockwise, as long as that distance: the direction in which shots spread.
vect2f LateralOf(const vect2f& ownerPos, const vect2f& aimPoint);
// lateral × U(-1, 1) × share: the error grows with the distance.
vect2f DrawSpread(const vect2f& lateral, float share);

// The common shot, first half: the spread (and jitter) drawn and the bullet
// built from the owner's side, not yet set up or in the world. start: where it
// leaves the gun.
CBullet* AimBullet(CBaseWeapon& weapon, const vect2f& muzzle, const vect2f& aimPoint, const BulletShot& shot,
                   vect2f& start);
// The second half, once the gun has set the bullet up: it joins the world,
// then the sound, the muzzle's light and flash, and the bullet is counted.
void LaunchBullet(CBaseWeapon& weapon, CBullet* bullet, const vect2f& start, const BulletShot& shot);

// A close-combat blow 2 units ahead of the owner towards the aim point: the
// push, the blow (buildings spared), the sound and the swipe.
void StrikeAhead(CBaseWeapon& weapon, const vect2f& aimPoint, const CloseStrike& strike);

// The burst's first shot (and the very first): once-per-burst sounds play now.
bool IsFirstShotOfBurst(const CBaseWeapon& weapon);
// A grey light on the floor, following nothing, gone after the lifetime.
void AddMuzzleLight(IEntityWorld* world, const vect2f& at, float size, int lifetimeMs, float grey);
// The brief light of a gun's shot (the bullet guns, the fusion rifle, the RPG).
void AddShotLight(IEntityWorld* world, const vect2f& at);
// An effect the spawner made joins the world outside the grid; null is nothing.
void AddEffect(IEntityWorld* world, CEntity* effect);
// Shots that were fired count towards the level's statistics.
void CountBulletFired(IEntityWorld* world);
