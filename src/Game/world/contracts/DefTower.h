#pragma once

// A defence tower as the random map arranger sets one up around a
// build-point crate, and as a capture point keeps one in its ring. The
// aliens' CDefTower implements it beside CEntity.
class IDefTower
{
public:
    virtual ~IDefTower() = default;
    // At once in its finished idle state.
    virtual void ResetAnimations() = 0;
    // Cooling down, holding a target or still growing: a hive in need eats
    // the towers that are not first.
    virtual bool GetIsBusy() const = 0;
};
