#include "WordSteps.h"

#include "SquadRoute.h"
#include "alien/Hive.h"
#include "mission/CapturePoint.h"
#include "mission/MarkerEntity.h"
#include "support/ScriptedPlayer.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/Entity.h"

namespace
{
// The room beside a point's centre a click to stand on it is given: the
// marines' formation spreads round the click, all within the point's reach.
const vect2f kBesideCentre(1.0f, 1.0f);
// Aliens this near the squad make its walk an assault: about a rifle's
// reach.
constexpr float kCrowdReach = 25.0f;
// How near a thing must be for the squad to be sent at it with a right
// click: the hop of one order.
constexpr float kAttackReach = 50.0f;
// Frames an arrow takes to catch up with a scroll of the view: it glides a
// fifth of the way each frame.
constexpr int kArrowSettleSteps = 20;
// Where a build site is shown before it is clicked: left of the build
// menus, which open on the screen's right.
const vect2f kClearOfMenus(0.3f, 0.5f);
// A building this near its site is the one placed there.
constexpr float kSiteReach = 10.0f;
} // namespace

bool IsCapturePoint(const CEntity& entity)
{
    return dynamic_cast<const CCapturePoint*>(&entity) != nullptr;
}

bool IsArrowGoal(const CEntity& entity)
{
    return IsCapturePoint(entity) || dynamic_cast<const CMarkerEntity*>(&entity) != nullptr;
}

bool IsLiveHive(const CEntity& entity)
{
    return dynamic_cast<const CHive*>(&entity) != nullptr && !entity.GetIsDead() && entity.GetNotable() &&
           entity.GetIsTargetable();
}

bool ArrowPlace(CScriptedPlayer& player, bool (*keep)(const CEntity&), vect2f& place)
{
    const CEntity* pointed = player.PointedAtAmong(keep);
    // An arrow glides after the thing it points at: just after the view
    // was scrolled to follow it, it still stands where the thing was, and
    // names nothing. It is read again once it has caught up.
    if (!pointed)
    {
        player.Step(kArrowSettleSteps);
        pointed = player.PointedAtAmong(keep);
    }
    if (!pointed)
        return false;
    place = pointed->GetPos();
    return true;
}

CEntity* SeenHive(CScriptedPlayer& player)
{
    const std::vector<CEntity*> hives = player.Seen(player.SquadCentre(), IsLiveHive);
    return hives.empty() ? nullptr : hives.front();
}

void Advance(CScriptedPlayer& player, const std::vector<CEntity*>& squad, const vect2f& goal)
{
    if (Skirmish(player, squad))
        return;
    const vect2f centre = CentreOf(squad);
    const vect2f hop = HopTowards(player, centre, goal + kBesideCentre);
    // On a plain move the rifles keep quiet: with aliens about, the squad
    // walks as an assault, which stops to fight what it meets.
    if (player.NearestAnyAlienTo(centre, kCrowdReach))
        player.AssaultAlongWay(squad, hop);
    else
        player.SendTo(squad, hop);
}

void AttackSeen(CScriptedPlayer& player, const std::vector<CEntity*>& squad, const CEntity* target)
{
    // By value: every hand steps the world, and the target may die meanwhile.
    const vect2f at = target->GetPos();
    const vect2f centre = CentreOf(squad);
    // Within a hop it is right-clicked; farther off the squad walks up to it
    // as it walks anywhere, fighting what comes close.
    if ((at - centre).Length() <= kAttackReach)
        player.SendTo(squad, at);
    else
        Advance(player, squad, at);
}

bool PlaceFromArmoury(CScriptedPlayer& player, const std::string& button, const vect2f& at)
{
    player.ShowAt(at, kClearOfMenus);
    if (!player.IsHudShown("armouryMenu"))
        player.ClickMenuButton("constructionMenu", "Toggle:Armoury");
    if (!player.ClickMenuButton("armouryMenu", button))
        return false;
    player.Click(at);
    return true;
}

CEntity* BuildingNear(CScriptedPlayer& player, const vect2f& at, const std::string& kind)
{
    for (CEntity* entity : player.EntitiesNear(at, kSiteReach))
        if (const auto* building = dynamic_cast<const IHumanBuilding*>(entity))
            if (building->GetNoteName() == kind)
                return entity;
    return nullptr;
}
