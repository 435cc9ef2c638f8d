#pragma once

// A defence tower as the random map arranger sets one up around a
// build-point crate. The aliens' CDefTower implements it beside CEntity.
class IDefTower
{
public:
    virtual ~IDefTower() = default;
    // At once in its finished idle state.
    virtual void ResetAnimations() = 0;
};
