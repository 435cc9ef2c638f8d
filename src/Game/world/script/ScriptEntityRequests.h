#pragma once

#include "engine/Vect2f.h"

#include <string>
#include <vector>

class CEntity;
class IEntityWorld;

// What the level script's GameWorld calls for creating and finding entities
// do, apart from converting their Lua arguments (GameWorldScriptApiWorld.cpp
// binds them). Every entity made here is added to the world and joins it at
// the next merge. Main thread.

// What a script call that makes an entity at the position costs, charged to
// the running script: false (nothing must be made; a position that is not
// finite is also logged) when the position is not finite or the script's
// budget is spent.
bool ChargeScriptEntity(const char* call, const vect2f& position);

// CreateEntity: a type of the factory's script entity types, or a
// "WeaponCrate:" followed by a weapon-type name (any other rest gives a crate
// of WT_NONE). The entity the script receives, or null: for an unknown type
// (nothing made, logged) and for the types that give nothing back.
CEntity* CreateScriptEntity(IEntityWorld& world, const std::string& type, const std::string& name,
                            const vect2f& position, float value);

// SpawnHive: a capture point for the hive alone (no warning pointer), raised
// to the level's highest hive level and handed to the aliens, with a blast
// and "BurrowingHiveSpawned" where it rises. The point's hive, or null when
// the level has no capture points or hives.
CEntity* SpawnScriptHive(IEntityWorld& world, const vect2f& position);

// CreateSpawnerAttack: the aliens' walking tower spawner; null when the level
// has none.
CEntity* CreateScriptSpawnerAttack(IEntityWorld& world, const vect2f& from, const vect2f& to);

// AreaQuery: the entities of the grid's cells around the circle whose centre
// lies strictly within radius of the centre, in the grid's order, those it
// files apart (bullets) included: scripts count what they find. Nothing
// for a radius of 0 or less, or one that is not a number.
void CollectEntitiesInCircle(IEntityWorld& world, const vect2f& centre, float radius,
                             std::vector<CEntity*>& out);

// The most brutes, marines and the like one script call makes: a larger
// number is a script's slip, and would stall the level.
constexpr int kMaxScriptCount = 100;
