#include "LevelPlans.h"
#include "human/WeaponCrate.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"
#include "world/core/WeaponType.h"

#include <cfloat>
#include <memory>
#include <vector>

// Armoury, played as a person plays it from the screen: the Sergeant's
// arrow shows the orange crate; one click picks the marine nearest it and a
// right click on the crate re-arms him with the flamethrower; the squad
// walks into the crowd that comes out of the pen; the arrow then shows the
// blue crate, taken the same way for the sniper rifle; the arrows then show
// the tower and the sniper's marker: the sniper alone walks to the marker
// and right-clicks the tower. Who carries which weapon is read off the squad
// panel every turn: the game sends the marine it finds best placed to a
// crate, not always the one clicked.
namespace
{
// Close enough to the sniper's marker to shoot from it.
constexpr float kNestReach = 6.0f;
// The objective that asks for the sniper rifle.
const char* const kSniperOrder = "the sniper rifle from its crate";

bool IsCrateOf(const CEntity& entity, WeaponType weapon)
{
    const auto* crate = dynamic_cast<const CWeaponCrate*>(&entity);
    return crate && crate->GetWeaponType() == weapon;
}

// Walking aliens: the crowd (the tower stands and can be singled out).
bool IsWalker(const CEntity& entity)
{
    return entity.GetTeam() == TEAM_RED && !entity.GetIsTargetable() && entity.GetNotable();
}

class CTutorialWeaponsPlan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        if (player.Squad().empty())
            return;
        CEntity* flamer = player.MarineWith(WT_FLAMETHROWER);
        if (!flamer && TakeCrate(player, WT_FLAMETHROWER, nullptr))
            return;
        // The crowd walks: a right click among it sends the squad there, and
        // the guns do the rest.
        player.LookAt(player.SquadCentre());
        const std::vector<CEntity*> crowd = player.Seen(player.SquadCentre(), IsWalker);
        if (!crowd.empty())
        {
            const vect2f at = crowd.front()->GetPos();
            player.SelectSquad();
            player.Order(at);
            return;
        }
        if (!flamer)
            return;
        // The blue crate once the Sergeant asks for it, not while the crowd
        // may still be on its way out of the pen.
        CEntity* sniper = player.MarineWith(WT_SNIPERRIFLE);
        if (!sniper && player.ObjectiveShown(kSniperOrder) && TakeCrate(player, WT_SNIPERRIFLE, flamer))
            return;
        if (!sniper)
            return;
        ReadTheArrows(player);
        if (!m_towerSeen || !m_nestSeen)
            return;
        player.LookAt(sniper->GetPos());
        player.Pick(sniper);
        if ((sniper->GetPos() - m_nestAt).Length() > kNestReach)
        {
            player.LookAt(m_nestAt);
            player.Order(m_nestAt);
        }
        else
        {
            player.LookAt(m_towerAt);
            player.Order(m_towerAt);
        }
    }

private:
    // The arrows to the tower (the alien on its ledge) and to the sniper's
    // marker, followed off the screen when they point beyond it; where each
    // stood is kept, as a person remembers it.
    void ReadTheArrows(CScriptedPlayer& player)
    {
        if (CEntity* tower = player.PointedAt([](const CEntity& e) { return e.GetTeam() == TEAM_RED; }))
        {
            m_towerAt = tower->GetPos();
            m_towerSeen = true;
        }
        // The marker lies on the view's middle line short of the tower, so
        // its arrow, beyond it, may stand nearer the tower: it is read among
        // what is no alien's.
        if (CEntity* nest = player.PointedAtAmong(
                [&](const CEntity& e) { return e.GetTeam() != TEAM_RED && !player.IsSquadMarine(&e); }))
        {
            m_nestAt = nest->GetPos();
            m_nestSeen = true;
        }
    }

    // The crate of that weapon as the screen shows it (the arrow followed
    // when it lies beyond the view); the marine nearest it (but the one to
    // keep his weapon) picked with one click, then a right click on the
    // crate. False when no such crate shows.
    static bool TakeCrate(CScriptedPlayer& player, WeaponType weapon, const CEntity* keep)
    {
        auto isCrate = [weapon](const CEntity& entity) { return IsCrateOf(entity, weapon); };
        std::vector<CEntity*> crates = player.Seen(player.SquadCentre(), isCrate);
        if (crates.empty() && player.FollowArrow())
            crates = player.Seen(player.SquadCentre(), isCrate);
        if (crates.empty())
            return false;
        const vect2f crateAt = crates.front()->GetPos();
        CEntity* nearest = NearestOf(player.Squad(), crateAt, FLT_MAX,
                                     [&](const CEntity& marine) { return &marine != keep; });
        if (!nearest)
            return false;
        player.LookAt(nearest->GetPos());
        player.Pick(nearest);
        player.LookAt(crateAt);
        player.Order(crateAt);
        return true;
    }

    bool m_towerSeen = false;
    bool m_nestSeen = false;
    vect2f m_towerAt;
    vect2f m_nestAt;
};

const bool registered = RegisterLevelPlan("tutorials/tutorial_weapons.lua",
                                          [] { return std::make_unique<CTutorialWeaponsPlan>(); });
} // namespace
