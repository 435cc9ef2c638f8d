#include "mission/MissionClasses.h"

#include "mission/StatManager.h"
#include "world/EntityFactory.h"
#include "world/EntityWorld.h"
#include "world/MissionHost.h"
#include "world/WorldServices.h"

#include <memory>

void RegisterStatClasses(CEntityFactory& factory)
{
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        {
            CNotificationCenter* bus = GetMissionHost(world).GetEntityWorld().GetNotificationCenter();
            services.Emplace<IStatManager>(std::make_unique<CStatManager>(bus));
        });
}
