#include "effects/EffectClasses.h"

#include "world/EntityFactory.h"

void RegisterEffectClasses(CEntityFactory& factory)
{
    RegisterEffectScriptClasses(factory.GetScriptClasses());

    // No effect class exists yet: a level runs without the effects the world
    // asks for (it skips each). Each registers its maker here as it arrives.
}
