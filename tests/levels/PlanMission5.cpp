#include "LevelPlans.h"
#include "MissionSteps.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <cfloat>

namespace
{
const char* const kBeds[] = {"Bed_Hollow", "Bed_Terrace", "Bed_Roots", "Bed_Creek", "Bed_Crown", "Bed_Shade"};
// An alien this close is dealt with before the squad walks on: turning
// its back on a brood or a thorn tower costs a marine.
constexpr float kThreatReach = 22.0f;

// Spore Fields: a guard on the landing point; against the clock, the rest
// go for the nearest standing bed each turn, shooting first whatever stands
// in the way. The grove's nest is left.
class CMission5Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        if (team.empty())
            return;
        const vect2f centre = CentreOfMarines(team);
        if (CEntity* threat = NearestThreat(player, centre, kThreatReach))
        {
            player.SendAlongWay(team, threat->GetPos());
            return;
        }
        CEntity* nearest = nullptr;
        float best = FLT_MAX;
        for (const char* id : kBeds)
        {
            CEntity* bed = player.Find(id);
            if (!bed || bed->GetIsDead())
                continue;
            const float distance = (bed->GetPos() - centre).Length();
            if (distance < best)
            {
                best = distance;
                nearest = bed;
            }
        }
        if (nearest)
            player.SendAlongWay(team, nearest->GetPos());
    }
};

const bool registered = RegisterLevelPlan("missions/mission5.lua", [] { return std::make_unique<CMission5Plan>(); });
} // namespace
