#pragma once

// What the random map arranger asks of a human building it creates among the
// enemy structures; the human buildings implement it.
class IArrangedBuilding
{
public:
    virtual ~IArrangedBuilding() = default;
    // With true: the building starts in alien hands.
    virtual void Disable(bool feedFromCapturePoint) = 0;
};
