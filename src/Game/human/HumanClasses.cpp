#include "human/HumanClasses.h"

#include "world/EntityFactory.h"

void RegisterHumanClasses(CEntityFactory& factory)
{
    RegisterHumanScriptClasses(factory.GetScriptClasses());

    // No human class exists yet: a level runs without a squad, upgrades or
    // human buildings, and its drawings' human objects are skipped with a log
    // line. Each class registers its maker here as it arrives.
}
