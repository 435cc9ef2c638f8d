// The alien entity types level scripts create by name, and their walking
// spawner attack.

#include "alien/AlienClasses.h"

#include "alien/BruteZombie.h"
#include "alien/Bulwark.h"
#include "alien/DefTower.h"
#include "alien/DummyTarget.h"
#include "alien/MimicEgg.h"
#include "alien/TowerSpawner.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "world/core/EntityWorld.h"
#include "world/core/ScriptEntityTypes.h"

namespace
{
// The clearance a spawner's path keeps from walls, as every alien's.
constexpr float kSpawnerPathClearance = 4.0f;
} // namespace

void RegisterAlienScriptTypes(CScriptEntityTypes& types)
{
    // The script gets nothing back for a target or a pack of brutes.
    types.Register("DummyTarget",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       AddScriptEntity(order, new CDummyTarget(order.world, order.position));
                       return nullptr;
                   });
    // The pack's size is the disc's area over that of a disc of radius 2,
    // capped at CBruteZombie::kMaxPack.
    types.Register("Brutes",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       CreateBruteZombies(*order.world, order.position, order.value);
                       return nullptr;
                   });
    types.Register("MimicEgg", &MakeScriptEntity<CMimicEgg>);
    types.Register("Barrier", &MakeScriptEntity<CBulwark>);
    // Spitting or spawning by a coin flip of the simulation generator.
    types.Register("DefTower",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       if (CRandomGenerator::GetInstance().GetBool(0.5f))
                           return MakeScriptEntity<CCactus>(order);
                       return MakeScriptEntity<CSpawnNode>(order);
                   });

    types.SetSpawnerAttackMaker(
        [](IEntityWorld& world, const vect2f& from, const vect2f& to) -> CEntity*
        {
            auto* spawner = new CSpawner(&world, from);
            spawner->SetPath(world.GetVectorMap().FindPathWithRadius(from, to, kSpawnerPathClearance));
            world.AddEntity(spawner, false);
            return spawner;
        });
}
