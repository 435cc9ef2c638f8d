/*
 * Finds the director among the world's services by interface type.
 */
#include "support/AttackDirectorOf.h"

#include "world/core/WorldServices.h"

IAttackDirector& AttackDirectorOf(const IEntityWorld& world)
{
    return *world.GetServices().Find<IAttackDirector>();
}
