#include "LevelPlans.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <memory>
#include <vector>

// First Contact, played from what the screen shows: the squad boxed and
// its fire focused with a right click on what the Sergeant's arrow points
// at (the egg cluster, later the hive), the hatchlings in view met where
// they run, and once the hive is down the squad walks onto the point that
// shows where it stood.
namespace
{
// What stands this near the place the arrow showed (world units) is still
// the target: a person remembers what he aimed at after the arrow goes.
constexpr float kRememberReach = 4.0f;

bool IsAlien(const CEntity& entity)
{
    return entity.GetTeam() == TEAM_RED && !dynamic_cast<const CCapturePoint*>(&entity);
}

// The hatchlings: aliens that walk, which a click cannot single out.
bool IsHatchling(const CEntity& entity)
{
    return IsAlien(entity) && !entity.GetIsTargetable() && entity.GetNotable();
}

class CTutorialCombatPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        player.LookAt(player.SquadCentre());
        player.SelectSquad();

        // Among the hatchlings, a move: the rifles fire as the squad walks.
        const std::vector<CEntity*> hatchlings = player.Seen(player.SquadCentre(), IsHatchling);
        if (!hatchlings.empty())
        {
            player.Order(hatchlings.front()->GetPos());
            return;
        }
        // What an arrow points at, else what it pointed at before if it
        // still stands there, is shot at: a right click on it.
        if (ReadTheArrows(player))
        {
            player.LookAt(m_targetAt);
            const std::vector<CEntity*> there =
                player.Seen(m_targetAt, [&](const CEntity& e)
                            { return IsAlien(e) && (e.GetPos() - m_targetAt).Length() < kRememberReach; });
            if (!there.empty())
            {
                player.Order(m_targetAt);
                return;
            }
        }
        // The target gone, the ground it stood on shows as an alien point:
        // the squad stands on it (beside its middle, or the click is an
        // attack on the ground).
        player.LookAt(player.SquadCentre());
        const std::vector<CEntity*> points = player.Seen(player.SquadCentre(),
                                                         [](const CEntity& e)
                                                         {
                                                             const auto* point =
                                                                 dynamic_cast<const CCapturePoint*>(&e);
                                                             return point && !point->IsLocked();
                                                         });
        if (!points.empty())
        {
            const vect2f at = points.front()->GetPos() + vect2f(1.0f, 1.0f);
            player.LookAt(at);
            player.Order(at);
            return;
        }
        if (m_targetSeen)
        {
            // Back to where the hive stood: its point lies there.
            player.LookAt(m_targetAt);
            player.Order(m_targetAt + vect2f(1.0f, 1.0f));
        }
    }

private:
    // Whether an arrow shows a target now, or one was seen before; the
    // arrow followed off the screen when it points beyond it.
    bool ReadTheArrows(CScriptedPlayer& player)
    {
        if (CEntity* pointed = player.PointedAt(IsAlien))
        {
            m_targetAt = pointed->GetPos();
            m_targetSeen = true;
            return true;
        }
        return m_targetSeen;
    }

    bool m_targetSeen = false;
    vect2f m_targetAt;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_combat.lua",
                                          [] { return std::make_unique<CTutorialCombatPlan>(); });
} // namespace
