#include "LevelPlans.h"
#include "MissionSteps.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <cfloat>

namespace
{
// How far the squad looks for the hall's risen colonists once it is inside.
constexpr float kHallSearchReach = 150.0f;
// The margin the box round the marines keeps beyond the outermost.
constexpr float kBoxMargin = 3.0f;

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

// Hollow Town: a guard on the landing point, the rest take the nests street
// by street; then into the colony hall, and after whatever comes out of it.
// With the nests down the landing point is the squad's last: the brood left
// in the streets takes it the moment nobody stands there.
class CMission3Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        // The fallen come back on the landing point, so the others often
        // gather round it, and a box dragged round them takes the guard
        // along too. While nests stand he goes with them: the raids come
        // seldom then, and the last hive's changed brood outguns four
        // rifles. With the nests down the landing point is the squad's
        // last, the brood left in the streets roams onto it, and the hall
        // lies far off: he is clicked alone and sent back once the others
        // have their orders.
        // (The nests' hives rise a moment after the landing: before that
        // the map shows none standing.)
        const int nests = NestsLeft(player);
        m_nestsSeen = m_nestsSeen || nests > 0;
        int guardKey = 0;
        if (m_nestsSeen && nests == 0)
            for (const CEntity* marine : player.Squad())
                if (std::find(team.begin(), team.end(), marine) == team.end() &&
                    InBoxOf(team, marine->GetPos()))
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
    // The nests whose points the map still shows as the aliens'.
    static int NestsLeft(const CScriptedPlayer& player)
    {
        constexpr float kWholeMap = 100000.0f;
        int left = 0;
        for (const CEntity* entity : player.EntitiesNear(player.SquadCentre(), kWholeMap))
            if (const auto* point = dynamic_cast<const CCapturePoint*>(entity); point && !point->IsLocked())
                ++left;
        return left;
    }

    static void Order(CScriptedPlayer& player, const std::vector<CEntity*>& team)
    {
        if (team.empty() || Gather(player, team) || player.TakeNearestNest(team))
            return;
        // The colonists rise when the squad first sets foot in the hall.
        CEntity* hall = player.Find("ColonyHall");
        if (hall && !player.Find("Colonist_1"))
        {
            player.SendAlongWay(team, hall->GetPos());
            return;
        }
        // What the squad goes after is what a rifle can hit: not a
        // spitter's shot in flight, nor an egg.
        if (CEntity* alien = NearestThreat(player, CentreOfMarines(team), kHallSearchReach))
            player.SendAlongWay(team, alien->GetPos());
    }

    bool m_nestsSeen = false;
};

const bool registered =
    RegisterLevelPlan("missions/mission3.lua", [] { return std::make_unique<CMission3Plan>(); });
} // namespace
