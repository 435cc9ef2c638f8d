#include "effects/EffectClasses.h"

#include "effects/EffectServices.h"
#include "effects/TargetSign.h"
#include "effects/WarningMarker.h"
#include "effects/WarningWave.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"
#include "world/level/EntityWorldOf.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterEffectClasses(CEntityFactory& factory)
{
    RegisterEffectScriptClasses(factory.GetScriptClasses());

    // The effects the world and level data make by class name; the rest are
    // asked for through the effect spawner below.
    factory.Register("CTargetSign",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CTargetSign(spawn.world, spawn.position.x, spawn.position.y); });
    factory.Register("CWarningWave",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CWarningWave(spawn.world, spawn.position.x, spawn.position.y); });
    // The variant is the pointer's kind.
    factory.Register(
        "CWarningMarker",
        [](const EntitySpawn& spawn) -> CEntity*
        { return new CWarningMarker(spawn.world, spawn.position.x, spawn.position.y, spawn.variant); });
}

void RegisterEffectServices(CServiceMakers& makers)
{
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IEffectSpawner>(std::make_unique<CEffectServices>(EntityWorldOf(world))); });
}
