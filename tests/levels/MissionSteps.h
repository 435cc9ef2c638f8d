#pragma once

#include "alien/MimicEgg.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

// Steps the mission plans share.

// With KRELVANE_PLAN_TRACE set, a plan prints what its player sees at each
// turn (the squad, the nearest point to take, the nearest alien), so a level
// whose plan stalls shows where and against what.
inline void TraceMissionTurn(const CScriptedPlayer& player)
{
    if (!PlanTraced())
        return;
    // The reach of the alien worth naming: about what the squad shoots at.
    constexpr float kSeenReach = 40.0f;
    const vect2f centre = player.SquadCentre();
    float health = 0.0f;
    for (const CEntity* marine : player.Squad())
        health += marine->GetHPFraction();
    const CCapturePoint* nest = player.NearestNest();
    const CEntity* alien = player.NearestAlien(kSeenReach);
    std::fprintf(stderr, "t=%6.1f squad=%zu health=%.2f at (%.0f,%.0f) nest=%s hive=%.2f/%d%d alien=%s (%.0f,%.0f) hp=%.2f\n",
                 player.GetSteps() * player.GetStepMs() / 1000.0, player.Squad().size(), health, centre.x, centre.y,
                 nest ? nest->GetId().c_str() : "-", nest && nest->GetHive() ? nest->GetHive()->GetHPFraction() : -1.0f, nest && nest->GetHive() ? nest->GetHive()->GetNotable() : 0, nest && nest->GetHive() ? nest->GetHive()->GetIsTargetable() : 0,
                 alien ? typeid(*alien).name() : "-", alien ? alien->GetPos().x : 0.0f,
                 alien ? alien->GetPos().y : 0.0f, alien ? alien->GetHPFraction() : 0.0f);
    // What the squad faces: the aliens of each kind round it, the common
    // ones a click cannot single out among them.
    constexpr float kCensusReach = 60.0f;
    std::map<std::string, int> kinds;
    for (const CEntity* entity : player.EntitiesNear(centre, kCensusReach))
        if (entity->GetTeam() == TEAM_RED && !dynamic_cast<const CCapturePoint*>(entity))
            ++kinds[typeid(*entity).name()];
    for (const auto& [kind, count] : kinds)
        std::fprintf(stderr, "    near %s x%d\n", kind.c_str(), count);
    for (const CEntity* marine : player.Squad())
        std::fprintf(stderr, "    marine (%.0f,%.0f) hp=%.2f\n", marine->GetPos().x, marine->GetPos().y,
                     marine->GetHPFraction());
    if (nest && nest->GetHive())
        std::fprintf(stderr, "    hive (%.0f,%.0f)\n", nest->GetHive()->GetPos().x, nest->GetHive()->GetPos().y);
}

// The centre of the given marines; the origin for none.
inline vect2f CentreOfMarines(const std::vector<CEntity*>& marines)
{
    vect2f sum;
    for (const CEntity* marine : marines)
        sum = sum + marine->GetPos();
    return marines.empty() ? sum : sum * (1.0f / static_cast<float>(marines.size()));
}

// The marine nearest the point of that id walks back onto it and holds it,
// so that a raid finds it defended while the rest are away (a point nobody
// stands on is taken, and with the last point the mission). Returns the
// others, or the whole squad when it is a lone marine or the point is gone.
inline std::vector<CEntity*> PostGuard(CScriptedPlayer& player, const std::string& pointId)
{
    // Beyond this the guard is sent back onto the point.
    constexpr float kGuardStay = 6.0f;
    std::vector<CEntity*> squad = player.Squad();
    const CEntity* point = player.Find(pointId);
    if (squad.size() < 2 || !point)
        return squad;
    auto guard = squad.begin();
    float best = FLT_MAX;
    for (auto it = squad.begin(); it != squad.end(); ++it)
    {
        const float distance = ((*it)->GetPos() - point->GetPos()).Length();
        if (distance < best)
        {
            best = distance;
            guard = it;
        }
    }
    if (best <= kGuardStay)
    {
        squad.erase(guard);
        return squad;
    }
    const int guardKey = (*guard)->GetHandleKey();
    player.SendAlongWay({*guard}, point->GetPos() + vect2f(1.0f, 1.0f));
    // The order stepped the world, and a marine that died in those steps is
    // deleted with them: the others are read afresh.
    std::vector<CEntity*> others;
    for (CEntity* marine : player.Squad())
        if (marine->GetHandleKey() != guardKey)
            others.push_back(marine);
    return others;
}

// The nearest alien round the place worth turning on, or null: an egg is
// left alone (shooting at it wakes it, and it takes no harm until it hatches;
// what it hatches is fought then), and so is a spitter's shot in flight,
// which stands on the aliens' side but is nothing a rifle can hit.
inline CEntity* NearestThreat(const CScriptedPlayer& player, const vect2f& at, float reach)
{
    CEntity* alien = player.NearestAlienTo(at, reach);
    return alien && alien->HasFlag(EF_SHOOTABLE) && !dynamic_cast<const CMimicEgg*>(alien) ? alien : nullptr;
}

// One turn of keeping the marines together, as a player does once some
// have fallen: their stand-ins come up from the landing one at a time, and a
// squad that walks on without them meets each hive's brood a marine short
// and loses the next one too. While any marine stands apart from the largest
// group, the group holds where it is and the others walk to it. False when
// the marines are together (nothing was ordered).
inline bool Gather(CScriptedPlayer& player, const std::vector<CEntity*>& marines)
{
    // Marines this near one another are one group.
    constexpr float kTogether = 24.0f;
    const CEntity* core = nullptr;
    size_t coreSize = 0;
    for (const CEntity* marine : marines)
    {
        size_t near = 0;
        for (const CEntity* other : marines)
            near += (other->GetPos() - marine->GetPos()).Length() < kTogether ? 1 : 0;
        if (near > coreSize)
        {
            coreSize = near;
            core = marine;
        }
    }
    std::vector<CEntity*> group;
    std::vector<CEntity*> apart;
    for (CEntity* marine : marines)
        ((marine->GetPos() - core->GetPos()).Length() < kTogether ? group : apart).push_back(marine);
    if (apart.empty())
        return false;
    // Both orders are places taken now: each order steps the world.
    const vect2f meet = CentreOfMarines(group);
    player.SendAlongWay(group, meet);
    // The group's order stepped the world: the others are known by handle.
    std::vector<int> keys;
    for (const CEntity* marine : apart)
        keys.push_back(marine->GetHandleKey());
    std::vector<CEntity*> walkers;
    for (CEntity* marine : player.Squad())
        if (std::find(keys.begin(), keys.end(), marine->GetHandleKey()) != keys.end())
            walkers.push_back(marine);
    player.SendAlongWay(walkers, meet);
    return true;
}
