#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "MissionSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <memory>
#include <vector>

namespace
{
// The squad fights only what comes this close to the mast: further out it
// would leave the relay unguarded and the repair would stop.
constexpr float kGuardReach = 28.0f;
// Beyond this the squad walks back to the mast.
constexpr float kStayNear = 8.0f;
// What the squad meets on its way up is fought from about a rifle's reach.
constexpr float kThreatReach = 30.0f;
// A marine this near the mast is at the relay, as the level counts it.
constexpr float kAtTheRelay = 18.0f;

// Broken Relay, as its words lead: the squad up the clean middle road to
// the relay the arrow marks, then, once the repair runs, round the mast,
// turning on what closes in and walking back onto it.
class CMission4Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = player.Squad();
        if (team.empty())
            return;
        const vect2f centre = CentreOfMarines(team);
        if (!m_repairing && player.ObjectiveShown("Hold the relay"))
            m_repairing = true;
        if (!m_repairing)
        {
            if (Gather(player, team))
                return;
            if (CEntity* near = NearestThreat(player, centre, kThreatReach))
            {
                player.SendAlongWay(team, near->GetPos());
                return;
            }
            // The relay stands on a point the squad holds: walked onto.
            if (CEntity* relay = m_lead.Target(player, team))
            {
                m_mast = relay->GetPos();
                m_mastKnown = true;
                player.SendAlongWay(team, m_mast + vect2f(1.0f, 1.0f));
            }
            return;
        }
        if (!m_mastKnown)
            return;
        // Round the mast the arrow showed: what closes in is met, then the
        // squad walks back onto it.
        if (CEntity* threat = NearestThreat(player, m_mast, kGuardReach))
            player.SendAlongWay(team, threat->GetPos());
        else if ((centre - m_mast).Length() > kStayNear)
            player.SendAlongWay(team, m_mast + vect2f(1.0f, 1.0f));
    }

private:
    CArrowLead m_lead;
    bool m_repairing = false;
    bool m_mastKnown = false;
    vect2f m_mast;
};

const bool registered =
    RegisterLevelPlan("missions/mission4.lua", [] { return std::make_unique<CMission4Plan>(); });
const bool checked =
    RegisterObjectiveChecks("missions/mission4.lua",
                            {
                                {"reach",
                                 [](CScriptedPlayer& player)
                                 {
                                     const CEntity* relay = player.Find("Relay");
                                     if (!relay)
                                         return false;
                                     for (const CEntity* marine : player.Squad())
                                         if ((marine->GetPos() - relay->GetPos()).Length() < kAtTheRelay)
                                             return true;
                                     return false;
                                 }},
                            });
} // namespace
