#include "SquadRoute.h"

#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

CSquadRoute::CSquadRoute(std::string anchorId, const vect2f& anchorInDrawing, std::vector<vect2f> turns,
                         float arrive)
    : m_anchorId(std::move(anchorId)), m_anchorInDrawing(anchorInDrawing), m_turns(std::move(turns)),
      m_arrive(arrive)
{
}

vect2f CSquadRoute::InWorld(CScriptedPlayer& player, const vect2f& drawing) const
{
    // The drawing's y runs down the page, the world's up it.
    const CEntity* anchor = player.Find(m_anchorId);
    const vect2f offset = drawing - m_anchorInDrawing;
    return anchor ? anchor->GetPos() + vect2f(offset.x, -offset.y) : drawing;
}

namespace
{
// The longest step the marines are sent at one click: the view keeps the
// squad off the screen's edges only so far, and a place further off may
// fall on the HUD along the edge, which takes the click.
constexpr float kHop = 50.0f;
} // namespace

vect2f HopTowards(CScriptedPlayer& player, const vect2f& from, const vect2f& goal)
{
    return (goal - from).Length() <= kHop ? goal : player.AlongTheWay(from, goal, kHop);
}

namespace
{

// A hive within the reach of the place: its aliens keep coming until it
// falls, so it is shot before them.
CEntity* HiveWithin(CScriptedPlayer& player, const vect2f& at, float reach)
{
    CCapturePoint* nest = player.NearestNest();
    CEntity* hive = nest ? nest->GetHive() : nullptr;
    return hive && !hive->GetIsDead() && (hive->GetPos() - at).Length() < reach ? hive : nullptr;
}
} // namespace

bool Skirmish(CScriptedPlayer& player, const std::vector<CEntity*>& marines)
{
    // The common aliens the marines shoot unasked, wherever they walk; what
    // stands and breeds (a hive, a tower, an egg) is what a click attacks,
    // the hive first.
    const vect2f centre = CentreOf(marines);
    CEntity* target = HiveWithin(player, centre, kFightReach);
    if (!target)
        target = player.NearestAlienTo(centre, kFightReach);
    if (!target)
        return false;
    player.SendTo(marines, HopTowards(player, centre, target->GetPos()));
    return true;
}

bool CSquadRoute::Walk(CScriptedPlayer& player, const std::vector<CEntity*>& marines)
{
    if (marines.empty())
        return !Done();
    const vect2f centre = CentreOf(marines);
    while (!Done() && (InWorld(player, m_turns[m_next]) - centre).Length() < m_arrive)
        ++m_next;
    if (Done())
        return false;
    // The aliens close to the marines first; then the walk goes on.
    if (Skirmish(player, marines))
        return true;
    const vect2f goal = InWorld(player, m_turns[m_next]);
    if (PlanTraced())
        std::printf("  route turn %zu: marines at (%.0f, %.0f) go to (%.0f, %.0f)\n", m_next, centre.x,
                    centre.y, goal.x, goal.y);
    player.SendTo(marines, HopTowards(player, centre, goal));
    return true;
}

void TraceTurn(CScriptedPlayer& player)
{
    if (!PlanTraced())
        return;
    const std::vector<CEntity*> squad = player.Squad();
    float health = 0.0f;
    for (CEntity* marine : squad)
        health += marine->GetHPFraction();
    const vect2f centre = CentreOf(squad);
    const CEntity* alien = player.NearestAnyAlienTo(centre, 1.0e9f);
    std::printf("plan t=%.0f s squad %zu health %.2f at (%.0f, %.0f); nearest alien %.0f away\n",
                player.GetSteps() * player.GetStepMs() / 1000.0, squad.size(), health, centre.x, centre.y,
                alien ? (alien->GetPos() - centre).Length() : -1.0f);
}

bool TakeNearestPoint(CScriptedPlayer& player, const std::vector<CEntity*>& marines)
{
    CCapturePoint* point = player.NearestNest();
    if (!point || marines.empty())
        return false;
    if (Skirmish(player, marines))
        return true;
    CEntity* hive = point->GetHive();
    const vect2f goal = hive && !hive->GetIsDead() ? hive->GetPos() : point->GetPos() + vect2f(1.0f, 1.0f);
    player.SendTo(marines, HopTowards(player, CentreOf(marines), goal));
    return true;
}
