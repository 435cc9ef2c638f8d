/*
 * Keeps the record in each squad slot in step with the marine it refers to, and carries out
 * actions on the squad as a group: taking a weapon away, sharing damage and refilling ammo. A slot
 * is asked for its marine afresh each time and may have none, in which case its stored position
 * and weapon are what remains. The rest serves building and spending: it tests whether a site is
 * free, and shows on the HUD what a marine costs and when build points run short.
 */
#include "world/GameWorld.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "map/VectorMap.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/Entity.h"
#include "world/EntityConstants.h"
#include "world/HumanForces.h"
#include "world/WorldCounters.h"
#include "world/WorldHud.h"
#include "world/WorldServices.h"
#include "world/WorldHudLink.h"

#include <string>

namespace
{
constexpr int kPanelSlideMs = 300;
constexpr int kPanelEasing = 2;
constexpr float kCounterWaveFactor = 1.2f;
constexpr int kShortageArrowMs = 5000;
} // namespace

// --- squad slots ---------------------------------------------------------------------------------

void CGameWorld::RefreshSquadSlots()
{
    // A slot whose marine is gone is skipped, not cleared, so it keeps the last position and
    // weapon that were seen.
    for (SquadSlot& slot : m_squadSlots)
    {
        CEntity* marine = slot.GetMarine(*this);
        if (!marine)
            continue;
        slot.lastPos = marine->GetPos();
        slot.weaponType = AsMarine(marine)->GetWeaponType();
        slot.crateWeapon = AsMarine(marine)->GetHasCrateWeapon();
    }
}

// Appends to the caller's vector without clearing it. There is one entry for each slot, with or
// without a living marine, and duplicates stay in.
void CGameWorld::CollectSquadWeaponTypes(std::vector<int>& weaponTypes) const
{
    for (const SquadSlot& slot : m_squadSlots)
        weaponTypes.push_back(slot.weaponType);
}

void CGameWorld::RevokeWeaponType(int weaponType)
{
    // The marine and the slot record are tested separately because they can differ: the record is
    // as old as the last refresh, and a slot without a marine still has a weapon to give up.
    for (SquadSlot& slot : m_squadSlots)
    {
        if (IMarine* marine = AsMarine(slot.GetMarine(*this)))
            if (marine->GetWeaponType() == weaponType)
                marine->SetWeaponType(WT_AUTORIFLE);
        if (slot.weaponType != weaponType)
            continue;
        // The refund is the difference to the rifle given in exchange. A weapon of 50 points
        // against a rifle of 10 returns 40 for each slot. Without an IHumanForces service the
        // weapon is still swapped, but no points come back.
        slot.weaponType = WT_AUTORIFLE;
        // A crate weapon is refunded too: the player loses a weapon they had.
        if (const IHumanForces* forces = m_services->Find<IHumanForces>())
            m_counters->RefundBuildPoints(forces->GetWeaponBPCost(weaponType) -
                                          forces->GetWeaponBPCost(WT_AUTORIFLE));
    }
    // Rereads the living marines, so that crateWeapon also matches the weapon they now carry.
    RefreshSquadSlots();
}

void CGameWorld::DamageSquadEvenly(int amount)
{
    // The marines are collected first because the share depends on how many there are, and the
    // damage loop then doesn't walk the slots while marines are being hurt.
    std::vector<CEntity*> marines;
    for (const SquadSlot& slot : m_squadSlots)
        if (CEntity* marine = slot.GetMarine(*this))
            marines.push_back(marine);
    if (marines.empty())
        return;
    // Integer division drops the remainder: 10 points over 3 marines is 3 each, and 2 points over
    // 3 marines is 0. The empty test above keeps the divisor from being zero.
    const int share = amount / static_cast<int>(marines.size());
    for (CEntity* marine : marines)
        marine->Damage(share, DT_SQUAD_SHARE, 0, vect2f());
}

void CGameWorld::RefillAmmoInRadius(const vect2f& centre, float radius)
{
    for (const SquadSlot& slot : m_squadSlots)
    {
        CEntity* marine = slot.GetMarine(*this);
        // Squared distances save a square root. The edge is outside: with a radius of 5, a marine
        // at exactly 5 gets nothing.
        if (!marine || !(marine->DistanceSqTo(centre) < radius * radius))
            continue;
        // Being near is not enough: a ray from the centre that is stopped by the map rules the
        // marine out.
        if (m_vectorMap->RaycastNoHitPoint(centre, marine->GetPos()))
            continue;
        AsMarine(marine)->AddAmmoFraction();
    }
}

// --- the marine spawn panel ------------------------------------------------------------------------

void CGameWorld::RefreshMarineSpawnPanel()
{
    if (!m_hudLink->GetRoot())
        return;
    CUIGroup* panel = m_hudLink->GetRoot()->GetChild("MarineSpawnGroup")->ToCUIGroup();
    if (!panel)
        return;
    // The despawn button is blocked while the price is not above this step, or when one slot is
    // left. The spawn button is available as soon as the build points equal the price.
    const int increment = CConstantManager::GetInstance().GetInt("IncrementMarineCostBP", 1);
    // Selected buttons show as not available.
    if (CUIInplaceButton* spawn = panel->GetChild("MarineSpawnButton")->ToCUIInplaceButton())
        spawn->SetSelected(m_counters->GetBuildPoints() < m_marinePrice);
    if (CUIInplaceButton* despawn = panel->GetChild("MarineDespawnButton")->ToCUIInplaceButton())
        despawn->SetSelected(m_marinePrice <= increment || m_squadSlots.size() <= 1);
    if (CUITextRect* cost = panel->GetChild("SpawnCost")->ToCUITextRect())
        cost->SetText(std::to_string(m_marinePrice));

    // The panel makes room while the marine tabs reach over its left edge.
    std::string place = "normal";
    // A panel starting at 180 with tabs ending at 200 is shifted; if the two edges just touch it
    // stays normal.
    if (CUIGroup* tabs = m_hudLink->GetRoot()->GetChild("MarineTabGroup")->ToCUIGroup())
        if (panel->GetBounds().minX < tabs->GetBounds().maxX)
            place = "shifted";
    panel->TransitionTo(place, kPanelSlideMs, kPanelEasing, 0, false);
    // The tips take the same place as the panel but jump there, with a duration of 0.
    if (CUIGroup* tips = m_hudLink->GetRoot()->GetChild("topTipGroup")->ToCUIGroup())
        tips->TransitionTo(place, 0, kPanelEasing, 0, false);
}

// --- building sites ------------------------------------------------------------------------------

bool CGameWorld::GetIsBuildSiteFree(const vect2f& position, float radius, CEntity** blocker)
{
    // Cleared before any test, so a refusal with a null blocker means that a wall is in the way.
    if (blocker)
        *blocker = nullptr;
    if (m_vectorMap->CircleHitsWall(position, radius) || m_vectorMap->IsInsideWall(position))
        return false;
    std::vector<CEntity*> nearby;
    m_spatialGrid.QueryCircle(position, radius, nearby);
    for (CEntity* entity : nearby)
    {
        // Units and dead buildings don't hold a site.
        if (!entity->GetBuilding() || entity->GetIsDead())
            continue;
        // Touching counts as blocked: a site of radius 3 and a building of radius 2 need more than
        // 5 between their centres.
        const float reach = radius + entity->GetRadius();
        if (entity->DistanceSqTo(position) <= reach * reach)
        {
            if (blocker)
                *blocker = entity;
            // The blocker is the first one the grid lists, not necessarily the nearest.
            return false;
        }
    }
    return true;
}

// --- build-point shortage ------------------------------------------------------------------------

void CGameWorld::ShowInsufficientBuildPoints(bool showArrow, int missing)
{
    // A missing count of 15 gives "Need 15 BP"; zero or less gives the general text.
    const std::string text =
        missing < 1 ? std::string("Insufficient Build Points") : "Need " + std::to_string(missing) + " BP";
    AddNotice(text, true);
    m_hudLink->AddCounterWave("BPProblemWave", "ResourceGroup", "bp_counter", kCounterWaveFactor);
    if (showArrow)
        SetUIArrowGuide("ResourceGroup", "bp_counter", true, kShortageArrowMs);
}
