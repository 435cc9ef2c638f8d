#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"

#include <string>
#include <vector>

class CEntity;
class IEntityWorld;

// A one-shot animation effect as its caller sets it up: the animation, its
// tint (a colour name) and angle in degrees, and what the effect's setters
// take. The names must outlive the call (string literals).
struct AnimationEffectLook
{
    vect2f position;
    float angle = 0.0f;
    const char* animation = "";
    const char* colour = "";
    float scale = 1.0f;
    // The playing speed: 1 is as drawn.
    float timeGrading = 1.0f;
    // Degrees per second.
    float angularVelocity = 0.0f;
    // Units per second.
    vect2f velocity;
    // Below 0: the effect's own layer.
    int drawLayer = -1;
};

// How a beam between two points is drawn: its width in units and its tint
// (the alpha is where the fade starts).
struct EnergyBeamLook
{
    float width = 3.0f;
    CColour colour{1.0f, 0.3f, 0.3f, 0.5f};
};

// The visual effects the world itself asks for, made by the effects'
// spawning functions and classes (capture waves, path lights, after-images)
// and the one question an entity asks of them (static sparks). The effects'
// spawner implements it; the world owns it through its services (a missing
// one: no effect is made, and no entity carries sparks). Main thread.
class IEffectSpawner
{
public:
    virtual ~IEffectSpawner() = default;
    // A ring that spreads from the position to the radius over the duration
    // and fades, added to the world.
    virtual void SpawnCaptureWave(const vect2f& position, float radius, int durationMs) = 0;
    // Marker lights that run along a path on the floor, each light the named
    // sprite in the named colour, laid on the path itself. The points run
    // from the path's goal back to its start, as the map's path search
    // stores them. Returns a new entity, not yet in the world, or null (and
    // one log line) for a path of fewer than two points.
    virtual CEntity* CreatePathLights(const std::vector<vect2f>& points, const std::string& sprite,
                                      const std::string& colourName) = 0;
    // A 1000 ms after-image of a marine called back from the squad; a new
    // entity not yet in the world, or null.
    virtual CEntity* CreateAfterImage(CEntity* marine) = 0;
    // The entity carries a static-sparks effect: it refuses invulnerability.
    virtual bool HasStaticSparks(const CEntity* entity) const = 0;
    // An invisible stand for an edge pointer of that kind (PointerTypes.h)
    // where something was lost (a fallen marine), living as long as the
    // pointer; a new entity not yet in the world, or null.
    virtual CEntity* CreateWarningMarker(const vect2f& /*position*/, int /*pointerKind*/) { return nullptr; }

    // --- what weapons and projectiles ask for (a missing spawner, or one
    // that does not make them yet: nothing happens) ---------------------------------
    // The shared explosion: damages and pushes what stands within the radius
    // (sparing the team), then the flash, scorch and puff its type bits
    // choose. It is the only way weapons deal area damage.
    virtual void SpawnExplosion(int /*attackerKey*/, int /*sparedTeam*/, const vect2f& /*centre*/,
                                float /*radius*/, int /*damage*/, float /*impulse*/, int /*damageTypes*/)
    {
    }
    // A one-shot flash in front of a muzzle, angle in degrees; a new entity
    // not yet in the world, or null.
    virtual CEntity* CreateMuzzleFlash(const vect2f& /*position*/, float /*angle*/,
                                       const std::string& /*animation*/)
    {
        return nullptr;
    }
    // A tinted after-image of the entity that fades over the duration
    // (colourName from the colour table); a new entity not yet in the world,
    // or null.
    virtual CEntity* CreateSilhouette(CEntity* /*of*/, int /*durationMs*/, const std::string& /*colourName*/)
    {
        return nullptr;
    }
    // Close-combat blows: every shootable, live entity outside the spared
    // team whose circle reaches into the radius takes the full damage and the
    // push (falling to a third at the edge); buildings are left alone when
    // asked, and the walk stops after maxTargets accepted hits (0: no limit).
    virtual void ApplyRadialDamage(int /*attackerKey*/, int /*sparedTeam*/, const vect2f& /*centre*/,
                                   float /*radius*/, int /*damage*/, float /*impulse*/, int /*damageType*/,
                                   bool /*spareBuildings*/, int /*maxTargets*/)
    {
    }
    // The same selection with an explosion's fall-off: full damage at the
    // centre, half at the edge (damage 0 only pushes).
    virtual void ApplyRadialImpulse(int /*attackerKey*/, int /*sparedTeam*/, const vect2f& /*centre*/,
                                    float /*radius*/, int /*damage*/, float /*impulse*/, int /*damageType*/)
    {
    }
    // A flamethrower's puff from start towards target: it burns, damages and
    // pushes what it touches for half a second of flight; a new entity not
    // yet in the world, or null.
    virtual CEntity* CreateFlame(int /*attackerKey*/, int /*team*/, const vect2f& /*start*/,
                                 const vect2f& /*target*/, float /*speed*/, float /*push*/, int /*pierce*/)
    {
        return nullptr;
    }
    // A beam drawn from start to end that fades over two seconds; a new
    // entity not yet in the world, or null.
    virtual CEntity* CreateEnergyBeam(const vect2f& /*start*/, const vect2f& /*end*/,
                                      const EnergyBeamLook& /*look*/)
    {
        return nullptr;
    }
    // Moves a beam CreateEnergyBeam made onto new ends with a new width and
    // brings it back to full strength, for a beam that keeps following its
    // ends (a tow beam); anything that is no such beam is left alone.
    virtual void RefreshEnergyBeam(CEntity* /*beam*/, const vect2f& /*start*/, const vect2f& /*end*/,
                                   float /*width*/)
    {
    }
    // Sparks stuck to the entity for the lifetime (so that it refuses
    // invulnerability meanwhile); a new entity not yet in the world, or null
    // (also when the entity carries sparks already).
    virtual CEntity* CreateStaticSparks(CEntity* /*on*/, int /*lifetimeMs*/) { return nullptr; }
    // The 30-second limit of a unit a teleport beacon brought in: a pulsing
    // disc under it, then the unit vanishes. A new entity not yet in the
    // world, or null.
    virtual CEntity* CreateTeleWeakness(CEntity* /*target*/) { return nullptr; }
    // The sparkling trail behind a heal bot, following it (colourName from
    // the colour table); a new entity not yet in the world, or null.
    virtual CEntity* CreateMedicTrail(CEntity* /*bot*/, const std::string& /*colourName*/) { return nullptr; }

    // The flash of a bullet glancing off a shield or a hardened target,
    // angle in degrees; a new entity not yet in the world, or null.
    virtual CEntity* CreateRicochet(const vect2f& /*position*/, float /*angle*/,
                                    const std::string& /*animation*/)
    {
        return nullptr;
    }
    // A burst of fire: a scorch, a flash, and every shootable entity in the
    // radius but the spared team's that fire can hurt set burning and pushed.
    virtual void SpawnFireExplosion(int /*attackerKey*/, int /*sparedTeam*/, const vect2f& /*centre*/,
                                    float /*radius*/, float /*burnFactor*/, float /*impulse*/)
    {
    }

    // A marine's grenade of the kind (0 frag, 1 concussion) thrown by the
    // thrower from start at the target, with its trail, added to the world
    // and, when registered, listed in the world's grenade list (ER_GRENADE).
    // The grenade, or null.
    virtual CEntity* SpawnMarineGrenade(const vect2f& /*target*/, const vect2f& /*start*/, int /*kind*/,
                                        CEntity* /*thrower*/, bool /*registered*/)
    {
        return nullptr;
    }
    // The launcher shell of the RPG, the chopper and the siege gun, with its
    // plasma trail, added to the world (never in the grenade list). The
    // grenade, or null.
    virtual CEntity* SpawnSapGrenade(const vect2f& /*target*/, const vect2f& /*start*/, CEntity* /*thrower*/)
    {
        return nullptr;
    }

    // --- what buildings, the mission and level scripts ask for (a missing
    // spawner: nothing is made) ------------------------------------------------------------
    // A tentacle from the capture point to a building the aliens cut off; it
    // destroys the building, if still unfinished, once the point is lost or
    // gone, and ends with the building. A new entity not yet in the world,
    // or null.
    virtual CEntity* CreateFeedingTentacle(CEntity* /*capturePoint*/, CEntity* /*building*/)
    {
        return nullptr;
    }
    // The patch of the animation under the owner: it fades in over two
    // seconds and out once the owner is gone. showFully skips the fade-in;
    // detached keeps it after the owner until FadeOutGroundDecal. A new entity
    // not yet in the world, or null.
    virtual CEntity* CreateGroundDecal(const std::string& /*animation*/, CEntity* /*owner*/,
                                       bool /*showFully*/, bool /*detached*/)
    {
        return nullptr;
    }
    // Starts the fade-out of a decal CreateGroundDecal made; anything else is
    // left alone.
    virtual void FadeOutGroundDecal(CEntity* /*decal*/) {}
    // A marker with a HUD edge pointer of the notice kind that follows the
    // centre of its members and goes with the last of them; a new entity not
    // yet in the world, or null.
    virtual CEntity* CreateGroupWarningMarker(const vect2f& /*position*/, int /*noticeKind*/)
    {
        return nullptr;
    }
    // Adds a member to a marker CreateGroupWarningMarker made.
    virtual void AddGroupWarningMember(CEntity* /*marker*/, CEntity* /*member*/) {}
    // A notice ring (a tremor) in the named colour that spreads to the radius
    // and fades over the duration, added to the world.
    virtual void SpawnInfoWave(const vect2f& /*position*/, int /*durationMs*/, float /*radius*/,
                               const std::string& /*colourName*/)
    {
    }
    // A poison cloud of the radius that poisons everyone in it (it has no
    // side) for the life; a new entity not yet in the world, or null.
    virtual CEntity* CreateGasCloud(const vect2f& /*position*/, float /*radius*/, int /*lifeMs*/)
    {
        return nullptr;
    }

    // --- what the aliens ask for (a missing spawner, or one that does not
    // make them yet: nothing happens) -------------------------------------------------
    // A burst of debris pieces thrown outward from the position ("AlienDebris",
    // "BulwarkDebris"), added to the world; burning debris glows.
    virtual void SpawnDebris(const char* /*debrisSet*/, const vect2f& /*position*/, float /*size*/,
                             bool /*burning*/)
    {
    }
    // A one-shot animation (a blood or dust puff), added to the world with
    // everything the caller chose for it already drawn.
    virtual void SpawnAnimationEffect(const AnimationEffectLook& /*look*/) {}
    // A blood stain on the floor's decal layer.
    virtual void SpawnBloodDecal(const vect2f& /*position*/, float /*size*/, bool /*alienBlood*/) {}
    // The death of a large alien structure (hive, hive boss, necronode):
    // globs of blood thrown out, a splash, a ring of puffs and stains.
    virtual void SpawnBloodBurst(const vect2f& /*position*/) {}
    // A blood jet from a wound near the position, ending early when the
    // owner (a handle key, 0 for none) leaves the level.
    virtual void SpawnBloodJet(const vect2f& /*position*/, float /*size*/, int /*ownerKey*/) {}
    // A blood jet of a bleeding structure's wound: position, direction (its
    // length unused), speed and life as the caller drew them; green with
    // bioweapon. Already in the world; null when none can be made. The
    // caller keeps only a handle to it: the jet ends on its own.
    virtual CEntity* CreateBloodJet(const vect2f& /*position*/, const vect2f& /*direction*/, float /*speed*/,
                                    int /*lifeMs*/, int /*ownerKey*/, bool /*bioweapon*/)
    {
        return nullptr;
    }
    // The poison glob a hive spits: it flies from `from` to `to` and bursts
    // there (or at a wall), poisoning all but the aliens within 5 units.
    // Already in the world; null when none can be made.
    virtual CEntity* LaunchPoisonBomb(const vect2f& /*from*/, const vect2f& /*to*/) { return nullptr; }
    // The flash where a spawner puts a new unit or structure; no damage.
    virtual void SpawnPhysicalExplosion(const vect2f& /*position*/, float /*scale*/) {}
    // The swipe arc of a melee strike, angle in degrees; a new entity not yet
    // in the world, or null.
    virtual CEntity* CreateMeleeSwipe(const vect2f& /*position*/, float /*angle*/, const char* /*animation*/)
    {
        return nullptr;
    }
    // An alien spike shot from the shooter towards the target point: a bullet
    // of the size class (0 small, 1 medium, 2 large) that deals the damage,
    // the poison share of it as poison; spread throws it from a side offset.
    // Added to the world.
    virtual void FireSpike(CEntity* /*shooter*/, const vect2f& /*target*/, int /*damage*/, int /*sizeClass*/,
                           float /*poison*/, bool /*spread*/)
    {
    }
    // A burst of poison globs thrown outward; a new entity not yet in the
    // world, or null.
    virtual CEntity* CreatePoisonSplat(const vect2f& /*position*/, float /*size*/) { return nullptr; }
    // A poison stain on the floor's decal layer.
    virtual void SpawnPoisonDecal(const vect2f& /*position*/, float /*size*/) {}
    // A puff of blood where a hit landed (alien green or human red), with a
    // stain on the floor with the probability leaveDecal (0 never, 1 always).
    virtual void SpawnBloodPuff(const vect2f& /*position*/, float /*size*/, float /*leaveDecal*/,
                                bool /*alienBlood*/)
    {
    }
    // A puff and a burst of alien blood globs, added to the world.
    virtual void SpawnAlienBloodSplash(const vect2f& /*position*/, float /*size*/) {}
    // Blood that spurts from the owner while it is hurt; a new entity not yet
    // in the world, or null. It goes when the owner has gone or healed.
    virtual CEntity* CreateBloodFountain(CEntity* /*owner*/) { return nullptr; }
    // The 300 ms tremor flash an alien mine throws as it arms; a new entity
    // not yet in the world, or null.
    virtual CEntity* CreateWarningWave(const vect2f& /*position*/) { return nullptr; }
    // A one-shot animation at the position (angle in degrees) in the named
    // colour, already added to the world, for level scripts to adjust with
    // its setters; null when no effect can be made.
    virtual CEntity* CreateAnimationEffect(const vect2f&, float, const std::string&, const std::string&)
    {
        return nullptr;
    }
};

// The level's effects, or null: a world without them (a test's, a level
// still being built) still plays, only unseen.
IEffectSpawner* EffectsOf(IEntityWorld* world);
