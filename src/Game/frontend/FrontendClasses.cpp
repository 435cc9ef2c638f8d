#include "frontend/FrontendClasses.h"

#include "frontend/DialogueClasses.h"
#include "world/EntityFactory.h"

void RegisterFrontendClasses(CEntityFactory& factory)
{
    // The scoreboard does not exist yet: the world stays after its end fade.
    // Each part of the front end registers its makers here as it arrives.
    RegisterDialogueClasses(factory);
}
