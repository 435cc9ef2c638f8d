#include "LevelPlans.h"
#include "MissionSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace
{
// What stands or breeds this close to the squad is shot before it walks on:
// walking past a tower or a pool of brutes costs more than the fight.
constexpr float kThreatReach = 30.0f;
// A point this close to the station's marker is the station's own nest.
constexpr float kSameSpot = 10.0f;
// The squad is gathered when every marine stands this close to the rally.
constexpr float kGathered = 20.0f;
// An assault with this few marines left falls back to gather again: the
// rest come back one at a time from where they respawn, and fed in one by
// one they only die.
constexpr size_t kTooFew = 1;

// The towers the level raises on the intake's markers, by their ids.
const char* const kTowers[] = {"Tower_IntakeWest_Tower", "Tower_IntakeEast_Tower"};
// The points the squad may hold, from the landing up the bed: the rally is
// the held one nearest what it goes for.
const char* const kRallies[] = {"Landing_Point", "Ford", "Weir"};

// Dry River: the whole squad pushes up the bed (each point it takes is held
// ground, so the landing needs no guard once the ford is taken), the ford's
// nest and the weir's in turn; at the station the two intake towers fall
// before the squad goes into the yard for the station's nest. Each assault
// starts from the held point nearest it with the squad gathered there, where
// the fallen respawn, and falls back there when too few are left.
class CMission2Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = player.Squad();
        if (team.empty())
            return;
        m_full = std::max(m_full, team.size());
        const vect2f centre = CentreOfMarines(team);
        if (CEntity* near = NearestThreat(player, centre, kThreatReach))
        {
            player.SendAlongWay(team, near->GetPos());
            return;
        }
        vect2f goal;
        if (!NextGoal(player, goal))
            return;
        if (m_assault && team.size() <= kTooFew)
            m_assault = false;
        if (!m_assault)
        {
            const vect2f rally = RallyFor(player, goal);
            if (team.size() < m_full || !AllWithin(team, rally, kGathered))
            {
                player.SendAlongWay(team, rally);
                return;
            }
            m_assault = true;
        }
        if (AtTheStation(player))
            if (CEntity* tower = NearestTower(player, centre))
            {
                player.SendAlongWay(team, tower->GetPos());
                return;
            }
        player.TakeNearestNest(team);
    }

private:
    // Where the squad heads next: a tower at the station, else the nearest
    // nest not held. False when nothing is left.
    static bool NextGoal(const CScriptedPlayer& player, vect2f& goal)
    {
        const CCapturePoint* nest = player.NearestNest();
        if (!nest)
            return false;
        goal = nest->GetPos();
        if (AtTheStation(player))
            if (const CEntity* tower = NearestTower(player, goal))
                goal = tower->GetPos();
        return true;
    }

    // The point the squad holds nearest the goal, or the landing.
    static vect2f RallyFor(const CScriptedPlayer& player, const vect2f& goal)
    {
        vect2f rally = player.SquadCentre();
        float best = FLT_MAX;
        for (const char* id : kRallies)
        {
            const CCapturePoint* point = player.Point(id);
            if (!point || !point->IsLocked())
                continue;
            const float distance = (point->GetPos() - goal).Length();
            if (distance < best)
            {
                best = distance;
                // Beside the point, not on it: a marine on the ring is
                // clicked as the point.
                rally = point->GetPos() + vect2f(1.0f, 1.0f);
            }
        }
        return rally;
    }

    static bool AllWithin(const std::vector<CEntity*>& team, const vect2f& at, float reach)
    {
        return std::all_of(team.begin(), team.end(),
                           [&](const CEntity* marine) { return (marine->GetPos() - at).Length() < reach; });
    }

    // Whether the nest left nearest is the station's: the bed behind is won.
    static bool AtTheStation(const CScriptedPlayer& player)
    {
        const CCapturePoint* nest = player.NearestNest();
        const CEntity* station = player.Find("Nest_Station");
        return nest && station && (nest->GetPos() - station->GetPos()).Length() < kSameSpot;
    }

    static CEntity* NearestTower(const CScriptedPlayer& player, const vect2f& from)
    {
        std::vector<CEntity*> towers;
        for (const char* id : kTowers)
            towers.push_back(player.Entity(id));
        return NearestOf(towers, from, FLT_MAX, [](const CEntity&) { return true; });
    }

    size_t m_full = 0;
    bool m_assault = false;
};

const bool registered =
    RegisterLevelPlan("missions/mission2.lua", [] { return std::make_unique<CMission2Plan>(); });
} // namespace
