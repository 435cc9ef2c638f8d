#include "LevelPlans.h"
#include "MissionSteps.h"
#include "ObjectiveWatch.h"
#include "SquadRoute.h"
#include "WordSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

namespace
{
// Landfall, played from its words and arrows: the squad walks where the
// arrows point (the beacon of the landing zone in the east, then the pad
// once its hive is down), and destroys the hive on the zone once it shows.
// Aliens that come close on the way are fought; a marine lost is waited for.
class CMission0Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> squad = player.Squad();
        if (squad.empty() || Gather(player, squad))
            return;
        player.LookAt(player.SquadCentre());
        // "Destroy the hive on the landing zone", once it shows.
        if (const CEntity* hive = SeenHive(player))
        {
            AttackSeen(player, squad, hive);
            return;
        }
        // "Reach the landing zone", then "stand on its pad": where the
        // latest arrow stood.
        m_goalShown = ArrowPlace(player, IsArrowGoal, m_goal) || m_goalShown;
        if (m_goalShown)
            Advance(player, player.Squad(), m_goal);
    }

private:
    bool m_goalShown = false;
    vect2f m_goal;
};

// The landing zone's beacon and pad, as the level's drawing names them.
constexpr float kReachRadius = 45.0f;

bool PadHeld(CScriptedPlayer& player)
{
    const CCapturePoint* pad = player.Point("LZ_Point");
    return pad && pad->IsLocked();
}

const bool registered =
    RegisterLevelPlan("missions/mission0.lua", [] { return std::make_unique<CMission0Plan>(); }) &&
    RegisterObjectiveChecks("missions/mission0.lua",
                            {{"Reach",
                              [](CScriptedPlayer& player)
                              {
                                  const CEntity* beacon = player.Find("LZ_Beacon");
                                  for (const CEntity* marine : player.Squad())
                                      if (beacon &&
                                          (marine->GetPos() - beacon->GetPos()).Length() < kReachRadius)
                                          return true;
                                  return false;
                              }},
                             {"Hive",
                              [](CScriptedPlayer& player)
                              {
                                  const CCapturePoint* pad = player.Point("LZ_Point");
                                  const CEntity* hive = pad ? pad->GetHive() : nullptr;
                                  return PadHeld(player) || !hive || hive->GetIsDead();
                              }},
                             {"Secure", PadHeld}});
} // namespace
