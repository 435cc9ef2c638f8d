#include "LevelPlans.h"
#include "MissionSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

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
// How near the burnt gate nest the squad gathers before it goes for the
// queen.
constexpr float kAtTheGate = 20.0f;
constexpr float kPastTheGate = 15.0f;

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
        CEntity* threat = nest ? NearestThreat(player, centre, kThreatReach) : nullptr;
        if (threat)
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
        // Once the guard is broken the spines by the chamber are left
        // standing: they regrow faster than rifles wear them down, and the
        // queen's death ends it. The squad goes in through the burnt gate
        // nest, clear of the spines, then grenades her.
        CEntity* queen = player.Entity("Queen");
        const CEntity* gate = player.Find("Guard_Gate");
        if (!nest && queen)
        {
            // Just past the point towards her: a click on the point itself
            // would be read as an order to it.
            vect2f front = queen->GetPos();
            if (gate)
            {
                const vect2f towards = queen->GetPos() - gate->GetPos();
                front = gate->GetPos() + towards * (kPastTheGate / std::max(towards.Length(), 1.0f));
            }
            if ((centre - front).Length() > kAtTheGate &&
                (centre - queen->GetPos()).Length() > (front - queen->GetPos()).Length())
            {
                const vect2f at =
                    (front - centre).Length() <= kLeg ? front : player.AlongTheWay(centre, front, kLeg);
                player.OrderSquadInView(at);
                return;
            }
            // At her, then the grenade order on her: the squad is read
            // afresh, as the first order stepped the world.
            const vect2f at = queen->GetPos();
            player.OrderSquadInView(at);
            player.ThrowGrenade(player.Squad(), at);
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
