/*
 * Registers a maker that gives each game world its own statistics manager, built on the
 * notification centre of that world's entity world, which must therefore exist before the maker
 * runs.
 */
#include "mission/MissionClasses.h"

#include "mission/StatManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"
#include "world/level/MissionHost.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterStatServices(CServiceMakers& makers)
{
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        {
            CNotificationCenter* bus = GetMissionHost(world).GetEntityWorld().GetNotificationCenter();
            services.Emplace<IStatManager>(std::make_unique<CStatManager>(bus));
        });
}
