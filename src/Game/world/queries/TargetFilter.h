#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityFilter.h"

class CEntity;
class CVectorMap;

// Whether a weapon's damage type would be wasted on the candidate, distanceSq
// away: it is immune to it; it is fire and the candidate already burns 7 units
// away or more (nearer, flames still finish it); it is poison and the poison
// already in the candidate will kill it.
bool GetIsDamageWasted(const CEntity& candidate, int damageType, float distanceSq);

// A weapon's view of one target search: the candidate must be hurt by the
// weapon's damage type, weigh at least the minimum, lie beyond the minimum
// range and be in sight of the origin. It also remembers the nearest
// candidate offered, accepted or not: a marine reads that after its search.
// Built on the stack for one search; the map must outlive it.
class CTargetFilter : public IEntityFilter
{
public:
    // Every weight passes.
    CTargetFilter(const CVectorMap& map, const vect2f& origin, int damageType);
    CTargetFilter(const CVectorMap& map, const vect2f& origin, float minWeight, int damageType);

    void SetMinDistance(float distance) { m_minDistanceSq = distance * distance; }
    // The smallest squared distance offered so far; +infinity before any.
    float GetNearestOffered() const { return m_nearestOffered; }

    // distanceSq from the searcher to the candidate; weight 1 where the
    // search has none.
    bool IsAcceptable(CEntity* candidate, float distanceSq, float weight);
    bool Accept(CEntity* candidate, float distanceSq, float weight) override
    {
        return IsAcceptable(candidate, distanceSq, weight);
    }

private:
    const CVectorMap& m_map;
    vect2f m_origin;
    float m_minWeight;
    float m_nearestOffered;
    float m_minDistanceSq = 0.0f;
    int m_damageType;
};
