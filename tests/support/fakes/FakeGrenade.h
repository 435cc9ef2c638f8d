#pragma once

#include "support/TestEntity.h"
#include "world/contracts/Grenade.h"

// A grenade whose blast reaches positions strictly within its blast radius
// of its target. Made with a target, it stands there.
class CFakeGrenade : public CTestEntity, public IGrenade
{
public:
    CFakeGrenade(IEntityWorld* world, const vect2f& targetPoint, float radius = 5.0f)
        : CTestEntity(world, targetPoint), target(targetPoint), blastRadius(radius)
    {
    }
    bool GetIsThreatTo(const vect2f& position) const override
    {
        return (position - target).LengthSq() < blastRadius * blastRadius;
    }

    vect2f target;
    float blastRadius;

protected:
    // A grenade of the given size at pos, not aimed yet.
    CFakeGrenade(IEntityWorld* world, const vect2f& pos, float entityRadius, float radius)
        : CTestEntity(world, pos, entityRadius), blastRadius(radius)
    {
    }
};
