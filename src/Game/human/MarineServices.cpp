/*
 * Looks up the world's services afresh on each call and turns a missing one into a plain no or a
 * null.
 */
#include "human/MarineServices.h"

#include "human/HumanForces.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

namespace MarineServices
{
bool IsUpgradeActive(IEntityWorld* world, int upgrade)
{
    const IMarineUpgradeManager* upgrades = world->GetServices().Find<IMarineUpgradeManager>();
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

bool IsMutationActive(IEntityWorld* world, int mutation)
{
    const IMutationManager* mutations = world->GetServices().Find<IMutationManager>();
    return mutations && mutations->IsMutationActive(mutation);
}

CHumanForces* HumanForcesOf(IEntityWorld* world)
{
    // Null both when the service is absent and when it is not a CHumanForces, so one check covers
    // both.
    return dynamic_cast<CHumanForces*>(world->GetServices().Find<IHumanForces>());
}
} // namespace MarineServices
