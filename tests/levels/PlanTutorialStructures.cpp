#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <vector>

// Dig In, played as the Sergeant asks and from what the screen shows, and
// nothing more: onto the point his arrow shows, a turret on the pad his next
// arrow shows through the HUD's build menu, mines in the gap through the
// keys, then the squad stands on the point while the nest's raids come. No
// order at an alien is ever given: he asks for none, and the line he has
// built must hold without one.
namespace
{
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
        if (player.Squad().empty())
            return;
        player.LookAt(player.SquadCentre());
        ReadTheArrows(player);
        if (!m_outpostSeen)
            return;
        if (!m_pointTaken)
        {
            // Taken once the arrow leaves it for the build sites.
            if (!m_padSeen)
            {
                Order(player, m_outpostAt + vect2f(1.0f, 1.0f));
                return;
            }
            m_pointTaken = true;
        }
        IHumanBuilding* turret = BuildingAt(player, m_padAt, "Turret");
        if (!turret)
        {
            PlaceTurret(player, m_padAt);
            return;
        }
        IHumanBuilding* mines = BuildingAt(player, m_gapAt, "MineField");
        if (!mines)
        {
            PlaceMines(player, m_gapAt);
            return;
        }
        // A marine at work on a building is left to it.
        if (!turret->GetIsComplete() || !mines->GetIsComplete())
            return;
        if ((player.SquadCentre() - m_outpostAt).Length() > kOnPoint)
            Order(player, m_outpostAt + vect2f(1.0f, 1.0f));
    }

private:
    // The Sergeant's arrows: first to the outpost point, then to the two
    // build sites (the turret's pad the higher on the screen, the gap for
    // the mines the other); where each stood is kept.
    void ReadTheArrows(CScriptedPlayer& player)
    {
        if (!m_outpostSeen)
        {
            if (CEntity* point = player.PointedAt(
                    [](const CEntity& e) { return dynamic_cast<const CCapturePoint*>(&e) != nullptr; }))
            {
                m_outpostAt = point->GetPos();
                m_outpostSeen = true;
            }
            return;
        }
        if (m_padSeen)
            return;
        auto isSite = [&](const CEntity& e) {
            return e.GetTeam() != TEAM_RED && !player.IsSquadMarine(&e) &&
                   !dynamic_cast<const CCapturePoint*>(&e);
        };
        // An arrow beside a site near the view's edge counts too (one
        // under the pointers' band there is no less beside its site), and a
        // site once seen is kept, as a player remembers it, while the view
        // goes looking for the other.
        auto keep = [&]
        {
            for (CEntity* pointed : player.PointedAmong(isSite))
                if (std::none_of(m_sites.begin(), m_sites.end(),
                                 [&](const vect2f& seen)
                                 { return (seen - pointed->GetPos()).Length() < 1.0f; }))
                    m_sites.push_back(pointed->GetPos());
        };
        keep();
        for (int look = 0; look < 2 && m_sites.size() < 2 && player.FollowArrow(); ++look)
            keep();
        if (m_sites.size() < 2)
            return;
        const std::vector<vect2f>& sites = m_sites;
        const bool firstHigher = player.OnScreen(sites[0]).y >= player.OnScreen(sites[1]).y;
        m_padAt = firstHigher ? sites[0] : sites[1];
        m_gapAt = firstHigher ? sites[1] : sites[0];
        m_padSeen = true;
    }

    // By value: LookAt steps the world, and the unit whose position this is may die.
    static void Order(CScriptedPlayer& player, vect2f at)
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

    bool m_outpostSeen = false;
    bool m_pointTaken = false;
    bool m_padSeen = false;
    vect2f m_outpostAt;
    vect2f m_padAt;
    vect2f m_gapAt;
    std::vector<vect2f> m_sites;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_structures.lua",
                                          [] { return std::make_unique<CTutorialStructuresPlan>(); });
} // namespace
