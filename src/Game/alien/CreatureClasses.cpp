/*
 * Registers a maker for each creature class through one shared template, so that the factory can
 * build it from its name. A class added here needs a constructor taking a world and a position.
 */
#include "alien/AlienClasses.h"

#include "alien/BruteZombie.h"
#include "alien/SandKing.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/Zombie.h"
#include "world/core/EntityFactory.h"

namespace
{
// Type and name are passed separately and the compiler cannot compare them, so a new line must
// keep them matching.
template <class Creature> void RegisterCreature(CEntityFactory& factory, const char* className)
{
    factory.Register(className,
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new Creature(spawn.world, spawn.position); });
}
} // namespace

void RegisterCreatureClasses(CEntityFactory& factory)
{
    RegisterCreature<CZombie>(factory, "CZombie");
    RegisterCreature<CBruteZombie>(factory, "CBruteZombie");
    RegisterCreature<CSpitter>(factory, "CSpitter");
    RegisterCreature<CSuicideZombie>(factory, "CSuicideZombie");
    RegisterCreature<CSandKing>(factory, "CSandKing");
}
