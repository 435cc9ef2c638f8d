#include "mission/MissionClasses.h"

#include "mission/MissionEnd.h"
#include "world/EntityFactory.h"
#include "world/MissionHost.h"
#include "world/WorldServices.h"

#include <memory>

void RegisterMissionClasses(CEntityFactory& factory)
{
    RegisterMissionScriptClasses(factory.GetScriptClasses());
    RegisterStatClasses(factory);
    RegisterMutationClasses(factory);

    // No mission entity class exists yet: a level runs without capture
    // points, objectives or triggers (the world skips
    // each). Each class registers its maker here as it arrives.
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMissionEnd>(std::make_unique<CMissionEnd>(GetMissionHost(world))); });
    RegisterCapturePointClasses(factory);
}
