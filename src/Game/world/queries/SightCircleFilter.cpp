/*
 * Checks the circle around the centre before the costlier wall test, which starts from the origin
 * instead.
 */
#include "world/queries/SightCircleFilter.h"

#include "map/VectorMap.h"
#include "world/core/Entity.h"

bool CSightCircleFilter::IsAcceptable(CEntity* candidate, float, float)
{
    // Measured afresh from the centre, because the search's own distance may be taken from another
    // point.
    const float distanceSq = (candidate->GetPos() - m_centre).LengthSq();
    // A candidate exactly on the circle is outside.
    if (!(distanceSq < m_radius * m_radius))
        return false;
    return !m_map.RaycastNoHitPoint(m_origin, candidate->GetPos());
}
