#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <memory>

namespace
{
// Counterstrike is won by staying put: the squad gathers on the firebase's
// point inside the sandbag ring every turn and lets its rifles meet the
// waves from the three lanes. Chasing raiders down a lane would leave the
// point empty and run the squad into the bone walls.
class CMission7Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        const CEntity* base = player.Find("Firebase_Point");
        if (!base || player.Squad().empty())
            return;
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        // Beside the point's centre: a click on the point itself would be
        // read as an order to it.
        player.Order(base->GetPos() + vect2f(1.0f, 1.0f));
    }
};

const bool registered =
    RegisterLevelPlan("missions/mission7.lua", [] { return std::make_unique<CMission7Plan>(); });
} // namespace
