#pragma once

#include "engine/Vect2f.h"

class CEntity;
class IEntityWorld;

// One call for a projectile and the effects that belong to it, for the
// units, towers and weapons that fire them. The projectiles are built by
// class name through the world's entity factory ("CBullet", "CGrenade") and
// set up through world/contracts/BulletSetup.h and world/contracts/GrenadeSetup.h, so the
// effects never include the human side. Each returns the projectile, already
// added to its world (outside the spatial grid), or null when the shooter is
// missing or the class is not available (logged). Main thread; random values
// come from the simulation generator.

// The damage type bits of a grenade type: 4 for type 0 (blast), 32 for
// type 1 (concussion), 0 for any other.
int GetGrenadeDamageType(int grenadeType);

// An alien spike from the shooter at the target: a bullet whose size, damage
// mix and impact follow the size class (0, 1, 2), poisoning by the share
// (0 to 1; the sharpness mutation raises a large spike's share), knocking
// back when the spike-power mutation is active. Large spikes always, others
// now and then, trail a ribbon. spread: leaves from anywhere across the
// shooter's width.
CEntity* FireSpike(CEntity* shooter, const vect2f& target, int damage, int sizeClass, float poison,
                   bool spread);

// A marine's or mortar's grenade from start to target: type 0 (blast) with a
// flame trail, type 1 (concussion) with a plasma trail; any other type flies
// bare. Listed in the world's grenades (ER_GRENADE) so that marines keep
// clear of where it lands. The flag is the thrower's, and changes nothing here.
CEntity* LaunchGrenade(const vect2f& target, const vect2f& start, int type, CEntity* thrower, bool flag);
// LaunchGrenade from the thrower's position.
CEntity* LaunchGrenadeFrom(const vect2f& target, int type, CEntity* thrower, bool flag);

// The shell of the grenade launcher, the support chopper and the siege gun,
// with a plasma trail; not listed among the grenades.
CEntity* SpawnSapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower);
