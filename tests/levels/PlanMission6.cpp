#include "LevelPlans.h"
#include "MissionSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"
#include "world/EntityConstants.h"

namespace
{
// Brood the necronode pours out this close is shot before the node itself.
constexpr float kBroodReach = 30.0f;
// A crowd this close to the squad is met where the squad stands: walking on
// into it surrounds the marines in the tunnel.
constexpr float kCrowdReach = 45.0f;
constexpr int kCrowd = 6;
// Turns the squad stands to meet a crowd before it walks on one more turn: a
// crowd behind a bend, out of the rifles' sight, never comes on its own.
constexpr int kHoldTurns = 2;

// The walking aliens within the reach of the place: the common ones a click
// cannot single out, which the rifles shoot unasked. What stands still (a
// hive's bone, an egg, a mine) does not come at the squad.
int CrowdNear(const CScriptedPlayer& player, const vect2f& at, float reach)
{
    int count = 0;
    for (CEntity* entity : player.EntitiesNear(at, reach))
        if (entity->GetTeam() == TEAM_RED && entity->HasFlag(EF_SHOOTABLE) && !entity->GetIsTargetable() &&
            !entity->GetBuilding() && !dynamic_cast<CCapturePoint*>(entity))
            ++count;
    return count;
}

// Deep Caves: the whole squad together down the one tunnel, each gallery's
// nest in turn, then into the chamber after the necronode. The tunnel brings
// every raid and every nest's brood to the squad, so a crowd is met standing
// with all five rifles, not walked into.
class CMission6Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = player.Squad();
        if (team.empty())
            return;
        const vect2f centre = CentreOfMarines(team);
        if (CrowdNear(player, centre, kCrowdReach) >= kCrowd && m_held < kHoldTurns)
        {
            ++m_held;
            player.SendAlongWay(team, centre);
            return;
        }
        m_held = 0;
        // The towers round a hive and the brood in the gallery are shot
        // first: walking past them to the hive costs the squad.
        if (CEntity* near = NearestThreat(player, centre, kBroodReach))
        {
            player.SendAlongWay(team, near->GetPos());
            return;
        }
        if (player.TakeNearestNest(team))
            return;
        CEntity* node = player.Find("Necronode");
        if (!node || node->GetIsDead())
            return;
        CEntity* brood = NearestThreat(player, centre, kBroodReach);
        player.SendAlongWay(team, brood && brood != node ? brood->GetPos() : node->GetPos());
    }

private:
    int m_held = 0;
};

const bool registered = RegisterLevelPlan("missions/mission6.lua", [] { return std::make_unique<CMission6Plan>(); });
} // namespace
