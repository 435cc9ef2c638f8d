#include "mission/MissionClasses.h"

#include "mission/MutationManager.h"
#include "world/EntityFactory.h"
#include "world/MissionHost.h"
#include "world/WorldServices.h"

#include <memory>

void RegisterMutationClasses(CEntityFactory& factory)
{
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMutationManager>(std::make_unique<CMutationManager>(GetMissionHost(world))); });
}
