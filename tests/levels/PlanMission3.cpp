#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "MissionSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace
{
// The level raises its nests a moment after the landing; before that the
// map shows none standing.
constexpr long kNestsRiseMs = 1000;
// What the squad turns on before it walks on: about a rifle's reach.
constexpr float kThreatReach = 30.0f;
// The margin the box round the marines keeps beyond the outermost.
constexpr float kBoxMargin = 3.0f;
// The whole map, to count the nests the map still shows.
constexpr float kWholeMap = 100000.0f;

// Whether the place lies in the box a player drags round the marines.
bool InBoxOf(const std::vector<CEntity*>& marines, const vect2f& p)
{
    vect2f low(FLT_MAX, FLT_MAX);
    vect2f high(-FLT_MAX, -FLT_MAX);
    for (const CEntity* marine : marines)
    {
        low = vect2f(std::min(low.x, marine->GetPos().x), std::min(low.y, marine->GetPos().y));
        high = vect2f(std::max(high.x, marine->GetPos().x), std::max(high.y, marine->GetPos().y));
    }
    return p.x >= low.x - kBoxMargin && p.x <= high.x + kBoxMargin && p.y >= low.y - kBoxMargin &&
           p.y <= high.y + kBoxMargin;
}

// The nests whose points the map still shows as the aliens'.
int NestsLeft(const CScriptedPlayer& player)
{
    int left = 0;
    for (const CEntity* entity : player.EntitiesNear(player.SquadCentre(), kWholeMap))
        if (const auto* point = dynamic_cast<const CCapturePoint*>(entity); point && !point->IsLocked())
            ++left;
    return left;
}

// Hollow Town, as its words lead: a marine stays on the landing point, the
// squad's one foothold, as the Commander asks; the rest burn the nests the
// arrows mark, then go into the hall once it is marked, and put down the
// colonists who rise there.
class CMission3Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        // The fallen come back on the landing point, so the others often
        // gather round it, and a box dragged round them takes the guard
        // along: he is clicked alone and sent back once the others have
        // their orders.
        int guardKey = 0;
        for (const CEntity* marine : player.Squad())
            if (std::find(team.begin(), team.end(), marine) == team.end() && InBoxOf(team, marine->GetPos()))
                guardKey = marine->GetHandleKey();
        Order(player, team);
        const CEntity* point = player.Find("Landing_Point");
        if (guardKey == 0 || !point)
            return;
        for (CEntity* marine : player.Squad())
            if (marine->GetHandleKey() == guardKey)
            {
                player.LookAt(marine->GetPos());
                player.Pick(marine);
                player.Order(point->GetPos() + vect2f(1.0f, 1.0f));
                return;
            }
    }

private:
    void Order(CScriptedPlayer& player, const std::vector<CEntity*>& team)
    {
        if (team.empty() || Gather(player, team))
            return;
        // What a rifle can hit near the squad first: not a spitter's shot in
        // flight, nor an egg, which the Scout says to keep away from.
        if (CEntity* alien = NearestThreat(player, CentreOfMarines(team), kThreatReach))
        {
            player.SendAlongWay(team, alien->GetPos());
            return;
        }
        GoFor(player, team, m_lead.Target(player, team));
    }

    CArrowLead m_lead;
};

const bool registered =
    RegisterLevelPlan("missions/mission3.lua", [] { return std::make_unique<CMission3Plan>(); });
const bool checked = RegisterObjectiveChecks(
    "missions/mission3.lua",
    {
        // The nests rise a moment after the landing.
        {"clear", [](CScriptedPlayer& player)
         { return player.GetSteps() * player.GetStepMs() > kNestsRiseMs && NestsLeft(player) == 0; }},
        // The colonists rise as the hall is searched.
        {"hall", [](CScriptedPlayer& player) { return player.Find("Colonist_1") != nullptr; }},
        {"colonists", AllFallen({"Colonist_1", "Colonist_2", "Colonist_3"})},
    });
} // namespace
