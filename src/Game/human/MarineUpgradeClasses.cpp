#include "human/HumanClasses.h"
#include "human/MarineUpgradeManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/WorldServices.h"

#include <memory>

void RegisterMarineUpgradeClasses(CEntityFactory& factory)
{
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMarineUpgradeManager>(std::make_unique<CMarineUpgradeManager>(world)); });
}
