#include "support/GameClasses.h"

#include "app/GameClasses.h"
#include "world/core/EntityFactory.h"

void UseGameClasses()
{
    // The factory refuses a second registration of a class: register once per
    // test program.
    static const bool registered = (RegisterGameClasses(CEntityFactory::GetInstance()), true);
    (void)registered;
}
