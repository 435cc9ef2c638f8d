#pragma once

#include "world/core/Entity.h"

class IPointerWorldPosition;

// A player-side object the player steers with the pointer: each step it heads
// straight for the pointer's spot on the map at a fixed speed. It is a
// notable target for the aliens, is hit like an alien, and damage never
// kills it; only an explicit Kill takes it away. The creator adds it to the
// world. Main thread.
class CMouseFollower : public CEntity
{
public:
    static constexpr float kSpeed = 8.0f;
    static constexpr int kHitPoints = 30000;

    // The pointer source must outlive the follower.
    CMouseFollower(IEntityWorld* world, const vect2f& position, const IPointerWorldPosition& pointer);

    // Only steers: the world's movement step moves it, and none of the timers
    // or status effects of other entities apply to it.
    void Update(int dt) override;
    // Damage to zero leaves it standing at zero hit points.
    void Die(int overkill) override;

private:
    const IPointerWorldPosition& m_pointer;
};
