#include "effects/EffectClasses.h"

#include "effects/EffectServices.h"
#include "world/EntityFactory.h"
#include "world/EntityWorld.h"
#include "world/WorldServices.h"

#include <memory>

void RegisterEffectClasses(CEntityFactory& factory)
{
    RegisterEffectScriptClasses(factory.GetScriptClasses());

    // No effect class exists yet: a level runs without the effects the world
    // asks for (it skips each). Each registers its maker here as it arrives.
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IEffectSpawner>(std::make_unique<CEffectServices>(EntityWorldOf(world))); });
}
