/*
 * Registers a maker for the bulwark under its class name, which builds it with the constructor's
 * defaults.
 */
#include "alien/AlienClasses.h"

#include "alien/Bulwark.h"
#include "world/core/EntityFactory.h"

void RegisterBulwarkClasses(CEntityFactory& factory)
{
    factory.Register("CBulwark",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CBulwark(spawn.world, spawn.position); });
}
