#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <algorithm>
#include <memory>

namespace
{
// Last Light: the guard nests stay burnt once taken, so the whole squad
// goes together for the nearest one still standing (its hive first, then
// its point); once no nest is left, every marine turns on the queen.
class CMission9Plan : public CLevelPlan
{
    static constexpr float kTooClose = 25.0f;
    static constexpr float kStandOff = 40.0f;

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
        // Rifles work best from a few strides off: a squad that has come up
        // against her bulk steps back first, then a right click on her from
        // there (through the fallen gate in legs the view can show).
        const vect2f centre = player.SquadCentre();
        const vect2f away = centre - queen->GetPos();
        if (away.Length() < kTooClose)
            player.SendTo(player.Squad(),
                          queen->GetPos() + away * (kStandOff / std::max(away.Length(), 1.0f)));
        else
            player.SendTo(player.Squad(), queen->GetPos());
    }
};

const bool registered =
    RegisterLevelPlan("missions/mission9.lua", [] { return std::make_unique<CMission9Plan>(); });
} // namespace
