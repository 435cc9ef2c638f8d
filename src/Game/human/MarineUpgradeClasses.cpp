/*
 * Registers a maker that gives the world it runs for an upgrade manager, stored under the
 * contract's interface.
 */
#include "human/HumanClasses.h"
#include "human/MarineUpgradeManager.h"
#include "world/core/WorldServices.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterMarineUpgradeServices(CServiceMakers& makers)
{
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMarineUpgradeManager>(std::make_unique<CMarineUpgradeManager>(world)); });
}
