#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"
#include "world/HumanBuilding.h"

#include <SDL2/SDL_keycode.h>

#include <string>

// Lab Work, played as the Sergeant asks: each research bought from the HUD's
// research menu and its tech station put on the lab pad, then the nest
// struck with the chopper and finished with rifles and grenades.
namespace
{
constexpr float kThreatReach = 30.0f;
// The stations stand side by side on the pad, this far apart.
constexpr float kStationSpacing = 12.0f;
constexpr float kSiteReach = 6.0f;
// Where a site is shown before it is clicked: left of the menus that open on
// the screen's right.
const vect2f kClearOfMenus(0.3f, 0.5f);

struct Research
{
    const char* button;
    float offset; // along the pad, in station spacings
};
const Research kResearches[] = {{"Research:MU_REGENERATION", 0.0f}, {"Research:MU_CHOPPER", 1.0f}};

IHumanBuilding* StationAt(CScriptedPlayer& player, const vect2f& at)
{
    for (CEntity* entity : player.EntitiesNear(at, kSiteReach))
        if (auto* building = dynamic_cast<IHumanBuilding*>(entity))
            if (building->GetNoteName() == "TechStation")
                return building;
    return nullptr;
}

class CTutorialResearchPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        CEntity* pad = player.Entity("LabPad");
        if (player.Squad().empty() || !pad)
            return;
        if (CEntity* alien = player.NearestAlien(kThreatReach))
        {
            if (alien != player.NearestHive())
            {
                Order(player, alien->GetPos());
                return;
            }
        }
        for (const Research& research : kResearches)
        {
            const vect2f site = pad->GetPos() + vect2f(kStationSpacing * research.offset, 0.0f);
            IHumanBuilding* station = StationAt(player, site);
            if (!station)
            {
                Buy(player, research.button, site);
                return;
            }
            // The marine building it is left to his work.
            if (!station->GetIsComplete())
                return;
        }
        if (CEntity* nest = player.NearestHive())
        {
            Strike(player, nest);
            return;
        }
        player.PlayTurn();
    }

private:
    static void Order(CScriptedPlayer& player, const vect2f& at)
    {
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        player.Order(player.WithinView(player.SquadCentre(), at));
    }

    // The research menu from the HUD's RESEARCH button, the research's
    // button in it, then a click on the pad for its station.
    static void Buy(CScriptedPlayer& player, const char* button, const vect2f& site)
    {
        player.ShowAt(site, kClearOfMenus);
        if (!player.IsHudShown("researchMenu"))
            player.ClickMenuButton("constructionMenu", "Toggle:Research");
        if (player.ClickMenuButton("researchMenu", button))
            player.Click(site);
    }

    // The chopper strike once the nest is in sight (C, then a click on it);
    // the squad's grenades and rifles on it in the turns between.
    void Strike(CScriptedPlayer& player, CEntity* nest)
    {
        player.LookAt((player.SquadCentre() + nest->GetPos()) * 0.5f);
        player.SelectSquad();
        if (m_turns++ % 2 == 0)
        {
            player.PressKey(SDLK_c);
            player.Click(nest->GetPos());
        }
        else
        {
            player.PressKey(SDLK_g);
            player.Click(nest->GetPos());
        }
    }

    int m_turns = 0;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_research.lua",
                                          [] { return std::make_unique<CTutorialResearchPlan>(); });
} // namespace
