#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "MissionSteps.h"
#include "alien/DefTower.h"
#include "alien/MimicEgg.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <cfloat>
#include <memory>
#include <vector>

namespace
{
// What comes this close to the squad (a hatched mimic, a defender the hive
// sent, a walker) is shot before the squad walks on past it.
constexpr float kThreatReach = 35.0f;

// The nearest alien round the squad worth turning on, or null. Left out: an
// egg (shooting wakes it; what hatches is fought then), a spike in flight
// (nothing a rifle hits), and a spine tower: its hardpoint grows it back
// within seconds, so the squad keeps out of its reach instead of standing
// in the fire of the whole ring.
CEntity* NearestFoe(CScriptedPlayer& player, const vect2f& centre)
{
    return NearestOf(player.EntitiesNear(centre, kThreatReach), centre, FLT_MAX,
                     [](const CEntity& entity)
                     {
                         return entity.GetTeam() == TEAM_RED && entity.GetIsTargetable() &&
                                entity.HasFlag(EF_SHOOTABLE) &&
                                !dynamic_cast<const CCapturePoint*>(&entity) &&
                                !dynamic_cast<const CMimicEgg*>(&entity) &&
                                !dynamic_cast<const CDefTower*>(&entity);
                     });
}

// The Hatchery, as its words lead: the burnt nests stay burnt, so no
// marine is left behind to guard one: the whole squad walks to the nearest
// nest the arrows mark, turns on what comes at it, shoots down the hive,
// then stands on its point; the heart is one more such nest. (An assault
// order here stops before the west brood's cavern with nothing in sight
// to fight, and the squad stands there for good.)
class CMission8Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> squad = player.Squad();
        if (squad.empty())
            return;
        if (CEntity* foe = NearestFoe(player, CentreOfMarines(squad)))
        {
            player.SendAlongWay(squad, foe->GetPos());
            return;
        }
        GoFor(player, squad, m_lead.Target(player, squad), EApproach::Walk);
    }

private:
    CArrowLead m_lead;
};

const bool registered =
    RegisterLevelPlan("missions/mission8.lua", [] { return std::make_unique<CMission8Plan>(); });
const bool checked = RegisterObjectiveChecks(
    "missions/mission8.lua",
    {
        {"broods",
         [](CScriptedPlayer& player)
         {
             return HeldNow(player, "Brood_West") && HeldNow(player, "Brood_East") &&
                    HeldNow(player, "Spawn_Pit_West") && HeldNow(player, "Spawn_Pit_East");
         }},
        {"heart", [](CScriptedPlayer& player) { return HeldNow(player, "Hatchery_Heart"); }},
    });
} // namespace
