/*
 * Decides whether a round building site is free, testing walls first and then the living buildings
 * that the spatial grid reports nearby.
 */
#include "world/GameWorld.h"

#include "map/VectorMap.h"
#include "world/Entity.h"

#include <vector>

bool CGameWorld::GetIsBuildSiteFree(const vect2f& position, float radius, CEntity** blocker)
{
    // Cleared first, so false with a null blocker means a wall.
    if (blocker)
        *blocker = nullptr;
    if (m_vectorMap->CircleHitsWall(position, radius) || m_vectorMap->IsInsideWall(position))
        return false;
    std::vector<CEntity*> nearby;
    m_spatialGrid.QueryCircle(position, radius, nearby);
    for (CEntity* entity : nearby)
    {
        if (!entity->GetBuilding() || entity->GetIsDead())
            continue;
        const float reach = radius + entity->GetRadius();
        // Touching already blocks: radii 3 and 2 need centres more than 5 apart.
        if (entity->DistanceSqTo(position) <= reach * reach)
        {
            if (blocker)
                *blocker = entity;
            return false;
        }
    }
    return true;
}
