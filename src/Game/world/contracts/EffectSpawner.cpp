/*
 * Looks the effects up in the world's services, accepting a null world.
 */
#include "world/contracts/EffectSpawner.h"

#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

IEffectSpawner* EffectsOf(IEntityWorld* world)
{
    return world ? world->GetServices().Find<IEffectSpawner>() : nullptr;
}
