#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "MissionSteps.h"
#include "alien/DefTower.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The brood that catches up with the squad is fought standing from this
// near, before the squad walks on.
constexpr float kBroodReach = 22.0f;
// The turns the squad stands and fights before it walks on through a crowd:
// the beds' clock runs.
constexpr int kMostStands = 3;

// Spore Fields, as its words lead: a marine stays on the landing point, the
// squad's one foothold, as the Commander asks; the rest burn the beds the
// arrows mark, the nearest first. They walk past the thorn towers, as the
// Scout says not to stand and trade with them, and stand to fight only the
// brood that catches up, a few turns at most.
class CMission5Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        if (team.empty() || Gather(player, team))
            return;
        const vect2f centre = CentreOfMarines(team);
        CEntity* brood = NearestThreat(player, centre, kBroodReach);
        if (brood && dynamic_cast<CCactus*>(brood))
            brood = nullptr;
        if (!brood)
            m_stands = 0;
        else if (m_stands < kMostStands)
        {
            ++m_stands;
            player.SendAlongWay(team, brood->GetPos());
            return;
        }
        GoFor(player, team, m_lead.Target(player, team), EApproach::Walk);
    }

private:
    CArrowLead m_lead;
    int m_stands = 0;
};

const bool registered =
    RegisterLevelPlan("missions/mission5.lua", [] { return std::make_unique<CMission5Plan>(); });
const bool checked = RegisterObjectiveChecks(
    "missions/mission5.lua",
    {{"burn", AllFallen({"Bed_Hollow", "Bed_Terrace", "Bed_Roots", "Bed_Creek", "Bed_Crown", "Bed_Shade"})}});
} // namespace
