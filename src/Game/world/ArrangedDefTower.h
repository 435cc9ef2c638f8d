#pragma once

// What the random map arranger asks of a defence tower it puts around a
// build-point crate; the alien defence towers implement it.
class IArrangedDefTower
{
public:
    virtual ~IArrangedDefTower() = default;
    virtual void ResetAnimations() = 0;
};
