#include "ArrowLead.h"

#include "mission/CapturePoint.h"
#include "mission/MarkerEntity.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <typeinfo>

namespace
{
// How far from the marines the view looks for the points a hive could
// stand on: about a screen.
constexpr float kPointSearch = 120.0f;
// The arrows glide after the view when it moves (a time constant of 70 ms):
// read once they stand still again, as an eye waits for them.
constexpr int kArrowSettleSteps = 20;
// The whole map, to find a thing again by its handle.
constexpr float kWholeMap = 100000.0f;
// Beside a point's centre, not on it: a right click on the point itself is
// read as an attack on the aliens' ground.
const vect2f kBesideCentre(1.0f, 1.0f);
} // namespace

bool IsArrowMark(const CScriptedPlayer& player, const CEntity& entity)
{
    if (entity.GetIsDead() || player.IsSquadMarine(&entity))
        return false;
    // A place the level names (a hall, a mast, a site), a point, a hive or
    // tower (the aliens' buildings), or an alien a click singles out (a
    // bed, a node, the queen, a risen colonist): not the common brood
    // walking past, nor an effect on the ground (a scorch, a light).
    return dynamic_cast<const CMarkerEntity*>(&entity) || dynamic_cast<const CCapturePoint*>(&entity) ||
           (entity.GetTeam() == TEAM_RED && entity.HasFlag(EF_SHOOTABLE) &&
            (entity.GetBuilding() || entity.GetIsTargetable()));
}

CEntity* ArrowedTarget(CScriptedPlayer& player, const std::vector<CEntity*>& marines)
{
    if (marines.empty())
        return nullptr;
    const vect2f centre = CentreOf(marines);
    player.LookAt(centre);
    player.Step(kArrowSettleSteps);
    const auto isMark = [&](const CEntity& entity) { return IsArrowMark(player, entity); };
    const auto nearest = [&]() -> CEntity*
    {
        CEntity* best = nullptr;
        float bestDistance = FLT_MAX;
        for (CEntity* pointed : player.PointedAmong(isMark))
        {
            const float distance = (pointed->GetPos() - centre).Length();
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = pointed;
            }
        }
        return best;
    };
    CEntity* found = nearest();
    // An arrow at the edge is followed until its thing shows (or the view
    // stops at the map's end, where the thing then lies).
    if (!found && player.ArrowOffScreen())
    {
        player.FollowArrow();
        player.Step(kArrowSettleSteps);
        found = nearest();
    }
    if (PlanTraced())
        std::printf("  arrows: %zu pointed in view, one off screen: %d; target %s at (%.0f, %.0f)\n",
                    player.PointedAmong(isMark).size(), player.ArrowOffScreen() ? 1 : 0,
                    found ? typeid(*found).name() : "-", found ? found->GetPos().x : 0.0f,
                    found ? found->GetPos().y : 0.0f);
    return found;
}

CCapturePoint* PointOf(const CScriptedPlayer& player, CEntity* thing)
{
    if (!thing)
        return nullptr;
    if (auto* point = dynamic_cast<CCapturePoint*>(thing))
        return point;
    for (CEntity* entity : player.EntitiesNear(thing->GetPos(), kPointSearch))
        if (auto* point = dynamic_cast<CCapturePoint*>(entity); point && point->GetHive() == thing)
            return point;
    return nullptr;
}

namespace
{
// Places beside a thing that stands in the way of its own centre.
const vect2f kSides[] = {vect2f(6.0f, 0.0f), vect2f(-6.0f, 0.0f), vect2f(0.0f, 6.0f), vect2f(0.0f, -6.0f)};

// The marine nearest the marines' centre, where a way from them starts (the
// centre itself may lie in a wall they stand round).
vect2f StandingPlaceOf(const std::vector<CEntity*>& marines)
{
    const vect2f centre = CentreOf(marines);
    vect2f from = centre;
    float best = FLT_MAX;
    for (const CEntity* marine : marines)
        if ((marine->GetPos() - centre).Length() < best)
        {
            best = (marine->GetPos() - centre).Length();
            from = marine->GetPos();
        }
    return from;
}

// A nest is its point, its hive on the point and the ring of towers round
// them, and an arrow at the nest is read as any of them: all are known as
// the point.
CEntity* Canonical(const CScriptedPlayer& player, CEntity* thing)
{
    // The ring's towers stand this far out, and a little more.
    constexpr float kNestReach = CCapturePoint::kTowerDistance + 2.0f;
    if (CCapturePoint* point = PointOf(player, thing))
        return point;
    for (CEntity* entity : player.EntitiesNear(thing->GetPos(), kNestReach))
        if (auto* point = dynamic_cast<CCapturePoint*>(entity); point && !point->IsLocked())
            return point;
    return thing;
}
} // namespace

void CArrowLead::Learn(CScriptedPlayer& player)
{
    const auto isMark = [&](const CEntity& entity) { return IsArrowMark(player, entity); };
    for (CEntity* pointed : player.PointedAmong(isMark))
        if (CEntity* thing = Canonical(player, pointed);
            std::none_of(m_known.begin(), m_known.end(),
                         [&](const Known& known) { return known.key == thing->GetHandleKey(); }))
        {
            const CCapturePoint* point = PointOf(player, thing);
            m_known.push_back({thing->GetHandleKey(), 0, point && !point->IsLocked()});
        }
}

void CArrowLead::Survey(CScriptedPlayer& player, const vect2f& marines)
{
    Learn(player);
    const int edge = player.ArrowsOffScreen();
    for (int i = 0; i < edge; ++i)
    {
        player.LookAt(marines);
        player.Step(kArrowSettleSteps);
        player.FollowArrowAt(i);
        player.Step(kArrowSettleSteps);
        Learn(player);
    }
    player.LookAt(marines);
    player.Step(kArrowSettleSteps);
}

std::vector<CEntity*> CArrowLead::Remaining(CScriptedPlayer& player, const vect2f& centre)
{
    // A thing seen this many looks in a row with no arrow beside it has
    // had its arrow taken away: its part is done, or another comes first.
    constexpr int kUnmarkedLooks = 2;
    const auto isMark = [&](const CEntity& entity) { return IsArrowMark(player, entity); };
    std::vector<CEntity*> pointed;
    for (CEntity* each : player.PointedAmong(isMark))
        pointed.push_back(Canonical(player, each));
    std::vector<CEntity*> things;
    for (auto it = m_known.begin(); it != m_known.end();)
    {
        CEntity* thing = nullptr;
        for (CEntity* entity : player.EntitiesNear(centre, kWholeMap))
            if (entity->GetHandleKey() == it->key)
                thing = entity;
        const CCapturePoint* point = PointOf(player, thing);
        // Judged only where its arrow would stand beside it: near the
        // view's edge or under a panel the arrow stands at the edge instead.
        if (thing && player.InArrowsReach(thing->GetPos()))
            it->unmarked =
                std::find(pointed.begin(), pointed.end(), thing) == pointed.end() ? it->unmarked + 1 : 0;
        if (!thing || !IsArrowMark(player, *thing) || (it->aliens && point && point->IsLocked()) ||
            it->unmarked >= kUnmarkedLooks)
        {
            it = m_known.erase(it);
            continue;
        }
        things.push_back(thing);
        ++it;
    }
    return things;
}

CEntity* CArrowLead::Target(CScriptedPlayer& player, const std::vector<CEntity*>& marines)
{
    if (marines.empty())
        return nullptr;
    const vect2f centre = CentreOf(marines);
    player.LookAt(centre);
    player.Step(kArrowSettleSteps);
    const int arrows = player.ArrowCount();
    if (arrows > m_arrows || (m_known.empty() && arrows > 0))
        Survey(player, centre);
    m_arrows = arrows;

    std::vector<CEntity*> things = Remaining(player, centre);
    // Arrows still show and nothing known is left: what they lead to is
    // looked for again.
    if (things.empty() && arrows > 0)
    {
        Survey(player, centre);
        things = Remaining(player, centre);
    }
    CEntity* target = nullptr;
    float best = FLT_MAX;
    for (CEntity* thing : things)
    {
        if (thing->GetHandleKey() == m_key)
        {
            target = thing;
            break;
        }
        // By the way there: down a tunnel the thing that looks nearest
        // may be the farthest of all. A thing that is itself an obstacle (a
        // hive, a tower) is reckoned by the way to its side.
        float distance = player.WayLength(StandingPlaceOf(marines), thing->GetPos());
        for (const vect2f& side : kSides)
            distance = std::min(distance, player.WayLength(StandingPlaceOf(marines), thing->GetPos() + side));
        if (distance < best)
        {
            best = distance;
            target = thing;
        }
    }
    m_key = target ? target->GetHandleKey() : 0;
    if (PlanTraced())
        std::printf("  arrows %d, %zu things known; going for %s at (%.0f, %.0f)\n", arrows, things.size(),
                    target ? typeid(*target).name() : "-", target ? target->GetPos().x : 0.0f,
                    target ? target->GetPos().y : 0.0f);
    return target;
}

bool GoFor(CScriptedPlayer& player, const std::vector<CEntity*>& marines, CEntity* target, EApproach approach)
{
    if (marines.empty() || !target || target->GetIsDead())
        return false;
    if (CCapturePoint* point = PointOf(player, target))
    {
        if (point->IsLocked())
            return false;
        CEntity* hive = point->GetHive();
        if (PlanTraced())
            std::printf("  go for point (%.0f, %.0f) owner %d hive %s\n", point->GetPos().x,
                        point->GetPos().y, point->GetOwnerLevel(),
                        hive && !hive->GetIsDead() ? "standing" : "down");
        if (PlanTraced() && hive)
        {
            const vect2f leg = player.AlongWayWithinView(StandingPlaceOf(marines), hive->GetPos());
            std::printf("    way %.0f, leg to (%.0f, %.0f)\n",
                        player.WayLength(StandingPlaceOf(marines), hive->GetPos()), leg.x, leg.y);
        }
        // The hive is gone for with an assault, which stops to fight what
        // it meets (on a plain move the rifles keep quiet, and the brood
        // and spitters round a hive shoot the marines down as they walk);
        // onto the ring itself the marines walk.
        if (hive && !hive->GetIsDead() && approach == EApproach::Assault)
            player.AssaultAlongWay(marines, hive->GetPos());
        else if (hive && !hive->GetIsDead())
            player.SendAlongWay(marines, hive->GetPos());
        else
            player.SendAlongWay(marines, point->GetPos() + kBesideCentre);
        return true;
    }
    // An alien structure is attacked with a right click on it; anything
    // else the arrow marks is a place to walk onto.
    const bool structure = target->GetTeam() == TEAM_RED && target->HasFlag(EF_SHOOTABLE);
    if (PlanTraced())
        std::printf("  go for %s (%.0f, %.0f)\n", typeid(*target).name(), target->GetPos().x,
                    target->GetPos().y);
    if (structure && approach == EApproach::Assault)
        player.AssaultAlongWay(marines, target->GetPos());
    else if (structure)
        player.SendAlongWay(marines, target->GetPos());
    else
        player.SendAlongWay(marines, target->GetPos() + kBesideCentre);
    return true;
}

namespace
{
// What a check has seen of one run of a level: one flag per id, cleared
// when another run begins.
class CRunMemory
{
public:
    explicit CRunMemory(size_t size) : m_seen(size, false) {}
    std::vector<bool>& Of(const CScriptedPlayer& player)
    {
        if (&player != m_player || player.GetSteps() < m_steps)
            std::fill(m_seen.begin(), m_seen.end(), false);
        m_player = &player;
        m_steps = player.GetSteps();
        return m_seen;
    }

private:
    std::vector<bool> m_seen;
    const CScriptedPlayer* m_player = nullptr;
    long m_steps = 0;
};
} // namespace

bool HeldNow(const CScriptedPlayer& player, const std::string& id)
{
    const CCapturePoint* point = player.Point(id);
    return point && point->IsLocked();
}

std::function<bool(CScriptedPlayer&)> AllFallen(std::vector<std::string> ids)
{
    auto memory = std::make_shared<CRunMemory>(ids.size());
    return [ids, memory](CScriptedPlayer& player)
    {
        std::vector<bool>& seen = memory->Of(player);
        bool down = true;
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const CEntity* thing = player.Entity(ids[i]);
            const bool stands = thing && thing->GetHPFraction() > 0.0f;
            seen[i] = seen[i] || stands;
            down = down && seen[i] && !stands;
        }
        return down;
    };
}

std::function<bool(CScriptedPlayer&)> EachHeldOnce(std::vector<std::string> ids)
{
    auto memory = std::make_shared<CRunMemory>(ids.size());
    return [ids, memory](CScriptedPlayer& player)
    {
        std::vector<bool>& held = memory->Of(player);
        bool all = true;
        for (size_t i = 0; i < ids.size(); ++i)
        {
            held[i] = held[i] || HeldNow(player, ids[i]);
            all = all && held[i];
        }
        return all;
    };
}
