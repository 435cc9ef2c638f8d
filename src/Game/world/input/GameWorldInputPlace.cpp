/*
 * Places buildings and picks the unit that will work on them or on another target. PlaceBuilding
 * checks price, site and workers in that order, creates the entity, then looks for a builder again
 * now that the building can be asked who may activate it. FindActivator weighs the selected units
 * first, may fall back to the squad, and returns the one with the shortest path.
 */
#include "world/input/GameWorldInput.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "map/VectorMap.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/contracts/Commandable.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/WorldServices.h"
#include "world/core/SpatialGrid.h"
#include "world/contracts/Towable.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHudLink.h"
#include "world/squad/WorldSquad.h"

#include <cmath>
#include <set>

// Returns false for refusals that leave nothing built, each with a denied sound, and true once the
// order is taken. The price is compared with the build points here but not subtracted.
bool CGameWorldInput::PlaceBuilding(const BuildingKind& kind, int techUpgrade, const vect2f& position)
{
    CAudioEngine& audio = CAudioEngine::GetInstance();
    int price = 0;
    // Kinds without a price constant are priced by the upgrade manager through techUpgrade; with
    // no manager registered the price stays 0.
    if (kind.priceConstant)
        price = CConstantManager::GetInstance().GetInt(kind.priceConstant, 0);
    else if (const IMarineUpgradeManager* upgrades =
                 m_parts.world.GetServices().Find<IMarineUpgradeManager>())
        price = upgrades->GetUpgradePrice(techUpgrade);
    if (price > m_parts.counters.GetBuildPoints())
    {
        m_parts.hudLink.ShowInsufficientBuildPoints(false, price);
        audio.PlaySoundEvent("BuildDenied");
        return false;
    }
    if (!m_parts.isBuildSiteFree(position, kind.footprintRadius))
    {
        AddNotice("Invalid Build Location", true);
        audio.PlaySoundEvent("BuildDenied");
        return false;
    }
    // No building exists yet, so this asks only whether someone could reach the spot and work. The
    // result also serves as a fallback further down.
    ICommandable* worker = FindActivator(position, true, nullptr);
    const bool engineering = IsUpgradeActive(MU_ENGINEERING);
    if (!worker && !engineering)
    {
        AddNotice("No Available Workers", true);
        audio.PlaySoundEvent("BuildDenied");
        return false;
    }
    // Research missing: the order is taken and nothing is built, without a
    // word (the menus never offer such a building).
    if (kind.requiredUpgrade != MU_NONE && !IsUpgradeActive(kind.requiredUpgrade))
        return true;

    EntitySpawn spawn;
    spawn.world = &m_parts.world;
    spawn.position = position;
    spawn.variant = techUpgrade == MU_NONE ? 0 : techUpgrade;
    CEntity* building = m_parts.factory().Create(kind.className, spawn);
    if (!building)
    {
        // The factory logged why; nothing was spent, so the player may retry.
        audio.PlaySoundEvent("BuildDenied");
        return false;
    }
    m_parts.world.AddEntity(building, false);
    IHumanBuilding* human = dynamic_cast<IHumanBuilding*>(building);
    m_parts.world.PostNotification(NT_ENTITY_BUILD_ORDERED, building->GetId(), &position,
                                   human ? human->GetNoteName() : std::string());
    audio.PlaySoundEventAt("PlanBuilding", building->GetPos());

    // Asked again with the building as target, so its own activation rule and any towing now
    // count. If nobody passes, the worker found earlier is sent.
    ICommandable* builder = FindActivator(position, true, building);
    if (!builder)
        builder = worker;
    // With engineering the building raises itself.
    if (engineering || !builder)
        return true;
    // The false means the order is not queued, whatever keys are held.
    builder->IssueCommandAt(ICommandable::CT_ACTIVATE, building->GetPos(), building, false);
    return true;
}

// Finds the best unit for an activation at the position, or null if none qualifies. A null target
// skips the checks that depend on the target.
ICommandable* CGameWorldInput::FindActivator(const vect2f& position, bool allowSquad, CEntity* target)
{
    IActivatable* activation = target ? target->GetActivatable() : nullptr;
    ITowable* towable = target ? dynamic_cast<ITowable*>(target) : nullptr;
    CEntity* currentTower = towable ? towable->GetTower() : nullptr;

    struct Candidate
    {
        CEntity* entity;
        ICommandable* unit;
    };
    std::vector<Candidate> candidates;
    auto accepts = [&](CEntity* entity, ICommandable*& unit)
    {
        // The unit is handed back through the reference parameter, so callers need no second
        // lookup. A unit already activating something is refused.
        unit = entity ? entity->GetCommandable() : nullptr;
        if (!entity || !unit || !unit->GetAcceptsCommand(ICommandable::CT_ACTIVATE) || unit->GetIsActivating())
            return false;
        return !activation || activation->GetIsActivationAvailable(entity);
    };
    for (const EHandle<>& handle : m_parts.selection)
    {
        CEntity* entity = handle.GetPtr();
        ICommandable* unit = nullptr;
        if (!accepts(entity, unit))
            continue;
        // The marine already towing this very object keeps the job.
        if (currentTower && entity == currentTower)
            return unit;
        candidates.push_back({entity, unit});
    }
    // The squad is tried only when no selected unit qualified, so one suitable selected unit is
    // preferred even if another marine stands closer.
    if (candidates.empty() && allowSquad)
    {
        for (const SquadSlot& slot : m_parts.squad.GetSlots())
        {
            CEntity* marine = m_parts.squad.GetSquadMarine(slot);
            ICommandable* unit = nullptr;
            if (accepts(marine, unit))
                candidates.push_back({marine, unit});
        }
    }

    // A marine towing something else is not sent to pick up another load.
    std::set<int> towing;
    // Needed only for towable targets. Both entity lists are scanned, and the handle keys of all
    // current towers are collected.
    if (towable)
    {
        auto collect = [&towing](const std::vector<CEntity*>& list)
        {
            for (CEntity* entity : list)
                if (ITowable* other = dynamic_cast<ITowable*>(entity))
                    if (CEntity* tower = other->GetTower())
                        towing.insert(tower->GetHandleKey());
        };
        collect(m_parts.entities);
        collect(m_parts.pendingEntities);
    }

    ICommandable* best = nullptr;
    float bestDistance = 0.0f;
    for (const Candidate& candidate : candidates)
    {
        if (towing.count(candidate.entity->GetHandleKey()))
            continue;
        const float distance = candidate.unit->GetPathDistance(position);
        // An infinite path distance means there is no way there. With distances of 12, infinity
        // and 8 the third candidate wins; on a tie the earlier one stays.
        if (std::isinf(distance))
            continue;
        if (!best || distance < bestDistance)
        {
            best = candidate.unit;
            bestDistance = distance;
        }
    }
    return best;
}
