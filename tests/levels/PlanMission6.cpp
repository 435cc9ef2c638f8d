#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "alien/Necronode.h"
#include "MissionSteps.h"
#include "alien/Bulwark.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <cfloat>
#include <memory>

namespace
{
// The level raises its nests a moment after the landing; before that the
// map shows none standing.
constexpr long kNestsRiseMs = 1000;
// Brood the necronode pours out this close is shot before the node itself.
constexpr float kBroodReach = 30.0f;
// A crowd this close to the squad is met where the squad stands: walking on
// into it surrounds the marines in the tunnel.
constexpr float kCrowdReach = 45.0f;
constexpr int kCrowd = 6;
// Turns the squad stands to meet a crowd before it walks on one more turn: a
// crowd behind a bend, out of the rifles' sight, never comes on its own.
constexpr int kHoldTurns = 2;
// The necronode is fought from about the rifles' reach.
constexpr float kNodeReach = 36.0f;
// The longest walk ordered at one click towards the node.
constexpr float kHop = 40.0f;
// The node's ring of bone walls lies within this of it.
constexpr float kRingReach = 6.0f;
// A marine this near the chamber's mouth has reached the chamber, as the
// level counts it.
constexpr float kChamberReach = 30.0f;
// The whole map, to count the nests the map still shows.
constexpr float kWholeMap = 100000.0f;

// The walking aliens within the reach of the place: the common ones a click
// cannot single out, which the rifles shoot unasked. What stands still (a
// hive's bone, an egg, a mine) does not come at the squad.
int CrowdNear(const CScriptedPlayer& player, const vect2f& at, float reach)
{
    int count = 0;
    for (CEntity* entity : player.EntitiesNear(at, reach))
        if (entity->GetTeam() == TEAM_RED && entity->HasFlag(EF_SHOOTABLE) && !entity->GetIsTargetable() &&
            !entity->GetBuilding() && !dynamic_cast<CCapturePoint*>(entity))
            ++count;
    return count;
}

// Marines back from the landing stand on its point, and a box dragged round
// them there picks the point, not them: while some stand there and the rest
// fight far off, the whole squad is picked by its key and sent to the
// others. Whether it was.
bool CallUpFromLanding(CScriptedPlayer& player, const std::vector<CEntity*>& team)
{
    // On the point, and the rest this far off.
    constexpr float kOnPoint = 8.0f;
    constexpr float kFarOff = 40.0f;
    const CEntity* landing = player.Find("Landing_Point");
    if (!landing)
        return false;
    std::vector<CEntity*> away;
    bool onPoint = false;
    for (CEntity* marine : team)
    {
        const float distance = (marine->GetPos() - landing->GetPos()).Length();
        onPoint = onPoint || distance < kOnPoint;
        if (distance > kFarOff)
            away.push_back(marine);
    }
    if (!onPoint || away.empty())
        return false;
    // To where one of the others stands: their centre may lie in the rock
    // between two galleries, where no order lands.
    const CEntity* meet =
        NearestOf(away, CentreOfMarines(away), FLT_MAX, [](const CEntity&) { return true; });
    player.OrderSquadInView(meet->GetPos());
    return true;
}

// Deep Caves, as its words lead: the whole squad together down the one
// tunnel, each gallery's nest the arrows mark in turn, then to the chamber's
// mouth once it is marked, and at the necronode the arrow shows there. The
// tunnel brings every raid and every nest's brood to the squad, so a crowd
// is met standing with all five rifles, not walked into.
class CMission6Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        const std::vector<CEntity*> team = player.Squad();
        if (team.empty() || CallUpFromLanding(player, team) || Gather(player, team))
            return;
        const vect2f centre = CentreOfMarines(team);
        if (CrowdNear(player, centre, kCrowdReach) >= kCrowd && m_held < kHoldTurns)
        {
            ++m_held;
            player.SendAlongWay(team, centre);
            return;
        }
        m_held = 0;
        CEntity* target = m_lead.Target(player, team);
        // The towers round a hive and the brood in the gallery are shot
        // first: walking past them to the hive costs the squad.
        if (CEntity* near = NearestThreat(player, centre, kBroodReach); near && near != target)
        {
            player.SendAlongWay(team, near->GetPos());
            return;
        }
        if (!target || !dynamic_cast<CNecronode*>(target))
        {
            GoFor(player, team, target);
            return;
        }
        // Across the galleries a click on the node is an attack the marines
        // do not walk to: they are walked to the chamber's floor in hops,
        // then the rifles go in together.
        const vect2f at = target->GetPos();
        if ((centre - at).Length() > kNodeReach)
        {
            player.SendAlongWay(team, player.AlongTheWay(team.front()->GetPos(), at, kHop));
            return;
        }
        // Its ring of bone stops the rifles' rounds: the wall nearest the
        // squad is broken first.
        CEntity* wall = nullptr;
        for (CEntity* entity : player.EntitiesNear(at, kRingReach))
            if (dynamic_cast<CBulwark*>(entity) && entity->GetTeam() == TEAM_RED &&
                (!wall || (entity->GetPos() - centre).Length() < (wall->GetPos() - centre).Length()))
                wall = entity;
        player.SendAlongWay(team, wall ? wall->GetPos() : at);
    }

private:
    CArrowLead m_lead;
    int m_held = 0;
};

const bool registered =
    RegisterLevelPlan("missions/mission6.lua", [] { return std::make_unique<CMission6Plan>(); });
const bool checked = RegisterObjectiveChecks(
    "missions/mission6.lua",
    {
        // The nests rise a moment after the landing.
        {"galleries",
         [](CScriptedPlayer& player)
         {
             int left = 0;
             for (const CEntity* entity : player.EntitiesNear(player.SquadCentre(), kWholeMap))
                 if (const auto* point = dynamic_cast<const CCapturePoint*>(entity);
                     point && !point->IsLocked())
                     ++left;
             return player.GetSteps() * player.GetStepMs() > kNestsRiseMs && left == 0;
         }},
        {"chamber",
         [](CScriptedPlayer& player)
         {
             const CEntity* mouth = player.Find("Chamber_Mouth");
             const CEntity* node = player.Find("Necronode");
             if (!node || node->GetIsDead() || node->GetHPFraction() <= 0.0f)
                 return true;
             if (!mouth)
                 return false;
             for (const CEntity* marine : player.Squad())
                 if ((marine->GetPos() - mouth->GetPos()).Length() < kChamberReach)
                     return true;
             return false;
         }},
        {"necronode", AllFallen({"Necronode"})},
    });
} // namespace
