#pragma once

#include <string>

// A building of the player's side as the world (its orders, HUD, respawns
// and debug keys) and the random map arranger ask it: its status, what
// recycling it gives back, how the build order announces it, and the
// changes of hands. The human side's CHumanBuilding implements it beside
// CEntity; the world finds it with dynamic_cast.
class IHumanBuilding
{
public:
    virtual ~IHumanBuilding() = default;

    // --- status -------------------------------------------------------------------------
    // Being raised, as opposed to planned, complete or ruined.
    virtual bool GetIsConstructing() const = 0;
    virtual bool GetIsComplete() const = 0;
    // Not a ruin, complete and not dead: it may serve (the search for a
    // teleport beacon asks every beacon).
    virtual bool GetIsOperational() const = 0;
    // Taken over by the aliens (team TEAM_RED).
    virtual bool GetIsInfested() const = 0;

    // --- what it is -----------------------------------------------------------------------
    virtual int GetBPCost() const = 0;
    // The name the build notification carries.
    virtual std::string GetNoteName() const = 0;
    // The key its placement goes by ("Turret", "Mines", "ShieldProj" ...).
    virtual std::string GetBuildingKey() const = 0;

    // --- changes ------------------------------------------------------------------------------
    // Recycled for its build points.
    virtual void Recycle() = 0;
    // Finished at once (the debug keys, the arranger's marine points).
    virtual void CompleteBuilding() = 0;
    // Handed to the aliens, completed and switched off; withTentacle: a
    // feeding tentacle links it to the capture point it stands by.
    virtual void Infest(bool withTentacle) = 0;
};
