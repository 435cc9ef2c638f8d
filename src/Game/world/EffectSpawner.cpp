/*
 * Finds the world's effect spawner service; a null world yields null.
 */
#include "world/EffectSpawner.h"

#include "world/EntityWorld.h"
#include "world/WorldServices.h"

IEffectSpawner* EffectsOf(IEntityWorld* world)
{
    return world ? world->GetServices().Find<IEffectSpawner>() : nullptr;
}
