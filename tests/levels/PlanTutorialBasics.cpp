#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <memory>

// Boot Camp played as the lesson's own comment tells a person to, from what
// the screen shows: look round once, box the squad, then right-click what
// the Sergeant's arrow points at (the lit marker, then the range point),
// and wait on the point.
namespace
{
// A look this far north and back shows the player the edge scroll.
constexpr float kLookAroundDistance = 120.0f;

class CTutorialBasicsPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        if (!m_lookedAround)
        {
            player.LookAt(player.SquadCentre() + vect2f(0.0f, kLookAroundDistance), 4000);
            m_lookedAround = true;
        }
        player.LookAt(player.SquadCentre());
        player.SelectSquad();

        // The first arrow points at a marine of the squad (the box is what
        // it asks for); the next ones at where to go.
        CEntity* target = player.PointedAt([&](const CEntity& e) { return !player.IsSquadMarine(&e); });
        if (!target)
            return;
        // A click on the ring's edge, not its middle: a right click on the
        // point itself is an attack on the aliens' ground.
        const bool isPoint = dynamic_cast<CCapturePoint*>(target) != nullptr;
        const vect2f at = target->GetPos() + (isPoint ? vect2f(1.0f, 1.0f) : vect2f());
        // Brought to the middle of the view, clear of the Sergeant's box,
        // as a person would before clicking it.
        player.ShowAt(at, vect2f(0.5f, 0.5f));
        player.Order(at);
    }

private:
    bool m_lookedAround = false;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_basics.lua",
                                          [] { return std::make_unique<CTutorialBasicsPlan>(); });
} // namespace
