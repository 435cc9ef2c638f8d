#pragma once

#include "support/TestEntity.h"
#include "world/EHandle.h"
#include "world/EntityWorld.h"
#include "world/EffectSpawner.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// Records what the world asks of the effects and makes plain test entities
// for what it must add itself. world: where they are made (a headless
// world's set-up fills it in).
class CFakeEffectSpawner : public IEffectSpawner
{
public:
    struct Wave
    {
        vect2f position;
        float radius;
        int durationMs;
    };
    void SpawnCaptureWave(const vect2f& position, float radius, int durationMs) override
    {
        waves.push_back({position, radius, durationMs});
    }
    CEntity* CreatePathLights(const std::vector<vect2f>& pathPoints, const std::string& lightSprite,
                              const std::string& colourName) override
    {
        points = pathPoints;
        sprite = lightSprite;
        colour = colourName;
        pathLights = new CTestEntity(world);
        return pathLights;
    }
    CEntity* CreateAfterImage(CEntity* marine) override
    {
        afterImageOf.push_back(marine);
        return new CTestEntity(world, marine->GetPos());
    }
    bool HasStaticSparks(const CEntity* entity) const override { return sparking.count(entity) != 0; }
    CEntity* CreateAnimationEffect(const vect2f& position, float, const std::string& animation,
                                   const std::string&) override
    {
        animations.push_back(animation);
        auto* effect = new CTestEntity(world, position);
        world->AddEntity(effect, false);
        return effect;
    }

    struct Explosion
    {
        int attackerKey;
        int sparedTeam;
        vect2f centre;
        float radius;
        int damage;
        float impulse;
        int damageTypes;
    };
    // Recorded only: the fake deals no area damage.
    void SpawnExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                        float impulse, int damageTypes) override
    {
        explosions.push_back({attackerKey, sparedTeam, centre, radius, damage, impulse, damageTypes});
    }
    // Recorded only: position and scale of each physical explosion.
    void SpawnPhysicalExplosion(const vect2f& position, float scale) override
    {
        physicalExplosions.push_back({position, scale});
    }
    std::vector<std::pair<vect2f, float>> physicalExplosions;

    struct Flash
    {
        vect2f position;
        float angle;
        std::string animation;
    };
    CEntity* CreateMuzzleFlash(const vect2f& position, float angle, const std::string& animation) override
    {
        muzzleFlashes.push_back({position, angle, animation});
        return new CTestEntity(world, position);
    }
    CEntity* CreateRicochet(const vect2f& position, float angle, const std::string& animation) override
    {
        ricochets.push_back({position, angle, animation});
        return new CTestEntity(world, position);
    }

    struct Debris
    {
        std::string set;
        vect2f position;
        float size;
        bool burning;
    };
    void SpawnDebris(const char* debrisSet, const vect2f& position, float size, bool burning) override
    {
        debris.push_back({debrisSet, position, size, burning});
    }
    void SpawnAnimationEffect(const AnimationEffectLook& look) override
    {
        animationEffects.push_back(look);
        animationNames.push_back(look.animation);
        animationColours.push_back(look.colour);
    }
    struct Decal
    {
        vect2f position;
        float size;
        bool alienBlood;
    };
    void SpawnBloodDecal(const vect2f& position, float size, bool alienBlood) override
    {
        bloodDecals.push_back({position, size, alienBlood});
    }
    CEntity* CreateMeleeSwipe(const vect2f& position, float angle, const char* animation) override
    {
        meleeSwipes.push_back({position, angle, animation});
        return new CTestEntity(world, position);
    }
    struct Silhouette
    {
        CEntity* of;
        int durationMs;
        std::string colour;
    };
    CEntity* CreateSilhouette(CEntity* of, int durationMs, const std::string& colourName) override
    {
        silhouettes.push_back({of, durationMs, colourName});
        return new CTestEntity(world, of->GetPos());
    }
    std::vector<Silhouette> silhouettes;

    struct RadialHit
    {
        int attackerKey;
        int sparedTeam;
        vect2f centre;
        float radius;
        int damage;
        float impulse;
        int damageType;
        bool spareBuildings; // false for an impulse
        int maxTargets;      // 0 for an impulse
    };
    // Recorded only: the fake hurts and pushes nobody.
    void ApplyRadialDamage(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                           float impulse, int damageType, bool spareBuildings, int maxTargets) override
    {
        radialDamage.push_back({attackerKey, sparedTeam, centre, radius, damage, impulse, damageType,
                                spareBuildings, maxTargets});
    }
    void ApplyRadialImpulse(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                            float impulse, int damageType) override
    {
        radialImpulses.push_back(
            {attackerKey, sparedTeam, centre, radius, damage, impulse, damageType, false, 0});
    }
    std::vector<RadialHit> radialDamage;
    std::vector<RadialHit> radialImpulses;

    struct FlameShot
    {
        int attackerKey;
        int team;
        vect2f start;
        vect2f target;
        float speed;
        float push;
        int pierce;
    };
    CEntity* CreateFlame(int attackerKey, int team, const vect2f& start, const vect2f& target, float speed,
                         float push, int pierce) override
    {
        flames.push_back({attackerKey, team, start, target, speed, push, pierce});
        return new CTestEntity(world, start);
    }
    std::vector<FlameShot> flames;

    struct Beam
    {
        vect2f start;
        vect2f end;
        EnergyBeamLook look;
    };
    CEntity* CreateEnergyBeam(const vect2f& start, const vect2f& end, const EnergyBeamLook& look) override
    {
        beams.push_back({start, end, look});
        return new CTestEntity(world, start);
    }
    std::vector<Beam> beams;
    struct BeamRefresh
    {
        CEntity* beam;
        vect2f start;
        vect2f end;
        float width;
    };
    void RefreshEnergyBeam(CEntity* beam, const vect2f& start, const vect2f& end, float width) override
    {
        beamRefreshes.push_back({beam, start, end, width});
    }
    std::vector<BeamRefresh> beamRefreshes;

    // Grenades asked for, recorded only: none is made.
    struct GrenadeThrow
    {
        vect2f target;
        vect2f start;
        int kind; // -1 for a launcher shell
        CEntity* thrower;
        bool registered;
    };
    CEntity* SpawnMarineGrenade(const vect2f& target, const vect2f& start, int kind, CEntity* thrower,
                                bool registered) override
    {
        grenades.push_back({target, start, kind, thrower, registered});
        return nullptr;
    }
    CEntity* SpawnSapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower) override
    {
        grenades.push_back({target, start, -1, thrower, false});
        return nullptr;
    }
    std::vector<GrenadeThrow> grenades;
    struct Sparks
    {
        CEntity* on;
        int lifetimeMs;
    };
    // Like the real sparks: none on an entity that carries some already,
    // and an entity with sparks counts as sparking from then on.
    CEntity* CreateStaticSparks(CEntity* on, int lifetimeMs) override
    {
        if (sparking.count(on) != 0)
            return nullptr;
        sparks.push_back({on, lifetimeMs});
        sparking.insert(on);
        return new CTestEntity(world, on->GetPos());
    }
    std::vector<Sparks> sparks;

    struct Trail
    {
        CEntity* of;
        std::string colour;
    };
    CEntity* CreateMedicTrail(CEntity* bot, const std::string& colourName) override
    {
        medicTrails.push_back({bot, colourName});
        return new CTestEntity(world, bot->GetPos());
    }
    std::vector<Trail> medicTrails;
    struct Spike
    {
        int shooterKey;
        vect2f target;
        int damage;
        int sizeClass;
        float poison;
    };
    // Recorded only: the fake fires no bullet.
    void FireSpike(CEntity* shooter, const vect2f& target, int damage, int sizeClass, float poison,
                   bool) override
    {
        spikes.push_back({shooter->GetHandleKey(), target, damage, sizeClass, poison});
    }
    CEntity* CreatePoisonSplat(const vect2f& position, float size) override
    {
        poisonSplats.push_back({position, size, false});
        return new CTestEntity(world, position);
    }
    void SpawnPoisonDecal(const vect2f& position, float size) override
    {
        poisonDecals.push_back({position, size, false});
    }
    void SpawnBloodPuff(const vect2f& position, float size, float, bool alienBlood) override
    {
        bloodPuffs.push_back({position, size, alienBlood});
    }
    void SpawnAlienBloodSplash(const vect2f& position, float size) override
    {
        bloodSplashes.push_back({position, size, true});
    }
    CEntity* CreateBloodFountain(CEntity* owner) override
    {
        fountainsFor.push_back(owner->GetHandleKey());
        return new CTestEntity(world, owner->GetPos());
    }
    // Recorded only: no bomb flies.
    CEntity* LaunchPoisonBomb(const vect2f& from, const vect2f& to) override
    {
        poisonBombs.push_back({from, to});
        return nullptr;
    }
    void SpawnBloodBurst(const vect2f& position) override { bloodBursts.push_back(position); }
    void SpawnInfoWave(const vect2f& position, int durationMs, float radius, const std::string&) override
    {
        infoWaves.push_back({position, radius, durationMs});
    }
    // The wave's position; a plain entity stands in for the flash.
    CEntity* CreateWarningWave(const vect2f& position) override
    {
        warningWaves.push_back(position);
        return new CTestEntity(world, position);
    }
    std::vector<vect2f> warningWaves;
    // The decal's animation and the entity it lies under; no entity is made.
    CEntity* CreateGroundDecal(const std::string& animation, CEntity* owner, bool, bool) override
    {
        groundDecals.emplace_back(animation, owner);
        return nullptr;
    }
    std::vector<Wave> infoWaves;
    std::vector<std::pair<std::string, CEntity*>> groundDecals;
    std::vector<std::pair<vect2f, vect2f>> poisonBombs;
    std::vector<vect2f> bloodBursts;
    std::vector<Spike> spikes;
    std::vector<Decal> poisonSplats;
    std::vector<Decal> poisonDecals;
    std::vector<Decal> bloodPuffs;
    std::vector<Decal> bloodSplashes;
    std::vector<int> fountainsFor;

    struct BloodJet
    {
        vect2f position;
        vect2f direction;
        float speed;
        int lifeMs;
        int ownerKey;
        bool bioweapon;
        EHandle<> jet; // empty when refused
    };
    // Like the real jets: a new entity already in the world; none at all
    // with refuseBloodJets (the call is recorded still).
    CEntity* CreateBloodJet(const vect2f& position, const vect2f& direction, float speed, int lifeMs, int ownerKey,
                            bool bioweapon) override
    {
        bloodJets.push_back({position, direction, speed, lifeMs, ownerKey, bioweapon, EHandle<>()});
        if (refuseBloodJets)
            return nullptr;
        auto* jet = new CTestEntity(world, position);
        world->AddEntity(jet, false);
        bloodJets.back().jet.Set(jet);
        return jet;
    }
    std::vector<BloodJet> bloodJets;
    bool refuseBloodJets = false;

    IEntityWorld* world = nullptr;
    std::vector<Wave> waves;
    std::vector<vect2f> points; // of the last path lights
    std::string sprite;
    std::string colour;
    CEntity* pathLights = nullptr; // the last made
    std::vector<CEntity*> afterImageOf;
    std::set<const CEntity*> sparking;
    std::vector<Explosion> explosions;
    std::vector<Flash> muzzleFlashes;
    std::vector<Flash> ricochets;
    std::vector<Debris> debris;
    // The looks, and copies of their names (the look's own may not outlive the call).
    std::vector<AnimationEffectLook> animationEffects;
    std::vector<std::string> animationNames;
    std::vector<std::string> animationColours;
    std::vector<Decal> bloodDecals;
    std::vector<Flash> meleeSwipes;
    std::vector<std::string> animations; // asked for, in order
};
