/*
 * Carries out named commands for the selected units. DispatchCommand parses the name and hands
 * over to a move, activate, attack or grenade routine, which filters the selection, finds a target
 * near the point if none was given, issues the order and posts notifications. An attack without a
 * target goes back through DispatchCommand as an attack-move. Holding the combine key marks the
 * orders as queued.
 */
#include "world/input/GameWorldInput.h"

#include "map/VectorMap.h"
#include "world/contracts/Activatable.h"
#include "world/core/CommandType.h"
#include "world/contracts/Commandable.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/squad/Formation.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"
#include "world/contracts/StatManager.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHud.h"
#include "world/draw/WorldDrawing.h"

#include <algorithm>
#include <utility>

// Accepts null, so a handle whose entity is gone can be passed straight in.
ICommandable* CommandableOf(CEntity* entity)
{
    return entity ? entity->GetCommandable() : nullptr;
}

namespace
{
// A click finds its target within this of the point (plus the target's radius).
constexpr float kTargetSearchRadius = 1.0f;

// What a click at the point means among the entities within their radius
// plus kTargetSearchRadius that `takes` accepts: the nearest; with
// preferBuildings, the last building met instead, whatever its distance.
template <class Filter>
CEntity* ClickedEntity(CSpatialGrid& grid, const vect2f& point, bool preferBuildings, Filter takes)
{
    // The grid gives rough candidates, and the loop applies the exact test. A building takes over
    // at any distance, while anything met later that is nearer than the current choice also takes
    // over, so with preferBuildings the result depends on the order the grid returns.
    std::vector<CEntity*> candidates;
    grid.QueryCircle(point, kTargetSearchRadius, candidates);
    CEntity* target = nullptr;
    float best = 0.0f;
    for (CEntity* entity : candidates)
    {
        if (entity->GetIsDead() || !takes(entity))
            continue;
        // Distances are compared squared. An entity of radius 2 has a reach of 3 and is accepted
        // up to a squared distance of 9.
        const float reach = entity->GetRadius() + kTargetSearchRadius;
        const float distSq = entity->DistanceSqTo(point);
        if (distSq > reach * reach)
            continue;
        if ((preferBuildings && entity->GetBuilding()) || !target || distSq < best)
        {
            target = entity;
            best = distSq;
        }
    }
    return target;
}
} // namespace

// Shared filter for move, attack and grenade orders. Null pointers are refused, so callers can
// pass what a stale handle gives.
bool CGameWorldInput::IsEligible(CEntity* entity, ICommandable* unit, ICommandable::ECommandType type) const
{
    if (!entity || !unit || !unit->GetAcceptsCommand(type))
        return false;
    // A unit busy building takes new orders only when it alone is selected.
    return !unit->GetIsActivating() || m_parts.selection.size() == 1;
}

// Marks a position with a sign entity. If the factory returns null, the order simply goes without
// a mark.
void CGameWorldInput::AddTargetSign(const vect2f& position)
{
    EntitySpawn spawn;
    spawn.world = &m_parts.world;
    spawn.position = position;
    if (CEntity* sign = m_parts.factory().Create("CTargetSign", spawn))
        m_parts.world.AddEntity(sign, false);
}

void CGameWorldInput::DispatchCommand(const std::string& command, const vect2f& point, CEntity* target,
                                      const vect2f& direction)
{
    const bool queue = IsCombineHeld();
    // Moves and activations raise the issued-commands statistic in their own functions, so they
    // return before the increment at the end.
    if (command == "Command:Move" || command == "Command:AttackMove")
    {
        DispatchMove(ICommandable::ToCommandType(ParseCommandType(command)), point, direction, queue);
        return;
    }
    if (command == "Command:Activate")
    {
        DispatchActivate(point, target, queue);
        return;
    }
    if (command == "Command:Attack")
        DispatchAttack(point, target, queue);
    else if (command == "Command:GrenadeAttack")
        DispatchGrenade(point, queue);
    m_parts.world.ChangeStat(ST_COMMANDS_ISSUED, 1.0f);
}

// Spreads the eligible units over formation slots around the point and gives each its own
// destination. A zero direction means that no facing was chosen.
void CGameWorldInput::DispatchMove(ICommandable::ECommandType type, const vect2f& point, vect2f direction,
                                   bool queue)
{
    std::vector<std::pair<CEntity*, ICommandable*>> units;
    for (const EHandle<>& handle : m_parts.selection)
    {
        CEntity* entity = handle.GetPtr();
        ICommandable* unit = CommandableOf(entity);
        if (IsEligible(entity, unit, type))
            units.emplace_back(entity, unit);
    }
    if (direction.x == 0.0f && direction.y == 0.0f)
    {
        // Guards the division below: with no units there is no centre to measure from.
        if (units.empty())
            return;
        vect2f centroid;
        for (const auto& unit : units)
            centroid += unit.first->GetPos();
        centroid /= static_cast<float>(units.size());
        // Without a chosen facing the formation looks along its line of travel. Units at (0,0) and
        // (2,0) sent to (1,10) have their centre at (1,0), which gives the direction (0,10).
        direction = point - centroid;
    }

    std::vector<vect2f> slots = CFormation::ComputeSlots(m_parts.world.GetVectorMap(), point, direction,
                                                         static_cast<int>(units.size()));
    // Units and slots in the same order across the line of travel, so that
    // their paths do not cross.
    vect2f forward = direction;
    forward.Normalize();
    // Perpendicular to the direction; for a forward of (0,1) it is (1,0), so units and slots are
    // both ordered by x and the leftmost unit gets the leftmost slot.
    const vect2f side(forward.y, -forward.x);
    std::stable_sort(units.begin(), units.end(),
                     [&side](const auto& a, const auto& b)
                     { return a.first->GetPos().Dot(side) < b.first->GetPos().Dot(side); });
    std::stable_sort(slots.begin(), slots.end(),
                     [&side](const vect2f& a, const vect2f& b) { return a.Dot(side) < b.Dot(side); });

    const NotificationType note =
        type == ICommandable::CT_MOVE ? NT_ENTITY_MOVE_COMMAND : NT_ENTITY_ASSAULT_COMMAND;
    for (size_t i = 0; i < units.size(); ++i)
    {
        // Units and slots are paired by index, so ComputeSlots must return at least one slot for
        // each unit.
        units[i].second->IssueCommand(type, slots[i], std::vector<EHandle<>>(), queue);
        m_parts.world.PostNotification(note, units[i].first->GetId(), &slots[i], "");
    }
    m_parts.world.ChangeStat(ST_COMMANDS_ISSUED, 1.0f);
}

// Sends one unit to use the target. The point matters only when no target was given, to find the
// nearest thing that can be activated now.
void CGameWorldInput::DispatchActivate(const vect2f& point, CEntity* target, bool queue)
{
    if (!target)
    {
        target = ClickedEntity(m_parts.world.GetSpatialGrid(), point, false,
                               [](CEntity* entity)
                               {
                                   IActivatable* activation = entity->GetActivatable();
                                   return activation && activation->GetIsActivationAvailable(nullptr);
                               });
    }
    if (!target || !target->GetActivatable())
        return;

    const vect2f at = target->GetPos();
    // Passing false limits the choice to selected units; the rest of the squad is not called in.
    ICommandable* activator = FindActivator(at, false, target);
    const std::vector<EHandle<>>& selection = m_parts.selection;
    // A lone selected unit is ordered even if FindActivator passed it over, for example because it
    // is busy with another activation.
    if (!activator && selection.size() == 1)
        activator = CommandableOf(selection.front().GetPtr());
    if (activator)
    {
        activator->IssueCommandAt(ICommandable::CT_ACTIVATE, at, target, queue);
        AddTargetSign(at);
        m_parts.world.PostNotification(NT_ENTITY_ACTIVATE_COMMAND, target->GetId(), &at, "");
    }
    m_parts.world.ChangeStat(ST_COMMANDS_ISSUED, 1.0f);
}

// Orders every eligible selected unit onto one target. Without a target it searches near the point
// for something notable that is not friendly, and failing that turns the click into an attack-move
// there.
void CGameWorldInput::DispatchAttack(const vect2f& point, CEntity* target, bool queue)
{
    // Buildings are what a click near them most likely means.
    if (!target)
    {
        target = ClickedEntity(m_parts.world.GetSpatialGrid(), point, true,
                               [](CEntity* entity)
                               { return !entity->GetIsFriendly(GetPlayerTeam()) && entity->GetNotable(); });
    }
    if (!target)
    {
        DispatchCommand("Command:AttackMove", point, nullptr, vect2f());
        return;
    }
    const vect2f at = target->GetPos();
    bool ordered = false;
    for (const EHandle<>& handle : m_parts.selection)
    {
        CEntity* entity = handle.GetPtr();
        ICommandable* unit = CommandableOf(entity);
        if (!IsEligible(entity, unit, ICommandable::CT_ATTACK))
            continue;
        unit->IssueCommandAt(ICommandable::CT_ATTACK, at, target, queue);
        m_parts.world.PostNotification(NT_ENTITY_ATTACK_COMMAND, entity->GetId(), &at, "");
        ordered = true;
    }
    // The sign appears only if some unit took the order, so a selection that cannot attack leaves
    // no mark.
    if (ordered)
        AddTargetSign(at);
}

// Appends to the list without clearing it, which lets painting build up targets over several
// calls. The radius bounds the grid query; the exact test uses kGrenadeReach.
void CGameWorldInput::CollectGrenadeTargets(const vect2f& point, float radius, std::vector<EHandle<>>& out)
{
    std::vector<CEntity*> candidates;
    m_parts.world.GetSpatialGrid().QueryCircle(point, radius, candidates);
    for (CEntity* entity : candidates)
    {
        // Half the selection radius is added, so large enemies are caught from further off: a
        // selection radius of 2 extends the reach by 1.
        const float reach = kGrenadeReach + 0.5f * entity->GetSelectionRadius();
        if (entity->DistanceSqTo(point) > reach * reach)
            continue;
        if (entity->GetIsDead() || entity->GetIsFriendly(GetPlayerTeam()) || !entity->GetNotable() ||
            !entity->GetIsTargetable() || entity->GetIsImmuneTo(DT_GRENADE))
            continue;
        out.push_back(EHandle<>(entity));
    }
}

// Combines the enemies around the release point with those painted during the drag, and gives each
// eligible unit the whole list.
void CGameWorldInput::DispatchGrenade(const vect2f& point, bool queue)
{
    std::vector<EHandle<>> list;
    CollectGrenadeTargets(point, kGrenadeReach, list);
    for (const EHandle<>& handle : m_parts.drawing.GetPointerTargets())
    {
        CEntity* entity = handle.GetPtr();
        // Painted targets are checked again because they may have died or changed since the
        // pointer passed over them. Invulnerable ones are also dropped here, which the collector
        // does not do.
        if (!entity || entity->GetIsDead() || entity->GetIsFriendly(GetPlayerTeam()) ||
            !entity->GetNotable() || !entity->GetIsTargetable() || entity->GetIsInvulnerable() ||
            entity->GetIsImmuneTo(DT_GRENADE))
            continue;
        list.push_back(handle);
        const vect2f at = entity->GetPos();
        m_parts.world.PostNotification(NT_ENTITY_GRENADE_COMMAND, entity->GetId(), &at, "");
    }
    if (list.empty())
    {
        m_parts.world.AddFloatingText(m_parts.camera.GetMouseWorldPos(), "NO VALID TARGETS", 0);
        return;
    }
    // Handles are resolved again for each use, since an entity may be gone even though its handle
    // is in the list.
    for (const EHandle<>& handle : list)
        if (CEntity* entity = handle.GetPtr())
            AddTargetSign(entity->GetPos());
    for (const EHandle<>& handle : m_parts.selection)
    {
        CEntity* entity = handle.GetPtr();
        ICommandable* unit = CommandableOf(entity);
        if (IsEligible(entity, unit, ICommandable::CT_GRENADE))
            unit->IssueCommand(ICommandable::CT_GRENADE, point, list, queue);
    }
    // The warning comes after the orders and does not hold them back.
    if (m_parts.counters.GetResources() <= 1)
    {
        m_parts.world.AddFloatingText(m_parts.camera.GetMouseWorldPos(), "LOW AMMO", 0);
        if (IWorldHud* hud = m_parts.hud())
            hud->ShowAmmunitionGain(true);
    }
}
