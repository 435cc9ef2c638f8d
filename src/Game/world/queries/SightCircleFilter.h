#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityFilter.h"

class CVectorMap;

// The plainer filter of nearest-entity searches: inside a circle and in sight
// of an origin. The map must outlive it.
class CSightCircleFilter : public IEntityFilter
{
public:
    CSightCircleFilter(const CVectorMap& map, const vect2f& origin, const vect2f& centre, float radius)
        : m_map(map), m_origin(origin), m_centre(centre), m_radius(radius)
    {
    }
    // The distance and weight of the search play no part.
    bool IsAcceptable(CEntity* candidate, float distanceSq, float weight);
    bool Accept(CEntity* candidate, float distanceSq, float weight) override
    {
        return IsAcceptable(candidate, distanceSq, weight);
    }

private:
    const CVectorMap& m_map;
    vect2f m_origin;
    vect2f m_centre;
    float m_radius;
};
