#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityConstants.h"

#include <string>

// What a grenade's thrower gives it: who threw it, from where to which point,
// how fast and which damage type bits its blast deals.
struct GrenadeLaunch
{
    int throwerKey = 0; // the attacker its blast names; 0 for none
    Entity_TeamId team = TEAM_NONE;
    vect2f start;
    vect2f target;
    float speed = 0.0f; // units per second
    int damageTypes = 0;
};

// How code above the weapons (the effects' grenade spawners) sets up a
// grenade it made by class name ("CGrenade") through the entity factory,
// without including the human side. The grenade class implements it beside
// CEntity (and IGrenade); the maker builds a grenade that has not been
// launched, and the spawner calls Launch once, then the setters, then adds it
// to the world.
//
// The grenade does not enter the world's grenade list (ER_GRENADE) by
// itself: the thrower's spawner lists the grenades marines and mortars throw
// and leaves launcher shells out. Setters return the grenade (the grenade
// class may return its own type: covariant). Main thread.
class IGrenadeSetup
{
public:
    virtual ~IGrenadeSetup() = default;

    // Sets what the grenade's constructor takes: position, team, flight
    // towards the target at the speed, and the blast's damage types.
    virtual void Launch(const GrenadeLaunch& launch) = 0;

    virtual IGrenadeSetup* SetBlastRadius(float radius) = 0;
    virtual IGrenadeSetup* SetDamage(int damage) = 0;
    // The named explosion effect of the blast ("BlastExplosion" ...).
    virtual IGrenadeSetup* SetExplosionEffect(const std::string& name) = 0;
    // Units per second squared added along its flight.
    virtual IGrenadeSetup* SetAcceleration(float acceleration) = 0;
};
