// The objects of a level drawing and the debug world files: the same input
// read as both, into a world whose factory makes the real human buildings
// and crates (which read their own elements) and a plain entity for the other
// classes that level data names most.
#include "FuzzScratch.h"

#include "engine/ParamMap.h"
#include "human/HumanClasses.h"
#include "human/UpgradeCrate.h"
#include "human/WeaponCrate.h"
#include "world/arranger/LevelObjectLoader.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/level/GameWorld.h"

#include <memory>

namespace
{
CGameWorld& World()
{
    static CEntityFactory factory;
    static std::unique_ptr<CGameWorld> world;
    if (!world)
    {
        for (const char* name :
             {"CHive", "CHuman", "CCapturePoint", "CTechStation", "CTowerHardpoint"})
            factory.Register(name,
                             [](const EntitySpawn& spawn) -> CEntity* { return new CEntity(spawn.world); });
        RegisterHumanBuildingClasses(factory);
        factory.Register("CUpgradeCrate", [](const EntitySpawn& spawn) -> CEntity*
                         { return new CUpgradeCrate(spawn.world, spawn.position); });
        factory.Register("CWeaponCrate", [](const EntitySpawn& spawn) -> CEntity*
                         { return new CWeaponCrate(spawn.world, spawn.position); });
        world = std::make_unique<CGameWorld>(nullptr, CParamMap());
        world->SetEntityFactory(&factory);
    }
    return *world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGameWorld& world = World();
    CLevelObjectLoader& loader = world.GetLevelObjects();
    CFuzzScratch::Get().Write("level.svg", data, size);
    loader.LoadObjectsSVG("DATA:level.svg");
    loader.LoadWorldXML("DATA:level.svg");
    world.DeleteAllEntities();
    return 0;
}
