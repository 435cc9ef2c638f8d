#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <memory>

namespace
{
// Last Light: the guard nests stay burnt once taken, so the whole squad
// goes together for the nearest one still standing (its hive first, then
// its point); once no nest is left, every marine turns on the queen.
class CMission9Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        if (CCapturePoint* nest = player.NearestNest())
        {
            // A right click on the hive attacks it; beside the point, it
            // walks the squad onto it.
            const vect2f goal =
                nest->GetHive() ? nest->GetHive()->GetPos() : nest->GetPos() + vect2f(1.0f, 1.0f);
            player.SendTo(player.Squad(), goal);
            return;
        }
        CEntity* queen = player.Find("Queen");
        if (!queen || queen->GetIsDead())
            return;
        // Through the fallen gate in legs the view can show, then a right
        // click on her, every turn, so no marine wanders off her.
        player.SendTo(player.Squad(), queen->GetPos());
    }
};

const bool registered =
    RegisterLevelPlan("missions/mission9.lua", [] { return std::make_unique<CMission9Plan>(); });
} // namespace
