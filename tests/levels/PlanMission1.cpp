#include "LevelPlans.h"
#include "MissionSteps.h"
#include "ObjectiveWatch.h"
#include "SquadRoute.h"
#include "WordSteps.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/contracts/DefTower.h"
#include "world/core/Entity.h"

namespace
{
// A hive this near the crest an arrow shows is that crest's.
constexpr float kHiveOfCrest = 10.0f;

bool IsStandingTower(const CEntity& entity)
{
    return dynamic_cast<const IDefTower*>(&entity) != nullptr && !entity.GetIsDead();
}

// Ridge Line, played from its words and arrows: the tower an arrow marks is
// killed before the squad climbs past it ("kill the one below a crest before
// you climb to it"), then the crest the other arrow shows is taken as its
// line says: its hive destroyed, then its point stood on. The next crest's
// arrow follows the first one taken. Aliens that come close are fought; a
// marine lost is waited for.
class CMission1Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> squad = player.Squad();
        if (squad.empty() || Gather(player, squad))
            return;
        player.LookAt(player.SquadCentre());
        vect2f tower;
        if (ArrowPlace(player, IsStandingTower, tower))
        {
            Take(player, tower);
            return;
        }
        m_crestShown = ArrowPlace(player, IsCapturePoint, m_crest) || m_crestShown;
        if (!m_crestShown)
            return;
        player.LookAt(player.SquadCentre());
        if (const CEntity* hive = SeenHive(player);
            hive && (hive->GetPos() - m_crest).Length() < kHiveOfCrest)
            AttackSeen(player, player.Squad(), hive);
        else
            Advance(player, player.Squad(), m_crest);
    }

private:
    // Walks on the thing at the place and right-clicks it once it shows.
    static void Take(CScriptedPlayer& player, vect2f at)
    {
        const std::vector<CEntity*> squad = player.Squad();
        if (squad.empty() || Skirmish(player, squad))
            return;
        player.SendTo(player.Squad(), HopTowards(player, player.SquadCentre(), at));
    }

    bool m_crestShown = false;
    vect2f m_crest;
};

bool Held(CScriptedPlayer& player, const char* id)
{
    const CCapturePoint* point = player.Point(id);
    return point && point->IsLocked();
}

const bool registered =
    RegisterLevelPlan("missions/mission1.lua", [] { return std::make_unique<CMission1Plan>(); }) &&
    RegisterObjectiveChecks("missions/mission1.lua",
                            {{"West", [](CScriptedPlayer& player) { return Held(player, "West_Crest"); }},
                             {"East", [](CScriptedPlayer& player) { return Held(player, "East_Crest"); }}});
} // namespace
