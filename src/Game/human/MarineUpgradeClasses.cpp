#include "human/HumanClasses.h"
#include "human/MarineUpgradeManager.h"
#include "world/EntityFactory.h"
#include "world/WorldServices.h"

#include <memory>

void RegisterMarineUpgradeClasses(CEntityFactory& factory)
{
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMarineUpgradeManager>(std::make_unique<CMarineUpgradeManager>(world)); });
}
