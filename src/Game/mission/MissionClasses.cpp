#include "mission/MissionClasses.h"

#include "world/EntityFactory.h"

void RegisterMissionClasses(CEntityFactory& factory)
{
    RegisterMissionScriptClasses(factory.GetScriptClasses());

    // No mission class exists yet: a level runs without capture points,
    // mutations, statistics, objectives or triggers (the world skips each).
    // Each class registers its maker here as it arrives.
}
