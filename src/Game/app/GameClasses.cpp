/*
 * Fills the entity factory and the list of service makers one subsystem at a time, then adds a
 * last maker that attaches the shared event reporter to a level's services.
 */
#include "app/GameClasses.h"

#include "alien/AlienClasses.h"
#include "effects/EffectClasses.h"
#include "frontend/FrontendClasses.h"
#include "human/HumanClasses.h"
#include "mission/MissionClasses.h"
#include "online/EventReporter.h"
#include "world/core/EntityFactory.h"
#include "world/core/WorldServices.h"
#include "world/level/ServiceMakers.h"

void RegisterGameClasses(CEntityFactory& factory, CServiceMakers& makers)
{
    // Each layer registers its entity classes before its services; the front end brings services
    // alone.
    RegisterEffectClasses(factory);
    RegisterEffectServices(makers);
    RegisterHumanClasses(factory);
    RegisterHumanServices(makers);
    RegisterAlienClasses(factory);
    RegisterAlienServices(makers);
    RegisterMissionClasses(factory);
    RegisterMissionServices(makers);
    RegisterFrontendServices(makers);
    // Every level reports to the one process-wide reporter, which drops the
    // reports unless it was started.
    makers.Register([](CGameWorld&, CWorldServices& services)
                    { services.Attach<IEventReporter>(&CEventReporter::GetInstance()); });
}
