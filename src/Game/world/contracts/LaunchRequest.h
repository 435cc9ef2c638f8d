#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/EffectSpawner.h"

enum LaunchKind
{
    LK_FLAME,
    LK_SPIKE,
    LK_MARINE_GRENADE,
    LK_SAP_GRENADE,
    LK_POISON_BOMB,
};

// Something fired or thrown that flies on its own, asked for with
// IEffectSpawner::Launch. Teams are the plain ints of Entity_TeamId.
struct LaunchRequest
{
    LaunchKind kind = LK_FLAME;
    // Who fires or throws it (a spike's shooter, a grenade's thrower).
    CEntity* shooter = nullptr;
    int attackerKey = 0;
    int team = 0;
    vect2f start;
    vect2f target;
    float speed = 0.0f;
    float push = 0.0f;
    int pierce = 0;
    int damage = 0;
    // A spike's size: 0 small, 1 medium, 2 large.
    int sizeClass = 0;
    // The share of a spike's damage dealt as poison.
    float poison = 0.0f;
    // A spike thrown from a side offset.
    bool spread = false;
    // A marine's grenade: 0 frag, 1 concussion.
    int grenadeKind = 0;
    // A marine's grenade listed in the world's grenade list (ER_GRENADE).
    bool registered = false;

    // A flamethrower's puff from start towards target: it burns, damages and
    // pushes what it touches for half a second of flight. A new entity not
    // yet in the world, or null.
    static LaunchRequest Flame(int attackerKey, int team, const vect2f& start, const vect2f& target,
                               float speed, float push, int pierce)
    {
        LaunchRequest r = From(LK_FLAME, nullptr, start, target);
        r.attackerKey = attackerKey;
        r.team = team;
        r.speed = speed;
        r.push = push;
        r.pierce = pierce;
        return r;
    }
    // An alien spike shot from the shooter towards the target point: a bullet
    // of the size class that deals the damage, the poison share of it as
    // poison. Added to the world; returns null.
    static LaunchRequest Spike(CEntity* shooter, const vect2f& target, int damage, int sizeClass,
                               float poison, bool spread)
    {
        LaunchRequest r = From(LK_SPIKE, shooter, vect2f(), target);
        r.damage = damage;
        r.sizeClass = sizeClass;
        r.poison = poison;
        r.spread = spread;
        return r;
    }
    // A marine's grenade thrown from start at the target, with its trail,
    // added to the world and, when registered, listed in the world's grenade
    // list. The grenade, or null.
    static LaunchRequest MarineGrenade(const vect2f& target, const vect2f& start, int grenadeKind,
                                       CEntity* thrower, bool registered)
    {
        LaunchRequest r = From(LK_MARINE_GRENADE, thrower, start, target);
        r.grenadeKind = grenadeKind;
        r.registered = registered;
        return r;
    }
    // The launcher shell of the RPG, the chopper and the siege gun, with its
    // plasma trail, added to the world (never in the grenade list). The
    // grenade, or null.
    static LaunchRequest SapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower)
    {
        return From(LK_SAP_GRENADE, thrower, start, target);
    }
    // The poison glob a hive spits: it flies from start to target and bursts
    // there (or at a wall), poisoning all but the aliens within 5 units.
    // Already in the world; null when none can be made.
    static LaunchRequest PoisonBomb(const vect2f& from, const vect2f& to)
    {
        return From(LK_POISON_BOMB, nullptr, from, to);
    }

private:
    static LaunchRequest From(LaunchKind kind, CEntity* shooter, const vect2f& start, const vect2f& target)
    {
        LaunchRequest r;
        r.kind = kind;
        r.shooter = shooter;
        r.start = start;
        r.target = target;
        return r;
    }
};
