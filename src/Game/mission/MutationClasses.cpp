#include "mission/MissionClasses.h"

#include "mission/MutationManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/WorldServices.h"
#include "world/level/MissionHost.h"

#include <memory>

void RegisterMutationClasses(CEntityFactory& factory)
{
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMutationManager>(std::make_unique<CMutationManager>(GetMissionHost(world))); });
}
