#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityConstants.h"

class IEntityWorld;

// The named effects the rest of the game spawns: blood, poison, explosions
// and their marks. Each takes the world first, adds the effect entities it
// makes to the world (never to the spatial grid), writes its stains into the
// world's splat layer (within the splatter budget the world keeps) and its
// flashes into the light map. Counts scale with the particle detail; every
// random value comes from the simulation generator, in the order listed in
// each function, so a replay stays in step at the same detail.
//
// Only SpawnExplosion and SpawnFireExplosion change the game: they hurt,
// burn and push. Main thread: the world's serial pass and level scripts.

// A blood puff (alien or human), and a blood stain beneath it when asked.
// Below full detail an alien puff is made with the detail's probability.
void SpawnBloodPuff(IEntityWorld& world, const vect2f& position, float size, bool leaveDecal, bool alien);
// A blood stain of about size + 1 units on the floor.
void SpawnBloodDecal(IEntityWorld& world, const vect2f& position, float size, bool alien);
// A poison stain of about size + 1 units on the floor.
void SpawnPoisonDecal(IEntityWorld& world, const vect2f& position, float size);
// A splash of alien blood: a puff and a blood splat.
void SpawnAlienBloodSplash(IEntityWorld& world, const vect2f& position, float size);
// The burst of a large alien structure's death: globs of blood thrown out
// (fewer at low detail, never none), a splash, a ring of puffs and stains.
void SpawnBloodBurst(IEntityWorld& world, const vect2f& position);
// One blood jet from a wound within size of the position; it stops when the
// owner (a handle key, 0 for none) leaves the level.
void SpawnBloodJet(IEntityWorld& world, const vect2f& position, float size, int ownerKey);
// The flash that marks where a spawner puts a new unit or structure; no damage.
void SpawnPhysicalExplosion(IEntityWorld& world, const vect2f& position, float scale);
// The shared explosion: damage falling from the centre and a push for every
// shootable entity in the radius but the spared team's, then by the damage
// type (the whole value): 1, 4, 32 or 128 a light flash, a scorch mark and a
// fireball (a small flame puff up to radius 2.5); 8 a poison puff, splat
// and stain; anything else nothing more. The radius is not checked: one of 0
// or below hurts nobody but still shows its visuals; one that is not a
// number makes nothing at all.
void SpawnExplosion(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                    float radius, int damage, float impulse, int damageType);
// A scorch, a flash, and every shootable entity in the radius that fire can
// hurt set burning (burnFactor) and pushed; no direct damage. A radius of 0
// or not a number, which the push would divide by, makes nothing.
void SpawnFireExplosion(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                        float radius, float burnFactor, float impulse);
