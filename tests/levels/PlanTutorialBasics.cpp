#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

#include <memory>

// Boot Camp played as the lesson's own comment tells a person to: look round
// once, box the squad, right-click the lit marker, then the range point, and
// wait on it.
namespace
{
// Close enough to the marker for the lesson to count it reached.
constexpr float kMarkerReach = 8.0f;
// A look this far north and back shows the player the edge scroll.
constexpr float kLookAroundDistance = 120.0f;

class CTutorialBasicsPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        CEntity* marker = player.Find("MoveMarker");
        CCapturePoint* point = player.Point("Range_Point");
        if (!marker || !point)
            return;

        if (!m_lookedAround)
        {
            player.LookAt(player.SquadCentre() + vect2f(0.0f, kLookAroundDistance), 4000);
            m_lookedAround = true;
        }
        player.LookAt(player.SquadCentre());
        player.SelectSquad();

        // Once a marine has stood on the marker the lesson opens the point;
        // until then the marker is where the squad goes.
        if (!m_markerReached)
            for (CEntity* marine : player.Squad())
                if ((marine->GetPos() - marker->GetPos()).Length() < kMarkerReach)
                    m_markerReached = true;
        player.Order(m_markerReached ? point->GetPos() + vect2f(1.0f, 1.0f) : marker->GetPos());
    }

private:
    bool m_lookedAround = false;
    bool m_markerReached = false;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_basics.lua",
                                          [] { return std::make_unique<CTutorialBasicsPlan>(); });
} // namespace
