#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <memory>
#include <vector>

// Fire in the Hole, played as the Sergeant asks and from what the screen
// shows: the grenade order on what his arrow points at (the egg cluster
// behind the sandbags, later the nest in the pocket, painted from outside
// it), and between the two the squad sent at the hatchlings in view.
namespace
{
bool IsAlien(const CEntity& entity)
{
    return entity.GetTeam() == TEAM_RED && !dynamic_cast<const CCapturePoint*>(&entity);
}

// What runs at the squad: the walking aliens, which a click cannot single out.
bool IsHatchling(const CEntity& entity)
{
    return IsAlien(entity) && !entity.GetIsTargetable() && entity.GetNotable();
}

class CTutorialGrenadesPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        player.LookAt(player.SquadCentre());
        // What his arrow shows comes first: with the nest up, its brood is
        // left to the rifles while the squad carries out the order.
        if (CEntity* target = player.PointedAt(IsAlien))
        {
            // The grenade order as a player gives it: the squad boxed, G,
            // then a press and release on the target paints it. Never a
            // walk of the plan's own towards it: the order walks them.
            player.ThrowGrenade(player.Squad(), target->GetPos());
            return;
        }
        // The cluster down and no nest yet: "clean up the hatchlings".
        const std::vector<CEntity*> hatchlings = player.Seen(player.SquadCentre(), IsHatchling);
        if (!hatchlings.empty())
        {
            const vect2f at = hatchlings.front()->GetPos();
            player.SelectSquad();
            player.Order(at);
            return;
        }
        // Nothing shown to aim at: the squad held, in view and selected.
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
    }
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_grenades.lua",
                                          [] { return std::make_unique<CTutorialGrenadesPlan>(); });
} // namespace
