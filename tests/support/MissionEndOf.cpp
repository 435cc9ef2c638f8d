/*
 * Fetches a world's mission-end service, which must already be attached.
 */
#include "support/MissionEndOf.h"

#include "world/core/WorldServices.h"

IMissionEnd& MissionEndOf(const IEntityWorld& world)
{
    return *world.GetServices().Find<IMissionEnd>();
}
