#include "LevelPlans.h"
#include "MissionSteps.h"
#include "SquadRoute.h"
#include "support/ScriptedPlayer.h"

namespace
{
// Ridge Line: the squad climbs through the middle pass of the ridge's foot,
// then takes the crests one by one, nearest first, fighting the towers and
// the hives' aliens on the way.
class CMission1Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> squad = player.Squad();
        if (squad.empty() || Gather(player, squad))
            return;
        if (!m_route.Walk(player, squad))
            TakeNearestPoint(player, squad);
    }

private:
    CSquadRoute m_route{
        "Base_Point", vect2f(250.0f, 345.0f), {vect2f(250.0f, 250.0f), vect2f(250.0f, 175.0f)}};
};

static const bool registered =
    RegisterLevelPlan("missions/mission1.lua", [] { return std::make_unique<CMission1Plan>(); });
} // namespace
