#pragma once

#include <string>

// A building of the player's side as the orders code and the HUD ask it:
// what recycling it gives back, how the build order announces it, and what
// losing a research takes from it.
class IHumanBuilding
{
public:
    virtual ~IHumanBuilding() = default;
    virtual int GetBPCost() const = 0;
    // The name the build notification carries.
    virtual std::string GetNoteName() const = 0;
    // The key its placement goes by ("Turret", "Mines", "ShieldProj" ...).
    virtual std::string GetBuildingKey() const = 0;
    // Being raised (status 1), as opposed to planned, complete or ruined.
    virtual bool GetIsUnderConstruction() const { return false; }
    // Taken over by the aliens.
    virtual bool GetIsInfested() const { return false; }
    virtual void Recycle() {}
    // Finished at once (the debug keys).
    virtual void CompleteBuilding() = 0;
    // Handed to the aliens and switched off; with tentacle a feeding tentacle
    // links it to the nearest capture point.
    virtual void Disable(bool tentacle) = 0;
};
