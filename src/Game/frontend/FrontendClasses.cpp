#include "frontend/FrontendClasses.h"

#include "world/EntityFactory.h"

void RegisterFrontendClasses(CEntityFactory& /*factory*/)
{
    // Neither the dialogue manager nor the scoreboard exists yet: a level's
    // tutorial texts go to the log, and the world stays after its end fade.
    // Each registers its service maker here as it arrives.
}
