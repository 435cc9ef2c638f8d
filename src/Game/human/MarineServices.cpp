#include "human/MarineServices.h"

#include "human/HumanForces.h"
#include "world/EntityWorld.h"
#include "world/HumanForces.h"
#include "world/MarineUpgradeManager.h"
#include "world/MutationManager.h"
#include "world/WorldServices.h"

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
    return dynamic_cast<CHumanForces*>(world->GetServices().Find<IHumanForces>());
}
} // namespace MarineServices
