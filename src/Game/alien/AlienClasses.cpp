#include "alien/AlienClasses.h"

#include "alien/AttackDirector.h"
#include "world/EntityFactory.h"
#include "world/EntityWorld.h"
#include "world/WorldServices.h"

#include <memory>

void RegisterAlienClasses(CEntityFactory& factory)
{
    RegisterAlienScriptClasses(factory.GetScriptClasses());
    RegisterAlienScriptTypes(factory.GetScriptEntityTypes());
    RegisterBulwarkClasses(factory);
    RegisterCreatureClasses(factory);
    RegisterStructureClasses(factory);

    // A level's drawings' alien objects of classes not built yet are skipped
    // with a log line. Each class registers its maker here as it arrives.
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IAttackDirector>(std::make_unique<CAttackDirector>(EntityWorldOf(world))); });
}
