#include "LevelPlans.h"
#include "alien/Hive.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"

#include <memory>
#include <vector>

// First Contact, played from what the screen shows and as the Sergeant
// says: the squad boxed and its fire focused with a right click on what his
// arrow points at (the egg cluster, later the hive), held together while
// hatchlings come at it, and once the hive is down walked onto the point
// that shows where it stood.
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

        // What an arrow points at is shot at: a right click on it (the
        // arrow followed off the screen when it points beyond it).
        if (CEntity* pointed = player.PointedAt(IsAlien))
        {
            m_targetAt = pointed->GetPos();
            m_targetWasHive = dynamic_cast<const CHive*>(pointed) != nullptr;
            m_targetSeen = true;
            player.LookAt(m_targetAt);
            player.Order(m_targetAt);
            return;
        }
        // Hatchlings in view: the squad stays together where it stands and
        // lets them come to its guns.
        player.LookAt(player.SquadCentre());
        if (!player.Seen(player.SquadCentre(), IsHatchling).empty())
            return;
        if (!m_targetSeen)
            return;
        // What the arrow pointed at, if it still stands there: keep
        // shooting till it pops.
        player.LookAt(m_targetAt);
        const std::vector<CEntity*> there =
            player.Seen(m_targetAt, [&](const CEntity& e)
                        { return IsAlien(e) && (e.GetPos() - m_targetAt).Length() < kRememberReach; });
        if (!there.empty())
        {
            player.Order(m_targetAt);
            return;
        }
        // The hive gone, the ground it stood on shows as an alien point: the
        // squad stands on it (beside its middle, or the click is an attack
        // on the ground).
        if (!m_targetWasHive)
            return;
        const std::vector<CEntity*> points = player.Seen(m_targetAt,
                                                         [](const CEntity& e)
                                                         {
                                                             const auto* point =
                                                                 dynamic_cast<const CCapturePoint*>(&e);
                                                             return point && !point->IsLocked();
                                                         });
        const vect2f at = (points.empty() ? m_targetAt : points.front()->GetPos()) + vect2f(1.0f, 1.0f);
        player.LookAt(player.SquadCentre());
        player.SelectSquad();
        player.LookAt(at);
        player.Order(at);
    }

private:
    bool m_targetSeen = false;
    bool m_targetWasHive = false;
    vect2f m_targetAt;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_combat.lua",
                                          [] { return std::make_unique<CTutorialCombatPlan>(); });
} // namespace
