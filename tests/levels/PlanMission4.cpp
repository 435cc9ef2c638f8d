#include "LevelPlans.h"
#include "MissionSteps.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

namespace
{
// The squad fights only what comes this close to the mast: further out it
// would leave the relay unguarded and the repair would stop.
constexpr float kGuardReach = 28.0f;
// Beyond this the squad walks back to the mast.
constexpr float kStayNear = 8.0f;

// Broken Relay: a guard on the landing point; the rest up the clean middle
// road to the relay, then round it, turning on each alien that closes in.
class CMission4Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        CEntity* relay = player.Find("Relay");
        const std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        if (team.empty() || !relay)
            return;
        const vect2f mast = relay->GetPos();
        CEntity* alien = player.NearestAlienTo(mast, kGuardReach);
        if (alien)
            player.SendAlongWay(team, alien->GetPos());
        else if ((CentreOfMarines(team) - mast).Length() > kStayNear)
            player.SendAlongWay(team, mast);
    }
};

const bool registered = RegisterLevelPlan("missions/mission4.lua", [] { return std::make_unique<CMission4Plan>(); });
} // namespace
