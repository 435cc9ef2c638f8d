#include "human/HumanClasses.h"

#include "human/CampaignBuffs.h"
#include "world/EntityFactory.h"
#include "world/MissionHost.h"
#include "world/WorldServices.h"

#include <memory>

void RegisterHumanClasses(CEntityFactory& factory)
{
    RegisterBulletClass(factory);
    RegisterHumanScriptClasses(factory.GetScriptClasses());
    RegisterMarineUpgradeClasses(factory);

    // No human entity class exists yet: a level runs without a squad or
    // human buildings, and its drawings' human objects are skipped with a
    // log line. Each class registers its maker here as it
    // arrives.
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        {
            IMissionHost& host = GetMissionHost(world);
            services.Emplace<ICampaignBuffs>(std::make_unique<CCampaignBuffs>(
                host.GetEntityWorld(), host.GetLaunchParams(), host.GetHudLink()));
        });
}
