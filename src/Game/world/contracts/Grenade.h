#pragma once

#include "engine/Vect2f.h"

// A marine's grenade in flight as the world's grenade safety test sees it.
// The human side's CGrenade implements it beside CEntity; the spawner that
// throws it (a marine's toss, a mortar) lists it in the world's role index
// as ER_GRENADE (GrenadeSetup.h).
class IGrenade
{
public:
    virtual ~IGrenade() = default;
    // The position lies strictly within the blast radius of the target point.
    virtual bool GetIsThreatTo(const vect2f& position) const = 0;
};
