#include "alien/AlienClasses.h"

#include "world/EntityFactory.h"

void RegisterAlienClasses(CEntityFactory& factory)
{
    RegisterAlienScriptClasses(factory.GetScriptClasses());

    // No alien class exists yet: a level's drawings' alien objects are skipped
    // with a log line. Each class registers its maker here as it arrives.
}
