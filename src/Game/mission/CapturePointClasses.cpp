/*
 * Hands the entity factory a maker for capture points, built from a spawn's world and position.
 */
#include "mission/CapturePoint.h"
#include "mission/MissionClasses.h"
#include "world/core/EntityFactory.h"

void RegisterCapturePointClasses(CEntityFactory& factory)
{
    factory.Register("CCapturePoint",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CCapturePoint(spawn.world, spawn.position); });
}
