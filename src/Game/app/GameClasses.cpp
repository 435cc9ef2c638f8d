#include "app/GameClasses.h"

#include "alien/AlienClasses.h"
#include "effects/EffectClasses.h"
#include "frontend/FrontendClasses.h"
#include "human/HumanClasses.h"
#include "mission/MissionClasses.h"
#include "online/EventReporter.h"
#include "world/core/EntityFactory.h"
#include "world/core/WorldServices.h"

void RegisterGameClasses(CEntityFactory& factory)
{
    RegisterEffectClasses(factory);
    RegisterHumanClasses(factory);
    RegisterAlienClasses(factory);
    RegisterMissionClasses(factory);
    RegisterFrontendClasses(factory);
    // Every level reports to the one process-wide reporter, which drops the
    // reports unless it was started.
    factory.RegisterServiceMaker([](CGameWorld&, CWorldServices& services)
                                 { services.Attach<IEventReporter>(&CEventReporter::GetInstance()); });
}
