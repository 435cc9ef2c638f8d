#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "MissionSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace
{
// What stands or breeds this close to the squad is shot before it walks on:
// walking past a tower or a pool of brutes costs more than the fight.
constexpr float kThreatReach = 30.0f;
// The squad is gathered when every marine stands this close to the rally.
constexpr float kGathered = 20.0f;
// An assault with this few marines left falls back to gather again: the
// rest come back one at a time from where they respawn, and fed in one by
// one they only die.
constexpr size_t kTooFew = 1;
// The whole map, to list the points the squad holds.
constexpr float kWholeMap = 100000.0f;

bool AllWithin(const std::vector<CEntity*>& team, const vect2f& at, float reach)
{
    return std::all_of(team.begin(), team.end(),
                       [&](const CEntity* marine) { return (marine->GetPos() - at).Length() < reach; });
}

// The point the squad holds nearest the goal (a person knows the rings he
// has taken), beside its centre; the squad's own place when it holds none.
vect2f RallyFor(const CScriptedPlayer& player, const vect2f& goal)
{
    vect2f rally = player.SquadCentre();
    float best = FLT_MAX;
    for (const CEntity* entity : player.EntitiesNear(goal, kWholeMap))
    {
        const auto* point = dynamic_cast<const CCapturePoint*>(entity);
        if (!point || !point->IsLocked())
            continue;
        const float distance = (point->GetPos() - goal).Length();
        if (distance < best)
        {
            best = distance;
            // Beside the point, not on it: a marine on the ring is clicked
            // as the point.
            rally = point->GetPos() + vect2f(1.0f, 1.0f);
        }
    }
    return rally;
}

// Dry River, as its words lead: up the bed to what the arrows mark, the
// ford and then the weir (each point taken is ground the squad holds, and
// where its fallen come back), then the station's yard, whose two towers
// the Tech has the squad take before the nest. Each push starts from the
// held point nearest what it goes for with the squad gathered there, and
// falls back there when too few are left.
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
        CEntity* target = m_lead.Target(player, team);
        if (!target)
            return;
        if (m_assault && team.size() <= kTooFew)
            m_assault = false;
        if (!m_assault)
        {
            const vect2f rally = RallyFor(player, target->GetPos());
            if (team.size() < m_full || !AllWithin(team, rally, kGathered))
            {
                player.SendAlongWay(team, rally);
                return;
            }
            m_assault = true;
        }
        GoFor(player, team, target);
    }

private:
    CArrowLead m_lead;
    size_t m_full = 0;
    bool m_assault = false;
};

const bool registered =
    RegisterLevelPlan("missions/mission2.lua", [] { return std::make_unique<CMission2Plan>(); });
const bool checked = RegisterObjectiveChecks(
    "missions/mission2.lua",
    {
        // The bed's points count once taken, even if the swarm takes one back.
        {"riverbed", EachHeldOnce({"Ford", "Weir"})},
        {"towers", AllFallen({"Tower_IntakeWest_Tower", "Tower_IntakeEast_Tower"})},
        {"station", [](CScriptedPlayer& player) { return HeldNow(player, "Station"); }},
    });
} // namespace
