/*
 * Registers a maker that builds the mutation manager on the world's mission host and stores it
 * among the services as IMutationManager.
 */
#include "mission/MissionClasses.h"

#include "mission/MutationManager.h"
#include "world/core/WorldServices.h"
#include "world/level/MissionHost.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterMutationServices(CServiceMakers& makers)
{
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMutationManager>(std::make_unique<CMutationManager>(GetMissionHost(world))); });
}
