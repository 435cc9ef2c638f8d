#include "LevelPlans.h"
#include "MissionSteps.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

namespace
{
// Brood the necronode pours out this close is shot before the node itself.
constexpr float kBroodReach = 30.0f;

// Deep Caves: a guard on the landing point; the rest take the galleries one
// by one, then go into the chamber after the necronode, clearing its brood
// as it comes.
class CMission6Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        if (team.empty())
            return;
        // The towers round a hive and the brood in the gallery are shot
        // first: walking past them to the hive costs the squad.
        if (CEntity* near = NearestThreat(player, CentreOfMarines(team), kBroodReach))
        {
            player.SendAlongWay(team, near->GetPos());
            return;
        }
        if (player.TakeNearestNest(team))
            return;
        CEntity* node = player.Find("Necronode");
        if (!node || node->GetIsDead())
            return;
        CEntity* brood = NearestThreat(player, CentreOfMarines(team), kBroodReach);
        player.SendAlongWay(team, brood && brood != node ? brood->GetPos() : node->GetPos());
    }
};

const bool registered = RegisterLevelPlan("missions/mission6.lua", [] { return std::make_unique<CMission6Plan>(); });
} // namespace
