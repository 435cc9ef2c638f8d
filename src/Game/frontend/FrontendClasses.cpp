#include "frontend/FrontendClasses.h"

#include "frontend/DialogueClasses.h"
#include "frontend/ScoreboardRules.h"
#include "world/core/EntityFactory.h"
#include "world/core/WorldServices.h"
#include "world/level/GameWorldMaker.h"

#include <memory>

void RegisterFrontendClasses(CEntityFactory& factory)
{
    RegisterDialogueClasses(factory);
    // The level hands itself over to the scoreboard when its end fade is over.
    factory.RegisterServiceMaker(
        [](CGameWorld& world, CWorldServices& services)
        { services.Emplace<IMissionRules>(std::make_unique<CScoreboardRules>(GameStateOf(world), services)); });
}
