/*
 * Registers a maker that puts a new CDialogueManager into a world's services as IDialogueManager,
 * without using the world itself.
 */
#include "frontend/DialogueClasses.h"

#include "frontend/DialogueManager.h"
#include "world/core/WorldServices.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterDialogueServices(CServiceMakers& makers)
{
    makers.Register([](CGameWorld& /*world*/, CWorldServices& services)
                    { services.Emplace<IDialogueManager>(std::make_unique<CDialogueManager>()); });
}
