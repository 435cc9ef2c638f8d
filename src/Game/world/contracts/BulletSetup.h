#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityConstants.h"

#include <string>

// What a bullet's launcher gives it: who fired it, from where towards which
// point, how fast, how far (world units) and how hard it hits.
struct BulletLaunch
{
    int shooterKey = 0; // the attacker its damage names; 0 for none
    Entity_TeamId team = TEAM_NONE;
    vect2f start;
    vect2f target;
    float speed = 0.0f; // units per second
    float range = 0.0f; // units flown before it fades
    float knockback = 0.0f;
    int damage = 0;
};

// How code above the weapons (the effects' spike spawner) sets up a bullet it
// made by class name ("CBullet") through the entity factory, without
// including the human side. The bullet class implements it beside CEntity;
// the maker builds a bullet that has not been launched, and the spawner calls
// Launch once, then the setters, then adds it to the world.
//
// The setters mirror the bullet's own chained set-up and return the bullet
// itself (the bullet class may return its own type: covariant). Main thread.
class IBulletSetup
{
public:
    virtual ~IBulletSetup() = default;

    // Sets what the bullet's constructor takes: position, team, velocity
    // towards the target, range, knockback and damage.
    virtual void Launch(const BulletLaunch& launch) = 0;

    // Outer radius 1.7 x scale, collision radius 0.05 x scale.
    virtual IBulletSetup* SetScale(float scale) = 0;
    // The collision radius, after SetScale.
    virtual IBulletSetup* SetRadius(float radius) = 0;
    // DamageType bits of the direct hit.
    virtual IBulletSetup* SetDamageType(int type) = 0;
    // That share of the damage dealt as the type instead.
    virtual IBulletSetup* SetSecondaryDamage(int type, float fraction) = 0;
    virtual IBulletSetup* SetKnockback(float knockback) = 0;
    // The named effect where it strikes ("SmallSpikeImpact" ...).
    virtual IBulletSetup* SetImpactEffect(const std::string& name) = 0;
};
