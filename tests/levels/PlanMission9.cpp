#include "LevelPlans.h"
#include "MissionSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <algorithm>
#include <cfloat>
#include <memory>

namespace
{
// The towers and brood this near the marines are shot before anything
// else: walking past them to the hive costs the squad.
constexpr float kThreatReach = 40.0f;
// The longest walk ordered at one click, so the place clicked stays in
// view with the squad.
constexpr float kLeg = 50.0f;
// A marine further than this from the others (one fresh from the descent,
// one left behind) is waited for before the squad goes on.
constexpr float kSpread = 30.0f;

// Last Light: the guard nests stay burnt once taken, so the whole squad
// goes together for the nearest one still standing, clears the towers and
// brood round its hive, shoots the hive down, then stands on its point;
// once no nest is left, every marine turns on the queen.
class CMission9Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> squad = player.Squad();
        if (squad.empty())
            return;
        const vect2f centre = CentreOfMarines(squad);
        CCapturePoint* nest = player.NearestNest();
        // Once the guard is broken the spines by the chamber are left
        // standing: they regrow faster than rifles wear them down, and the
        // queen's death ends it.
        CEntity* queen = player.Entity("Queen");
        if (!nest && queen)
        {
            // At her, then the grenade order on her: the squad is read
            // afresh, as the first order stepped the world.
            const vect2f at = queen->GetPos();
            player.OrderSquadInView(at);
            player.ThrowGrenade(player.Squad(), at);
            return;
        }
        if (CEntity* threat = NearestThreat(player, centre, kThreatReach))
        {
            player.OrderSquadInView(threat->GetPos());
            return;
        }
        // The whole squad or nobody: the ones ahead fall back onto the
        // rest and the stragglers walk up, so a nest is never stormed by
        // half of it.
        // Onto the marine nearest the middle: the middle itself may lie in a
        // pillar, where no order lands.
        float spread = 0.0f;
        vect2f rally = centre;
        float rallyDistance = FLT_MAX;
        for (const CEntity* marine : squad)
        {
            const float distance = (marine->GetPos() - centre).Length();
            spread = std::max(spread, distance);
            if (distance < rallyDistance)
            {
                rallyDistance = distance;
                rally = marine->GetPos();
            }
        }
        if (spread > kSpread)
        {
            player.OrderSquadInView(rally);
            return;
        }
        vect2f goal;
        if (nest)
        {
            CEntity* hive = nest->GetHive();
            goal = hive && !hive->GetIsDead() ? hive->GetPos() : nest->GetPos() + vect2f(1.0f, 1.0f);
        }
        else
            return;
        // A right click on the hive or the queen attacks it; beside the
        // point, it walks the squad onto it.
        const vect2f at = (goal - centre).Length() <= kLeg ? goal : player.AlongTheWay(centre, goal, kLeg);
        player.OrderSquadInView(at);
    }
};

const bool registered =
    RegisterLevelPlan("missions/mission9.lua", [] { return std::make_unique<CMission9Plan>(); });
} // namespace
