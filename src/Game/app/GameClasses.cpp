#include "app/GameClasses.h"

#include "alien/AlienClasses.h"
#include "effects/EffectClasses.h"
#include "frontend/FrontendClasses.h"
#include "human/HumanClasses.h"
#include "mission/MissionClasses.h"

void RegisterGameClasses(CEntityFactory& factory)
{
    RegisterEffectClasses(factory);
    RegisterHumanClasses(factory);
    RegisterAlienClasses(factory);
    RegisterMissionClasses(factory);
    RegisterFrontendClasses(factory);
}
