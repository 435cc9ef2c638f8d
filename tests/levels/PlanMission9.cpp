#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <memory>

namespace
{
// Last Light: the guard nests first, by the plain tactic; once no nest is
// left to take, every marine turns on the queen, wherever the squad stands.
class CMission9Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        CEntity* queen = player.Find("Queen");
        if (player.NearestNest() || !queen || queen->GetIsDead() || player.Squad().empty())
        {
            player.PlayTurn();
            return;
        }
        // Through the fallen gate in legs the view can show, then a right
        // click on her.
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        player.LookAt(queen->GetPos());
        player.Order(queen->GetPos());
    }
};

const bool registered =
    RegisterLevelPlan("missions/mission9.lua", [] { return std::make_unique<CMission9Plan>(); });
} // namespace
