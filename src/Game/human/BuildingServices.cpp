/*
 * Looks up optional level services for buildings, turning a missing world or service into a plain
 * false, null or no-op. Nothing is cached: each query asks the world again, so a service that
 * appears or goes is noticed at the next call.
 */
#include "human/BuildingServices.h"

#include "world/contracts/EffectSpawner.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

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
    // Null is accepted so callers can pass on a spawner's result unchecked.
    if (entity && world)
        world->AddEntity(entity, false);
}
} // namespace BuildingServices
