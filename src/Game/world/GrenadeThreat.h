#pragma once

#include "engine/Vect2f.h"

// A grenade in flight as the safety test sees it. The grenade class
// implements it beside CEntity; the world finds it with dynamic_cast.
class IGrenadeThreat
{
public:
    virtual ~IGrenadeThreat() = default;
    // The position lies strictly within the blast radius of the target point.
    virtual bool ThreatensPosition(const vect2f& position) const = 0;
};
