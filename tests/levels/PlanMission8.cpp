#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"

#include <memory>

namespace
{
// The hatchery's burnt nests stay burnt, so no marine is left behind to
// guard one: the whole squad goes for the nearest nest still standing,
// shoots down its hive, then stands on its point. The side caverns lie
// nearest the shelf, so the heart, furthest in, comes last.
class CMission8Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        CCapturePoint* nest = player.NearestNest();
        if (!nest || player.Squad().empty())
            return;
        // A right click on the hive attacks it; beside the point, it walks
        // the squad onto it.
        const vect2f goal = nest->GetHive() ? nest->GetHive()->GetPos() : nest->GetPos() + vect2f(1.0f, 1.0f);
        player.SendTo(player.Squad(), goal);
    }
};

const bool registered =
    RegisterLevelPlan("missions/mission8.lua", [] { return std::make_unique<CMission8Plan>(); });
} // namespace
