#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <memory>

namespace
{
// Counterstrike is won by staying put: the squad holds the firebase's ring
// and turns on whatever breaks into it. Chasing raiders down the lanes
// would leave the point empty and run the squad into the bone walls.
class CMission7Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        const CEntity* base = player.Find("Firebase_Point");
        if (!base || player.Squad().empty())
            return;
        const vect2f home = base->GetPos();
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        // An alien inside the ring is fought; otherwise the squad gathers on
        // the point, where the sandbags cover it from every lane.
        if (CEntity* alien = player.NearestAlienTo(home, kRingReach))
            player.Order(alien->GetPos());
        else
            player.Order(home + vect2f(1.0f, 1.0f));
    }

private:
    // About the sandbag ring's half width: beyond it the raiders are the
    // marines' guns' business, not a reason to leave.
    static constexpr float kRingReach = 45.0f;
};

const bool registered =
    RegisterLevelPlan("missions/mission7.lua", [] { return std::make_unique<CMission7Plan>(); });
} // namespace
