#pragma once

#include "engine/ClampedCounter.h"

class CHuman;

// The saboteur's cloak, owned by the marine: a player's saboteur is hidden
// from the aliens unless something it tows gives it away, and the cloak
// costs the level's shared ammunition one point at a steady period while it
// hides a player's marine. Other classes, and an infested saboteur, have no
// cloak. Main thread.
class CMarineCloak
{
public:
    explicit CMarineCloak(CHuman* owner) : m_owner(owner) {}
    CMarineCloak(const CMarineCloak&) = delete;
    CMarineCloak& operator=(const CMarineCloak&) = delete;

    // A new weapon class: a saboteur is hidden at once and its first point
    // falls due sooner than the rest; any other class shows.
    void Arm(bool saboteur);
    // Hides or shows the marine for this step, then charges the step.
    void Update(int dt, bool revealed);

private:
    CHuman* m_owner; // owns this part
    // Zero maximum: no cloak.
    CClampedCounter m_drainTimer{0, 0};
};
