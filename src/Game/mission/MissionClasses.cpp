/*
 * Connects the mission's classes to the entity factory and to the makers of per-level services.
 * Entity makers turn a spawn's world and position into a new object, while the service maker
 * builds the managers for the world it is handed.
 */
#include "mission/MissionClasses.h"

#include "mission/InfoEntity.h"
#include "mission/MarkerEntity.h"
#include "mission/MissionEnd.h"
#include "mission/ObjectiveManager.h"
#include "mission/TriggerManager.h"
#include "mission/SpawnerEffects.h"
#include "world/core/EntityFactory.h"
#include "world/level/MissionHost.h"
#include "world/core/WorldServices.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterMissionClasses(CEntityFactory& factory)
{
    RegisterMissionScriptClasses(factory.GetScriptClasses());
    RegisterMissionScriptTypes(factory.GetScriptEntityTypes());

    // The level's objects: a marker's drawing gives its radius, an info
    // entity's its text and marker.
    factory.Register("CMarkerEntity",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CMarkerEntity(spawn.world, spawn.position, 1.0f); });
    // Radius 0 and empty text are starting values, which the drawing's own data is to fill in.
    factory.Register("CInfoEntity",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CInfoEntity(spawn.world, spawn.position, 0.0f, std::string()); });
    RegisterCapturePointClasses(factory);
    RegisterSpawnerEffectClasses(factory);
}

void RegisterMissionServices(CServiceMakers& makers)
{
    RegisterStatServices(makers);
    RegisterMutationServices(makers);
    // The lambda captures nothing and takes the host from the world it is given, so one
    // registration serves every level.
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        {
            IMissionHost& host = GetMissionHost(world);
            // CMissionEnd only stores the host and its world here and looks up the mutation
            // manager at each use, so it does not matter which of the two is made first.
            services.Emplace<IMissionEnd>(std::make_unique<CMissionEnd>(host));
            services.Emplace<IObjectiveManager>(std::make_unique<CObjectiveManager>());
            services.Emplace<ITriggerManager>(std::make_unique<CTriggerManager>(host));
        });
}
