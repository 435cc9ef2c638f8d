/*
 * Holds the registered makers in one process-wide list and runs them in order on the services each
 * world hands in.
 */
#include "world/level/ServiceMakers.h"

CServiceMakers& CServiceMakers::GetInstance()
{
    static CServiceMakers instance;
    return instance;
}

void CServiceMakers::Register(Maker maker)
{
    if (maker)
        m_makers.push_back(std::move(maker));
}

void CServiceMakers::Make(CGameWorld& world, CWorldServices& services) const
{
    // A maker must not register another one during this loop, since growing the vector would
    // invalidate its iterators.
    for (const Maker& maker : m_makers)
        maker(world, services);
}
