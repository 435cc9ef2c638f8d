/*
 * Decides whether one candidate may take a sticky bomb; the map ray is cast only after both entity
 * tests pass.
 */
#include "human/StickyBombTargetFilter.h"

#include "human/StickyBomb.h"
#include "map/VectorMap.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

bool StickyBombTargetFilter::Accept(CEntity* candidate, float, float)
{
    return !candidate->GetIsImmuneTo(DT_STICKY) && !CStickyBomb::GetIsAttached(candidate) &&
           !m_map.RaycastNoHitPoint(m_origin, candidate->GetPos());
}
