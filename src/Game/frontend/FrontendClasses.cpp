#include "frontend/FrontendClasses.h"

#include "frontend/DialogueClasses.h"
#include "frontend/ScoreboardRules.h"
#include "world/core/WorldServices.h"
#include "world/level/GameWorldMaker.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterFrontendServices(CServiceMakers& makers)
{
    RegisterDialogueServices(makers);
    // The level hands itself over to the scoreboard when its end fade is over.
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMissionRules>(std::make_unique<CScoreboardRules>(GameStateOf(world), services)); });
}
