#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityFilter.h"

class CEntity;

// The target search of a weapon that cannot hit what stands next to it (the
// mortar): it turns down candidates nearer than the minimum range and those
// the weapon's damage would be wasted on (GetIsDamageWasted). It looks at
// no line of sight: the shell flies over walls. Built for one search.
class CRangeTargetFilter : public IEntityFilter
{
public:
    // damageType: the weapon's one damage bit (DT_NORMAL, DT_BURN, ...).
    CRangeTargetFilter(const vect2f& origin, float minRange, int damageType)
        : m_origin(origin), m_minRange(minRange), m_damageType(damageType)
    {
    }

    // distanceSq: from the origin to the candidate, as the search measured it.
    // A candidate exactly at the minimum range is taken.
    bool Accepts(const CEntity* candidate, float distanceSq) const;
    bool Accept(CEntity* candidate, float distanceSq, float /*weight*/) override
    {
        return Accepts(candidate, distanceSq);
    }

    const vect2f& GetOrigin() const { return m_origin; }

private:
    vect2f m_origin;
    float m_minRange;
    int m_damageType;
};
