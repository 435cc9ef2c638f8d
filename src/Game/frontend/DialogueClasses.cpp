#include "frontend/DialogueClasses.h"

#include "frontend/DialogueManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/WorldServices.h"

#include <memory>

void RegisterDialogueClasses(CEntityFactory& factory)
{
    factory.RegisterServiceMaker(
        [](CGameWorld& /*world*/, CWorldServices& services)
        { services.Emplace<IDialogueManager>(std::make_unique<CDialogueManager>()); });
}
