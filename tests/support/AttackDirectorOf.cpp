#include "support/AttackDirectorOf.h"

#include "world/WorldServices.h"

IAttackDirector& AttackDirectorOf(const IEntityWorld& world)
{
    return *world.GetServices().Find<IAttackDirector>();
}
