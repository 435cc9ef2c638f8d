#pragma once

#include <string>

// A building of the player's side as the orders code asks it: what recycling
// it gives back and how the build order announces it.
class IHumanBuilding
{
public:
    virtual ~IHumanBuilding() = default;
    virtual int GetBPCost() const = 0;
    // The name the build notification carries ("Turret", "Mines" ...).
    virtual std::string GetNoteName() const = 0;
};
