#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityFilter.h"

// The filter of threat-ranked searches that pick only what is really
// dangerous and really in view: a threat above 65 and no wall on the straight
// line from the origin to the candidate's centre. The line has no width, so a
// candidate half visible past a wall's end is still rejected. Reads the
// candidate's world's map; changes nothing.
class CLineOfSightThreatFilter : public IEntityFilter
{
public:
    explicit CLineOfSightThreatFilter(const vect2f& origin) : m_origin(origin) {}

    // The distance is not read. A threat of 65 or less (or not a number) fails
    // without a line test.
    bool Accepts(CEntity* candidate, float distance, float threat) const;
    bool Accept(CEntity* candidate, float distance, float threat) override
    {
        return Accepts(candidate, distance, threat);
    }

    static constexpr float kMinThreat = 65.0f;

private:
    vect2f m_origin;
};
