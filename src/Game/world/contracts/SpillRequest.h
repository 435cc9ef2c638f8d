#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/EffectSpawner.h"

#include <string>

enum SpillKind
{
    SK_BLOOD_PUFF,
    SK_BLOOD_DECAL,
    SK_ALIEN_BLOOD_SPLASH,
    SK_BLOOD_BURST,
    SK_WOUND_JET,
    SK_BLOOD_JET,
    SK_BLOOD_FOUNTAIN,
    SK_POISON_DECAL,
    SK_POISON_SPLAT,
    SK_DEBRIS,
};

// Blood, poison and debris, asked for with IEffectSpawner::Spill.
struct SpillRequest
{
    SpillKind kind = SK_BLOOD_PUFF;
    vect2f position;
    float size = 1.0f;
    // Alien green rather than human red.
    bool alienBlood = false;
    // The chance of a stain under a puff: 0 never, 1 always.
    float leaveDecal = 0.0f;
    // Whose wound it is: a handle key, 0 for none.
    int ownerKey = 0;
    CEntity* owner = nullptr;
    // A jet's direction (its length unused), speed and life.
    vect2f direction;
    float speed = 0.0f;
    int lifeMs = 0;
    // A green jet of a bioweapon's wound.
    bool bioweapon = false;
    // The pieces' set ("AlienDebris", "BulwarkDebris"); burning pieces glow.
    std::string debrisSet;
    bool burning = false;

    // A puff of blood where a hit landed, with a stain on the floor with the
    // probability leaveDecal. Added to the world; returns null.
    static SpillRequest BloodPuff(const vect2f& position, float size, float leaveDecal, bool alienBlood)
    {
        SpillRequest r = At(SK_BLOOD_PUFF, position, size);
        r.leaveDecal = leaveDecal;
        r.alienBlood = alienBlood;
        return r;
    }
    // A blood stain on the floor's decal layer; returns null.
    static SpillRequest BloodDecal(const vect2f& position, float size, bool alienBlood)
    {
        SpillRequest r = At(SK_BLOOD_DECAL, position, size);
        r.alienBlood = alienBlood;
        return r;
    }
    // A puff and a burst of alien blood globs. Added to the world; returns
    // null.
    static SpillRequest AlienBloodSplash(const vect2f& position, float size)
    {
        return At(SK_ALIEN_BLOOD_SPLASH, position, size);
    }
    // The death of a large alien structure (hive, hive boss, necronode):
    // globs of blood thrown out, a splash, a ring of puffs and stains.
    // Returns null.
    static SpillRequest BloodBurst(const vect2f& position) { return At(SK_BLOOD_BURST, position, 1.0f); }
    // A blood jet from a wound near the position, ending early when the
    // owner leaves the level. Added to the world; returns null.
    static SpillRequest WoundJet(const vect2f& position, float size, int ownerKey)
    {
        SpillRequest r = At(SK_WOUND_JET, position, size);
        r.ownerKey = ownerKey;
        return r;
    }
    // A blood jet of a bleeding structure's wound, with everything the
    // caller drew for it. Already in the world; null when none can be made.
    // Keep only a handle to it: the jet ends on its own.
    static SpillRequest BloodJet(const vect2f& position, const vect2f& direction, float speed, int lifeMs,
                                 int ownerKey, bool bioweapon)
    {
        SpillRequest r = At(SK_BLOOD_JET, position, 1.0f);
        r.direction = direction;
        r.speed = speed;
        r.lifeMs = lifeMs;
        r.ownerKey = ownerKey;
        r.bioweapon = bioweapon;
        return r;
    }
    // Blood that spurts from the owner while it is hurt; it goes when the
    // owner has gone or healed. A new entity not yet in the world, or null.
    static SpillRequest BloodFountain(CEntity* owner)
    {
        SpillRequest r;
        r.kind = SK_BLOOD_FOUNTAIN;
        r.owner = owner;
        return r;
    }
    // A poison stain on the floor's decal layer; returns null.
    static SpillRequest PoisonDecal(const vect2f& position, float size)
    {
        return At(SK_POISON_DECAL, position, size);
    }
    // A burst of poison globs thrown outward. A new entity not yet in the
    // world, or null.
    static SpillRequest PoisonSplat(const vect2f& position, float size)
    {
        return At(SK_POISON_SPLAT, position, size);
    }
    // A burst of debris pieces thrown outward from the position. Added to the
    // world; returns null.
    static SpillRequest Debris(const char* debrisSet, const vect2f& position, float size, bool burning)
    {
        SpillRequest r = At(SK_DEBRIS, position, size);
        r.debrisSet = debrisSet ? debrisSet : "";
        r.burning = burning;
        return r;
    }

private:
    static SpillRequest At(SpillKind kind, const vect2f& position, float size)
    {
        SpillRequest r;
        r.kind = kind;
        r.position = position;
        r.size = size;
        return r;
    }
};
