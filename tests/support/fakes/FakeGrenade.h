#pragma once

#include "support/TestEntity.h"
#include "world/contracts/Grenade.h"

// A grenade whose blast reaches positions strictly within its radius of its
// target, where it stands.
class CFakeGrenade : public CTestEntity, public IGrenade
{
public:
    CFakeGrenade(IEntityWorld* world, const vect2f& target, float blastRadius = 5.0f)
        : CTestEntity(world, target), m_target(target), m_radius(blastRadius)
    {
    }
    bool GetIsThreatTo(const vect2f& position) const override
    {
        return (position - m_target).LengthSq() < m_radius * m_radius;
    }

private:
    vect2f m_target;
    float m_radius;
};
