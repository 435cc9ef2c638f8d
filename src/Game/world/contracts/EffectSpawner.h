#pragma once

class CEntity;
class IEntityWorld;
struct BlastRequest;
struct LaunchRequest;
struct FlashRequest;
struct SpillRequest;
struct LastingRequest;
struct EffectUpdate;

// The effects the world, the units, the aliens, the mission and the level
// scripts ask for, one call per family. Each family's request (its kinds,
// their numbers and the named makers callers use) lives in its own header:
// world/contracts/BlastRequest.h, LaunchRequest.h, FlashRequest.h, SpillRequest.h and
// LastingRequest.h. A new effect of a family adds a kind there and its making
// in the effects' services; this list and the fakes stay as they are.
//
// The effects' services implement it; the world owns it through its services
// (a missing one: no effect is made, and no entity carries sparks). What each
// kind returns, and whether it is already in the world, is said at its maker.
// Main thread.
class IEffectSpawner
{
public:
    virtual ~IEffectSpawner() = default;

    // Area damage and pushes, with the flash, scorch and puff they bring.
    virtual void Blast(const BlastRequest& request) = 0;
    // Something fired or thrown that flies on its own: flames, spikes,
    // grenades, shells and bombs.
    virtual CEntity* Launch(const LaunchRequest& request) = 0;
    // A short-lived flash, animation or ring at a place.
    virtual CEntity* Flash(const FlashRequest& request) = 0;
    // Blood, poison and debris: puffs, jets, splashes, stains and pieces.
    virtual CEntity* Spill(const SpillRequest& request) = 0;
    // An effect that lasts with an entity or a place: after-images, sparks,
    // trails, decals, beams, clouds and markers.
    virtual CEntity* Make(const LastingRequest& request) = 0;
    // A change to a lasting effect made before; anything that is no such
    // effect is left alone.
    virtual void Update(const EffectUpdate& update) = 0;

    // The entity carries a static-sparks effect: it refuses invulnerability.
    virtual bool HasStaticSparks(const CEntity* entity) const = 0;
};

// The level's effects, or null: a world without them (a test's, a level
// still being built) still plays, only unseen.
IEffectSpawner* EffectsOf(IEntityWorld* world);
