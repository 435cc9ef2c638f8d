#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"
#include "world/HumanBuilding.h"

#include <SDL2/SDL_keycode.h>

// Dig In, played as the Sergeant asks: onto the outpost point, a turret on
// the north pad through the HUD's build menu, mines in the east gap through
// the keys, then the squad stands on the point while the nest's raids come.
namespace
{
constexpr float kThreatReach = 35.0f;
// A building this near its marker is the one the lesson asked for.
constexpr float kSiteReach = 10.0f;
// Where a site is shown before it is clicked: left of the build menus,
// which open on the screen's right.
const vect2f kClearOfMenus(0.3f, 0.5f);
// Close enough to stand on the point.
constexpr float kOnPoint = 6.0f;

IHumanBuilding* BuildingAt(CScriptedPlayer& player, const vect2f& at, const char* note)
{
    for (CEntity* entity : player.EntitiesNear(at, kSiteReach))
        if (auto* building = dynamic_cast<IHumanBuilding*>(entity))
            if (building->GetNoteName() == note)
                return building;
    return nullptr;
}

class CTutorialStructuresPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        CCapturePoint* outpost = player.Point("Outpost_Point");
        CEntity* pad = player.Entity("TurretPad");
        CEntity* gap = player.Entity("MineGap");
        if (player.Squad().empty() || !outpost || !pad || !gap)
            return;
        if (CEntity* alien = player.NearestAlien(kThreatReach))
        {
            Order(player, alien->GetPos());
            return;
        }
        if (!outpost->IsLocked())
        {
            Order(player, outpost->GetPos());
            return;
        }
        IHumanBuilding* turret = BuildingAt(player, pad->GetPos(), "Turret");
        if (!turret)
        {
            PlaceTurret(player, pad->GetPos());
            return;
        }
        IHumanBuilding* mines = BuildingAt(player, gap->GetPos(), "MineField");
        if (!mines)
        {
            PlaceMines(player, gap->GetPos());
            return;
        }
        // A marine at work on a building is left to it.
        if (!turret->GetIsComplete() || !mines->GetIsComplete())
            return;
        if ((player.SquadCentre() - outpost->GetPos()).Length() > kOnPoint)
            Order(player, outpost->GetPos());
    }

private:
    static void Order(CScriptedPlayer& player, const vect2f& at)
    {
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        player.Order(player.WithinView(player.SquadCentre(), at));
    }

    // Through the HUD: the BUILD button, the turret in the armoury menu,
    // then a click on the pad.
    static void PlaceTurret(CScriptedPlayer& player, const vect2f& at)
    {
        player.ShowAt(at, kClearOfMenus);
        if (!player.IsHudShown("armouryMenu"))
            player.ClickMenuButton("constructionMenu", "Toggle:Armoury");
        if (player.ClickMenuButton("armouryMenu", "Place:Turret"))
            player.Click(at);
    }

    // Through the keys: B opens the armoury, R picks the minefield.
    static void PlaceMines(CScriptedPlayer& player, const vect2f& at)
    {
        player.ShowAt(at, kClearOfMenus);
        if (!player.IsHudShown("armouryMenu"))
            player.PressKey(SDLK_b);
        player.PressKey(SDLK_r);
        player.Click(at);
    }
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_structures.lua",
                                          [] { return std::make_unique<CTutorialStructuresPlan>(); });
} // namespace
