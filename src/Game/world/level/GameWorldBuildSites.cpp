/*
 * Answers whether a building site is free, using the world's own map and spatial grid.
 */
#include "world/level/GameWorld.h"

#include "world/contracts/BuildingPlacement.h"

bool CGameWorld::GetIsBuildSiteFree(const vect2f& position, float radius, CEntity** blocker)
{
    return IsBuildSiteFree(*m_vectorMap, m_spatialGrid, position, radius, blocker);
}
