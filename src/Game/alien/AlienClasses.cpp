/*
 * Connects the aliens to the rest of the game by filling registries the caller passes in: the
 * entity factory, the two script registries reached through it, and the service makers.
 */
#include "alien/AlienClasses.h"

#include "alien/AttackDirector.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"
#include "world/level/EntityWorldOf.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterAlienClasses(CEntityFactory& factory)
{
    RegisterAlienScriptClasses(factory.GetScriptClasses());
    RegisterAlienScriptTypes(factory.GetScriptEntityTypes());
    RegisterBulwarkClasses(factory);
    RegisterCreatureClasses(factory);
    RegisterStructureClasses(factory);
}

// The lambda captures nothing and builds a new director on each call; the director keeps a
// reference to the entity world it is given, so that world must outlive it.
void RegisterAlienServices(CServiceMakers& makers)
{
    // The attack director picks the aliens' targets and raids for the level.
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IAttackDirector>(std::make_unique<CAttackDirector>(EntityWorldOf(world))); });
}
