#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"
#include "world/WeaponType.h"

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

// Armoury: a marine takes the flamethrower and the squad burns the crowd
// from the pen; another takes the sniper rifle, walks to the marker past the
// trench and shoots the tower down while the rest stay back. Who carries
// which weapon is read off the squad panel every turn: the game sends the
// marine it finds best placed to a crate, not always the one clicked.
namespace
{
// Close enough to the sniper's marker to shoot from it.
constexpr float kNestReach = 6.0f;
// The crowd is gone after when it is seen this near the squad; the tower
// stands further off.
constexpr float kCrowdReach = 200.0f;

class CTutorialWeaponsPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        CEntity* flamer = player.MarineWith(WT_FLAMETHROWER);
        if (!flamer && TakeCrate(player, "FlamerCrate", nullptr))
            return;
        // The crowd walks: a right click among it sends the squad there, and
        // the guns do the rest.
        if (CEntity* alien = player.NearestAnyAlien(kCrowdReach); alien && alien->GetId() != "SpitTower")
        {
            player.LookAt(player.SquadCentre());
            player.SelectSquad();
            player.LookAt(alien->GetPos());
            player.Order(alien->GetPos());
            return;
        }
        CEntity* sniper = player.MarineWith(WT_SNIPERRIFLE);
        if (!sniper && TakeCrate(player, "SniperCrate", flamer))
            return;
        CEntity* tower = player.Find("SpitTower");
        CEntity* nest = player.Find("SniperNest");
        if (!sniper || !tower || tower->GetIsDead() || !nest)
            return;
        player.LookAt(sniper->GetPos());
        player.Pick(sniper);
        if ((sniper->GetPos() - nest->GetPos()).Length() > kNestReach)
            player.Order(nest->GetPos());
        else
        {
            player.LookAt(tower->GetPos());
            player.Order(tower->GetPos());
        }
    }

private:
    // Picks the marine nearest the crate (but the one to keep his weapon)
    // and right-clicks the crate; false when the crate is gone.
    static bool TakeCrate(CScriptedPlayer& player, const std::string& crateId, const CEntity* keep)
    {
        CEntity* crate = player.Find(crateId);
        if (!crate || crate->GetIsDead())
            return false;
        CEntity* nearest = NearestOf(player.Squad(), crate->GetPos(), FLT_MAX,
                                     [&](const CEntity& marine) { return &marine != keep; });
        if (!nearest)
            return false;
        player.LookAt(nearest->GetPos());
        player.Pick(nearest);
        player.LookAt(crate->GetPos());
        player.Order(crate->GetPos());
        return true;
    }
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_weapons.lua",
                                          [] { return std::make_unique<CTutorialWeaponsPlan>(); });
} // namespace
