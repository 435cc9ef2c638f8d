#include "support/GameClasses.h"

#include "app/GameClasses.h"
#include "world/core/EntityFactory.h"
#include "world/level/ServiceMakers.h"

void UseGameClasses()
{
    // The factory refuses a second registration of a class: register once per
    // test program.
    static const bool registered =
        (RegisterGameClasses(CEntityFactory::GetInstance(), CServiceMakers::GetInstance()), true);
    (void)registered;
}
