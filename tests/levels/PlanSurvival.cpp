#include "LevelPlans.h"
#include "SquadRoute.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <string>

// The survival levels are won by holding out, not by taking the nests: the
// whole squad digs in on its landing point and fights what comes to it. Leaving the point for a nest would test the plain
// tactic again and could end the level early with every nest taken.

namespace
{
// The squad stands this close round its point: on it, so the point cannot
// be taken while one of them lives.
constexpr float kHoldRadius = 6.0f;

// The point the level lands the marines on: the generated caves name it
// "Landing_Point"; a drawn level names none, so the held point nearest the
// squad stands in for it (the drawing's own marine point).
CEntity* HomeOf(CScriptedPlayer& player)
{
    if (CEntity* landing = player.Find("Landing_Point"))
        return landing;
    return player.NearestHeldPoint();
}

void HoldTheLandingPoint(CScriptedPlayer& player)
{
    const std::vector<CEntity*> squad = player.Squad();
    if (squad.empty())
        return;
    CEntity* home = HomeOf(player);
    if (!home)
        return;
    // No attack orders: the marines shoot what comes from where they stand,
    // and an order to chase would walk them off the point.
    if ((CentreOf(squad) - home->GetPos()).Length() > kHoldRadius)
        player.SendTo(squad, home->GetPos() + vect2f(1.0f, 1.0f));
}

const bool kRegistered = [] {
    for (const char* level : {"random/survival1.lua", "random/survival2.lua", "debug/survival.lua"})
        RegisterLevelPlan(level, [] { return PlanOf(HoldTheLandingPoint); });
    return true;
}();
} // namespace
