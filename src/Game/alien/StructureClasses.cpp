#include "alien/AlienClasses.h"

#include "alien/DefTower.h"
#include "alien/DummyTarget.h"
#include "alien/Hive.h"
#include "alien/HiveBoss.h"
#include "alien/MimicEgg.h"
#include "alien/Necronode.h"
#include "alien/TowerHardpoint.h"
#include "alien/TowerSpawner.h"
#include "alien/ZombieMine.h"
#include "world/core/EntityFactory.h"

void RegisterStructureClasses(CEntityFactory& factory)
{
    // A capture point asks for its hive with variant 1 when the point exists
    // only for it (its attack state): that hive lays the infestation stain.
    factory.Register("CHive",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CHive(spawn.world, spawn.position, spawn.variant != 0); });
    factory.Register("CHiveBoss",
                     [](const EntitySpawn& spawn) -> CEntity* { return new CHiveBoss(spawn.world, spawn.position); });
    factory.Register("CNecronode",
                     [](const EntitySpawn& spawn) -> CEntity* { return new CNecronode(spawn.world, spawn.position); });
    factory.Register("CNecronodeSpawner",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CNecronodeSpawner(spawn.world, spawn.position); });
    // The variant is the hardpoint's kind, as the level loader and the
    // arranger name it.
    factory.Register("CTowerHardpoint",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CTowerHardpoint(spawn.world, spawn.position, spawn.variant); });
    factory.Register("CHardpointSpawner",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CHardpointSpawner(spawn.world, spawn.position, spawn.variant); });
    factory.Register("CZombieMine",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CZombieMine(spawn.world, spawn.position); });
    factory.Register("CDummyTarget",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CDummyTarget(spawn.world, spawn.position); });
    factory.Register("CCactus",
                     [](const EntitySpawn& spawn) -> CEntity* { return new CCactus(spawn.world, spawn.position); });
    factory.Register("CSpawnNode",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CSpawnNode(spawn.world, spawn.position); });
    factory.Register("CMimicEgg",
                     [](const EntitySpawn& spawn) -> CEntity* { return new CMimicEgg(spawn.world, spawn.position); });
    factory.Register("CSpawner",
                     [](const EntitySpawn& spawn) -> CEntity* { return new CSpawner(spawn.world, spawn.position); });
}
