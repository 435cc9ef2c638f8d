#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

// Fire in the Hole, played as the Sergeant asks: the grenade order on the
// egg cluster behind the sandbags, rifles on what hatches, then up to the
// nest pocket's mouth and grenades into it.
namespace
{
// Hatchlings this near are shot before anything else.
constexpr float kThreatReach = 25.0f;

class CTutorialGrenadesPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        if (CEntity* alien = player.NearestAlien(kThreatReach))
        {
            // A hive is no threat to the rifles' range; what runs at us is.
            if (!IsNestOrEggs(player, alien))
            {
                FireAt(player, alien->GetPos());
                return;
            }
        }
        if (CEntity* eggs = player.Entity("EggCluster"))
        {
            Throw(player, eggs);
            return;
        }
        if (CEntity* nest = player.NearestHive())
        {
            Throw(player, nest);
            return;
        }
        player.PlayTurn();
    }

private:
    static bool IsNestOrEggs(CScriptedPlayer& player, CEntity* alien)
    {
        return alien == player.Entity("EggCluster") || alien == player.NearestHive();
    }

    static void FireAt(CScriptedPlayer& player, const vect2f& at)
    {
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        player.Order(at);
    }

    // The grenade order as a player gives it: the squad selected, G, then a
    // press and release on the target paints it.
    static void Throw(CScriptedPlayer& player, CEntity* target)
    {
        player.ThrowGrenade(player.Squad(), target->GetPos());
    }
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_grenades.lua",
                                          [] { return std::make_unique<CTutorialGrenadesPlan>(); });
} // namespace
