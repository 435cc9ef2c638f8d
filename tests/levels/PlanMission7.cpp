#include "ArrowLead.h"
#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <memory>
#include <vector>

namespace
{
// How long the firebase must hold, as its objective counts it down.
constexpr int kHoldMs = 5 * 60000;

// Counterstrike, as its words lead: the arrow at the start marks the
// firebase, and the squad holds it, gathered on its point inside the
// sandbag ring every turn, letting its rifles meet the waves from the three
// lanes. Chasing raiders down a lane would leave the point empty and run
// the squad into the bone walls the Scout warns of.
class CMission7Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        const std::vector<CEntity*> team = player.Squad();
        if (team.empty())
            return;
        // The firebase is learnt from its arrow, which goes once the raids
        // begin; the squad remembers where it stood.
        if (!m_baseKnown)
            if (CEntity* base = m_lead.Target(player, team))
            {
                m_base = base->GetPos();
                m_baseKnown = true;
            }
        if (!m_baseKnown)
            return;
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        // Beside the point's centre: a click on the point itself would be
        // read as an order to it.
        player.Order(m_base + vect2f(1.0f, 1.0f));
    }

private:
    CArrowLead m_lead;
    bool m_baseKnown = false;
    vect2f m_base;
};

const bool registered =
    RegisterLevelPlan("missions/mission7.lua", [] { return std::make_unique<CMission7Plan>(); });
bool HeldToTheEnd(CScriptedPlayer& player)
{
    return HeldNow(player, "Firebase_Point") && player.GetSteps() * player.GetStepMs() >= kHoldMs;
}

const bool checked =
    RegisterObjectiveChecks("missions/mission7.lua", {{"hold", HeldToTheEnd}, {"keep", HeldToTheEnd}});
} // namespace
