#include "support/MissionEndOf.h"

#include "world/WorldServices.h"

IMissionEnd& MissionEndOf(const IEntityWorld& world)
{
    return *world.GetServices().Find<IMissionEnd>();
}
