#include "LevelPlans.h"
#include "MissionSteps.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

namespace
{
// How far the squad looks for the hall's risen colonists once it is inside.
constexpr float kHallSearchReach = 150.0f;

// Hollow Town: a guard on the landing point, the rest take the nests street
// by street; then into the colony hall, and after whatever comes out of it.
class CMission3Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        if (team.empty() || Gather(player, team) || player.TakeNearestNest(team))
            return;
        // The colonists rise when the squad first sets foot in the hall.
        CEntity* hall = player.Find("ColonyHall");
        if (hall && !player.Find("Colonist_1"))
        {
            player.SendAlongWay(team, hall->GetPos());
            return;
        }
        if (CEntity* alien = player.NearestAlienTo(CentreOfMarines(team), kHallSearchReach))
            player.SendAlongWay(team, alien->GetPos());
    }
};

const bool registered = RegisterLevelPlan("missions/mission3.lua", [] { return std::make_unique<CMission3Plan>(); });
} // namespace
