#include "human/BuildingServices.h"

#include "world/EffectSpawner.h"
#include "world/Entity.h"
#include "world/EntityWorld.h"
#include "world/MarineUpgradeManager.h"
#include "world/MutationManager.h"
#include "world/WorldServices.h"

namespace BuildingServices
{
bool IsUpgradeActive(const IEntityWorld* world, int upgrade)
{
    const IMarineUpgradeManager* upgrades =
        world ? world->GetServices().Find<IMarineUpgradeManager>() : nullptr;
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

bool IsMutationActive(const IEntityWorld* world, int mutation)
{
    const IMutationManager* mutations = world ? world->GetServices().Find<IMutationManager>() : nullptr;
    return mutations && mutations->IsMutationActive(mutation);
}

IEffectSpawner* Effects(const IEntityWorld* world)
{
    return world ? world->GetServices().Find<IEffectSpawner>() : nullptr;
}

void AddToWorld(IEntityWorld* world, CEntity* entity)
{
    if (entity && world)
        world->AddEntity(entity, false);
}
} // namespace BuildingServices
