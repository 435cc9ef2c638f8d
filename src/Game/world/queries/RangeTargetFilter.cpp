/*
 * Turns candidates down by squared range first, then by whether the damage type would be wasted on
 * them.
 */
#include "world/queries/RangeTargetFilter.h"

#include "world/queries/TargetFilter.h"

bool CRangeTargetFilter::Accepts(const CEntity* candidate, float distanceSq) const
{
    // Both sides are squared: with a minimum range of 10, a distanceSq of 99 fails and 100 goes
    // on.
    if (distanceSq < m_minRange * m_minRange)
        return false;
    return !GetIsDamageWasted(*candidate, m_damageType, distanceSq);
}
