#pragma once

#include "engine/Vect2f.h"
#include "world/core/EntityFilter.h"

class CVectorMap;

// What a mine field may plant a sticky bomb on: an entity the bomb's blast
// can hurt, that carries no bomb yet and that the field sees. Grown hives,
// towers and eggs shrug the blast off, so a mine is not wasted on them.
class StickyBombTargetFilter : public IEntityFilter
{
public:
    // The map must outlive the filter.
    StickyBombTargetFilter(const CVectorMap& map, const vect2f& origin) : m_map(map), m_origin(origin) {}

    bool Accept(CEntity* candidate, float distanceSq, float value) override;

private:
    const CVectorMap& m_map;
    vect2f m_origin;
};
