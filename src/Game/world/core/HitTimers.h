#pragma once

// The timers a unit keeps up while something keeps hurting it: how long it
// stays seen by the aliens and how long it counts as under fire. Effects
// that cling to a unit (static sparks) raise them every step without knowing
// the unit's class; units that keep such timers implement it.
class IHitTimers
{
public:
    // Keeps the unit revealed for at least ms from now.
    virtual void RaiseRevealTimer(int ms) = 0;
    // Raises the unit's hit timer to that share of its full length when it
    // stands lower.
    virtual void RaiseHitTimer(float fraction) = 0;

protected:
    ~IHitTimers() = default;
};
