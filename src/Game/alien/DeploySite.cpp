/*
 * Decides whether a walker may become a structure on the spot, by testing nearby friendly
 * buildings first and the nearest capture point last.
 */
#include "alien/DeploySite.h"

#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"
#include "world/queries/RoleQueries.h"

#include <vector>

bool CanDeployHere(const CEntity& walker, bool ignoreCapturePoints)
{
    IEntityWorld* world = walker.GetWorld();
    if (walker.GetIsDead() || !world)
        return false;
    std::vector<CEntity*> near;
    world->GetSpatialGrid().QueryCircle(walker.GetPos(), kBuildingClearance, near);
    for (const CEntity* other : near)
    {
        if (other == &walker || !other->GetIsFriendlyWith(&walker) || !other->GetNotable() ||
            other->GetIsDead() || !other->GetBuilding())
            continue;
        // A building of radius 5 gives a reach of 15. The comparison is strict and on squares, so
        // a walker exactly 15 away passes this test.
        const float reach = other->GetRadius() + kBuildingClearance;
        if (other->DistanceSqTo(walker.GetPos()) < reach * reach)
            return false;
    }
    if (ignoreCapturePoints)
        return true;
    return GetDistanceToNearestCapturePoint(world->GetRoles(), walker.GetPos()) >= kPointClearance;
}
