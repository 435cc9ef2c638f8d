#include "support/AttackDirectorOf.h"

#include "world/WorldServices.h"

IAttackDirector& AttackDirectorOf(const CGameWorld& world)
{
    return *world.GetServices().Find<IAttackDirector>();
}
