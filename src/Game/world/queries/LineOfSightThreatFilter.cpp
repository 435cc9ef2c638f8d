/*
 * Settles the cheap threat and null checks first, so the map's wall test runs only for candidates
 * that pass them.
 */
#include "world/queries/LineOfSightThreatFilter.h"

#include "map/VectorMap.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

bool CLineOfSightThreatFilter::Accepts(CEntity* candidate, float, float threat) const
{
    if (!(threat > kMinThreat) || !candidate || !candidate->GetWorld())
        return false;
    return !candidate->GetWorld()->GetVectorMap().RaycastNoHitPoint(m_origin, candidate->GetPos());
}
