#include "LevelPlans.h"
#include "alien/Hive.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <SDL2/SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

// Lab Work, played as the Sergeant asks and from what the screen shows:
// each research bought from the HUD's research menu and its tech station
// put on the lab pad his arrow shows, then the squad walked east until the
// nest shows, the nest struck with the chopper and finished with rifles and
// grenades.
namespace
{
// The stations stand side by side on the pad, this far apart.
constexpr float kStationSpacing = 12.0f;
constexpr float kSiteReach = 6.0f;
// A grenade's throw.
constexpr float kGrenadeReach = 30.0f;
// Where a site is shown before it is clicked: left of the menus that open on
// the screen's right.
const vect2f kClearOfMenus(0.3f, 0.5f);

// The leg the squad walks east while it looks for the nest.
constexpr float kEastWalk = 60.0f;
// The objective that sends the squad to the nest.
const char* const kNestOrder = "Destroy the nest in the east";

struct Research
{
    const char* button;
    float offset; // along the pad, in station spacings
};
const Research kResearches[] = {{"Research:MU_REGENERATION", 0.0f}, {"Research:MU_CHOPPER", 1.0f}};

// A hive, by its look.
bool IsNest(const CEntity& entity)
{
    return dynamic_cast<const CHive*>(&entity) != nullptr;
}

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
        if (player.Squad().empty())
            return;
        // The lab pad, where the Sergeant's arrow points first; kept once seen.
        if (!m_padSeen)
        {
            CEntity* pad = player.PointedAt([&](const CEntity& e)
                                            { return e.GetTeam() != TEAM_RED && !player.IsSquadMarine(&e); });
            if (!pad)
                return;
            m_padAt = pad->GetPos();
            m_padSeen = true;
        }
        for (const Research& research : kResearches)
        {
            const vect2f site = m_padAt + vect2f(kStationSpacing * research.offset, 0.0f);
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
        // "Walk up until you can see the nest": the objective says it lies
        // east, so the squad walks a leg east at a time until the view round
        // it shows the nest.
        player.LookAt(player.SquadCentre());
        const std::vector<CEntity*> nests = player.Seen(player.SquadCentre(), IsNest);
        if (!nests.empty())
        {
            Strike(player, nests.front()->GetPos());
            return;
        }
        if (!player.ObjectiveShown(kNestOrder))
            return;
        Order(player, player.SquadCentre() + vect2f(kEastWalk, 0.0f));
    }

private:
    // The places below are copies: every hand steps the world, and an alien
    // or nest whose place it was may die and be deleted meanwhile. Held by
    // reference to the entity's own, the later clicks would read freed
    // memory and go to a different place on each run.
    static void Order(CScriptedPlayer& player, vect2f at)
    {
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        player.Order(player.WithinView(player.SquadCentre(), at));
    }

    // The research menu from the HUD's RESEARCH button, the research's
    // button in it, then a click on the pad for its station.
    static void Buy(CScriptedPlayer& player, const char* button, vect2f site)
    {
        player.ShowAt(site, kClearOfMenus);
        if (!player.IsHudShown("researchMenu"))
            player.ClickMenuButton("constructionMenu", "Toggle:Research");
        if (player.ClickMenuButton("researchMenu", button))
            player.Click(site);
    }

    // The chopper strike on the nest (C, then a click on it); the squad's
    // grenades on it in the turns between.
    void Strike(CScriptedPlayer& player, vect2f nest)
    {
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        // Grenades reach the nest only from near it, and the chopper alone
        // may not bring it down: between strikes the squad walks on it (a
        // right click on it is an attack on it once it shows).
        const bool chopperTurn = m_turns % 2 == 0;
        if (!chopperTurn && (player.SquadCentre() - nest).Length() > kGrenadeReach)
        {
            ++m_turns;
            player.Order(player.WithinView(player.SquadCentre(), nest));
            return;
        }
        // Left of the research menu, still open on the right: a click there
        // would be the menu's. Where the view stops short of that (the nest
        // near the map's side) the menu is closed first.
        if (!player.ShowAt(nest, kClearOfMenus) && player.IsHudShown("researchMenu"))
            player.ClickMenuButton("constructionMenu", "Toggle:Research");
        player.PressKey(m_turns++ % 2 == 0 ? SDLK_c : SDLK_g);
        player.Click(nest);
    }

    int m_turns = 0;
    bool m_padSeen = false;
    vect2f m_padAt;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_research.lua",
                                          [] { return std::make_unique<CTutorialResearchPlan>(); });
} // namespace
