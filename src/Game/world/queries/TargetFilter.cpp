/*
 * Judges a weapon's candidates by weight, damage type, sight and minimum range, in that order. The
 * damage test is a free function, so it works without a filter object.
 */
#include "world/queries/TargetFilter.h"

#include "map/VectorMap.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <algorithm>
#include <limits>

namespace
{
// Flames still reach a burning target this close (7 units, squared), so a
// flamer does not turn away from what is already on fire next to it.
constexpr float kBurningReachSq = 49.0f;
} // namespace

bool GetIsDamageWasted(const CEntity& candidate, int damageType, float distanceSq)
{
    if (candidate.GetIsImmuneTo(damageType))
        return true;
    // At exactly 49 the fire is already wasted; at 48 a burning candidate still counts as a
    // target.
    if (damageType == DT_BURN && candidate.GetIsBurning() && !(distanceSq < kBurningReachSq))
        return true;
    return damageType == DT_POISON && candidate.GetIsDamageTallyAtLeastHP();
}

// No weight is below negative infinity, so the weight test cannot reject anything.
CTargetFilter::CTargetFilter(const CVectorMap& map, const vect2f& origin, int damageType)
    : CTargetFilter(map, origin, -std::numeric_limits<float>::infinity(), damageType)
{
}

CTargetFilter::CTargetFilter(const CVectorMap& map, const vect2f& origin, float minWeight, int damageType)
    : m_map(map), m_origin(origin), m_minWeight(minWeight),
      m_nearestOffered(std::numeric_limits<float>::infinity()), m_damageType(damageType)
{
}

bool CTargetFilter::IsAcceptable(CEntity* candidate, float distanceSq, float weight)
{
    // Must stay ahead of the early returns, or rejected candidates would be missing from the
    // nearest distance.
    m_nearestOffered = std::min(m_nearestOffered, distanceSq);
    if (weight < m_minWeight)
        return false;
    if (GetIsDamageWasted(*candidate, m_damageType, distanceSq))
        return false;
    if (m_map.RaycastNoHitPoint(m_origin, candidate->GetPos()))
        return false;
    // Strictly greater: a minimum distance of 5 is stored as 25, so 25 fails and 26 passes. With
    // the default of 0, a candidate at distance 0 fails too.
    return distanceSq > m_minDistanceSq;
}
