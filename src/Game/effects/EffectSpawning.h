#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityConstants.h"

class IEntityWorld;

// The free functions that hurt, push and spawn effects by name, each taking
// the world first. Main thread: the world's serial pass and level scripts.

// Area damage: every shootable, live entity not of the spared team whose
// circle reaches into the circle of the radius round the centre, in the
// order the spatial grid gives them. attackerKey is the handle key of the
// entity to credit (0 for none).
//
// Full damage to each (no fall-off), and a push away from the centre that
// falls from the impulse at 0.7 units to a third of it at the edge. At most
// maxTargets entities whose Damage accepted the hit (0 or less: as many as
// the world's entity list holds); with spareBuildings, buildings are left
// alone. A radius that is not a number hurts nobody, and so does one that is
// not positive when there is a push (which divides by it); without a push a
// radius of 0 still hurts what covers the centre.
void ApplyRadialDamage(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                       float radius, int damage, float impulse, int damageType, bool spareBuildings,
                       int maxTargets);

// An explosion's damage: full at the centre, falling to half where the
// entity's edge is at the radius, and the same push as ApplyRadialDamage.
// Buildings are hurt too and there is no limit on the number hit. A radius
// that is not positive (or not a number) hurts nobody: the fall-off divides
// by it.
void ApplyRadialImpulse(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                        float radius, int damage, float impulse, int damageType);

// The damage of an explosion to an entity whose edge lies edge units from
// the centre (0 to radius): int(damage x (1 - edge / radius) + (damage / 2,
// truncated) x edge / radius), worked from left to right.
int RadialImpulseDamage(int damage, float edge, float radius);
