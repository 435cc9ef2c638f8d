#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "alien/HiveBoss.h"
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

// The point the squad holds nearest the place, or null: a person knows the
// rings he has taken.
const CCapturePoint* HeldPointNear(const CScriptedPlayer& player, const vect2f& at)
{
    constexpr float kWholeMap = 100000.0f;
    const CCapturePoint* nearest = nullptr;
    for (const CEntity* entity : player.EntitiesNear(at, kWholeMap))
        if (const auto* point = dynamic_cast<const CCapturePoint*>(entity);
            point && point->IsLocked() &&
            (!nearest || (point->GetPos() - at).Length() < (nearest->GetPos() - at).Length()))
            nearest = point;
    return nearest;
}

// Last Light, as its words lead: the guard nests stay burnt once taken, so
// the whole squad goes together for the nearest one the arrows mark, clears
// the towers and brood round its hive, shoots the hive down, then stands on
// its point; once the guard is broken the arrow marks the queen, and every
// marine turns on her with rifles and grenades, as the Commander says.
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
        CEntity* target = m_lead.Target(player, squad);
        CEntity* queen = target && dynamic_cast<CHiveBoss*>(target) ? target : nullptr;
        if (!queen)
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
        if (queen)
        {
            // The spines by the chamber are left standing: they regrow
            // faster than rifles wear them down, and the queen's death ends
            // it. The squad goes in through the burnt gate nest (the held
            // point nearest her), clear of the spines, then grenades her.
            vect2f front = queen->GetPos();
            if (const CCapturePoint* gate = HeldPointNear(player, queen->GetPos()))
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
        CCapturePoint* nest = PointOf(player, target);
        if (!nest || nest->IsLocked())
            return;
        CEntity* hive = nest->GetHive();
        const vect2f goal = hive && !hive->GetIsDead() ? hive->GetPos() : nest->GetPos() + vect2f(1.0f, 1.0f);
        // A right click on the hive attacks it; beside the point, it walks
        // the squad onto it.
        const vect2f at = (goal - centre).Length() <= kLeg ? goal : player.AlongTheWay(centre, goal, kLeg);
        player.OrderSquadInView(at);
    }

private:
    CArrowLead m_lead;
};

const bool registered =
    RegisterLevelPlan("missions/mission9.lua", [] { return std::make_unique<CMission9Plan>(); });
const bool checked = RegisterObjectiveChecks("missions/mission9.lua",
                                             {
                                                 {"guard",
                                                  [](CScriptedPlayer& player) {
                                                      return HeldNow(player, "Guard_West") &&
                                                             HeldNow(player, "Guard_East") &&
                                                             HeldNow(player, "Guard_Gate");
                                                  }},
                                                 {"queen", AllFallen({"Queen"})},
                                                 {"descent", AllFallen({"Queen"})},
                                             });
} // namespace
