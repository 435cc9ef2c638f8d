#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <memory>

// First Contact: the squad focuses its fire on the egg cluster, hunts down
// what hatches, then goes for the hive and its point as in any skirmish.
namespace
{
// Hatchlings this near are hunted down before anything else: one that
// stands just out of the rifles' reach would otherwise stand there for good.
constexpr float kHuntReach = 80.0f;

class CTutorialCombatPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        // Right on the cluster: an attack, however far it stands. Among the
        // hatchlings, a move: the rifles fire as the squad walks. The hive is
        // the plain tactic's.
        CEntity* target = player.Find("EggCluster");
        if (!target || target->GetIsDead())
        {
            target = player.NearestAnyAlien(kHuntReach);
            if (target && target->GetIsTargetable())
                target = nullptr;
        }
        if (!target)
        {
            player.PlayTurn();
            return;
        }
        // The hands step the world, where the target may die and be deleted:
        // its place is taken before.
        const vect2f at = target->GetPos();
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        player.LookAt(at);
        player.Order(at);
    }
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_combat.lua",
                                          [] { return std::make_unique<CTutorialCombatPlan>(); });
} // namespace
