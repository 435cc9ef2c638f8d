// The marine's orders: what the player may order, the order queue, the
// orders themselves and the state each one leaves the marine in.

#include "human/Human.h"

#include "audio/AudioEngine.h"
#include "human/HumanForces.h"
#include "human/MarineServices.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "world/contracts/Activatable.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"

#include <algorithm>
#include <limits>

namespace
{
// Marines with expensive guns are sent to work less readily: each build
// point the class costs counts as this many units of path.
constexpr float kPathCostPerBuildPoint = 3.0f;
} // namespace

// Adds to the caller's set without clearing it. CT_REST is missing here although ExecuteCommand
// carries it out.
void CHuman::GetCommandTypes(std::set<ECommandType>& types) const
{
    types.insert(CT_ATTACK);
    types.insert(CT_MOVE);
    types.insert(CT_ATTACKMOVE);
    types.insert(CT_STOP);
    types.insert(CT_ACTIVATE);
    if (GetCanRecycleWeapon())
        types.insert(CT_RECYCLE);
    if (MarineServices::IsUpgradeActive(m_world, MU_GRENADES))
        types.insert(CT_GRENADE);
}

void CHuman::IssueCommand(ECommandType type, const vect2f& position, const std::vector<EHandle<>>& targets,
                          bool queue)
{
    m_idleNotice.Reset();
    if (queue)
    {
        m_commandQueue.push_back({type, position, targets});
        return;
    }
    // The old queue must go before the new order runs: Stop passes through SetState(MS_IDLE),
    // which would otherwise start the next waiting order at once.
    m_commandQueue.clear();
    ExecuteCommand(type, position, targets);
}

void CHuman::OnSelected()
{
    m_idleNotice.Reset();
    CAudioEngine::GetInstance().PlaySoundEventAt("MarineSelected", m_pos);
}

// Infinity means that no path was found, so such a marine compares as farther than one that can
// get there. With a path of 100 units and a class cost of 4, the result is 100 + 3 * 4 = 112.
float CHuman::GetPathDistance(const vect2f& point) const
{
    CPath path = m_world->GetVectorMap().FindPath(m_pos, point);
    if (path.IsEmpty())
        return std::numeric_limits<float>::infinity();
    const CHumanForces* forces = MarineServices::HumanForcesOf(m_world);
    const int cost = forces ? forces->GetWeaponBPCost(m_weaponType) : 0;
    return path.GetLength() + kPathCostPerBuildPoint * static_cast<float>(cost);
}

void CHuman::ExecuteCommand(ECommandType type, const vect2f& position, const std::vector<EHandle<>>& targets)
{
    CEntity* target = targets.empty() ? nullptr : targets.front().GetPtr();
    // CommandFocusAttack uses its entity unchecked, so this test has to come first. A queued order
    // may reach this point after its target has gone.
    if ((type == CT_ATTACK || type == CT_ACTIVATE) && !target)
        return;
    // Stays null for CT_REST and for types without a case, and Acknowledge is still called with
    // it.
    const char* sound = nullptr;
    switch (type)
    {
    case CT_MOVE:
        if (target)
            MoveToEntity(target);
        else
            MoveTo(position);
        sound = "MarineCommandMove";
        break;
    case CT_ATTACK:
        CommandFocusAttack(target, position);
        sound = "MarineCommandAttack";
        break;
    case CT_ATTACKMOVE:
        CommandAssaultTo(position);
        sound = "MarineCommandAssault";
        break;
    case CT_STOP:
        Stop();
        sound = "MarineCommandStop";
        break;
    case CT_REST:
        Rest();
        break;
    case CT_GRENADE:
        ThrowGrenade(targets, position);
        sound = "MarineCommandGrenade";
        break;
    case CT_RECYCLE:
        RecycleWeaponOrder();
        sound = "MarineCommandRecycle";
        break;
    case CT_ACTIVATE:
        CommandActivate(target, position);
        sound = "MarineCommandActivate";
        break;
    default:
        break;
    }
    m_reactions.Acknowledge(sound);
}

// Leaves m_focusTarget alone, so an assault that StandAndFight starts keeps the target it was
// given.
void CHuman::MoveTo(const vect2f& point)
{
    m_idleNotice.Reset();
    m_path.Plan(point);
    m_path.SetDestination(point);
    SetState(MS_MOVE);
}

void CHuman::MoveToEntity(CEntity* entity)
{
    vect2f away = m_pos - entity->GetPos();
    const float length = away.Length();
    // A marine standing exactly on the entity has no direction to back off in, so it takes +x.
    // Otherwise it stops on its own side: from (0, 0) to an entity at (10, 0), with radii 2 and 1,
    // the goal is (7, 0).
    away = length > 0.0f ? away / length : vect2f(1.0f, 0.0f);
    MoveTo(entity->GetPos() + away * (entity->GetRadius() + m_radius));
}

void CHuman::CommandFocusAttack(CEntity* entity, const vect2f& point)
{
    m_idleNotice.Reset();
    m_path.Plan(point);
    m_path.SetDestination(point);
    SetState(MS_FOCUS_ATTACK);
    // Set after SetState, which on leaving MS_ACTIVATE still reads the old m_focusTarget to find
    // whom to tell.
    m_focusTarget = entity->GetHandleKey();
}

void CHuman::CommandActivate(CEntity* entity, const vect2f& point)
{
    IActivatable* activatable = entity ? entity->GetActivatable() : nullptr;
    if (!activatable || !activatable->GetIsActivationAvailable(this))
        return;
    // Repeating the order for the same target changes nothing; going on would call Activate again
    // and make SetState report the worker as gone.
    if (m_state == MS_ACTIVATE && m_focusTarget == entity->GetHandleKey())
        return;
    // Refused (a blueprint the player cannot pay for): the marine keeps its
    // present order.
    if (!activatable->Activate())
        return;
    m_idleNotice.Reset();
    m_path.Plan(point);
    m_path.SetDestination(point);
    SetState(MS_ACTIVATE);
    m_focusTarget = entity->GetHandleKey();
}

// The path is not touched, so ProtectStep first finishes a walk already under way. The offset is
// relative to the guarded entity's facing: ProtectStep rotates it by that entity's angle.
void CHuman::CommandProtect(CEntity* entity, const vect2f& offset)
{
    if (!entity)
        return;
    m_idleNotice.Reset();
    SetState(MS_PROTECT);
    m_targets.assign(1, EHandle<>(entity));
    m_protectOffset = offset;
}

void CHuman::CommandAssaultTo(const vect2f& pos)
{
    m_idleNotice.Reset();
    // MoveTo comes first because StartAssault only switches a marine that already has a moving
    // path; without one it stays in MS_MOVE.
    MoveTo(pos);
    StartAssault();
}

void CHuman::AssaultAlongPath(const CPath& path)
{
    m_idleNotice.Reset();
    m_path.Set(path);
    // The first stored point serves as the destination; an empty path makes the marine's own
    // position the destination.
    m_path.SetDestination(path.IsEmpty() ? m_pos : path.m_points.front());
    SetState(MS_MOVE);
    StartAssault();
}

void CHuman::StartAssault()
{
    m_idleNotice.Reset();
    if (m_path.GetIsMoving() && !m_path.GetIsEmpty())
        SetState(MS_ASSAULT);
}

void CHuman::ThrowGrenade(const std::vector<EHandle<>>& targets, const vect2f& point)
{
    m_idleNotice.Reset();
    m_path.Plan(point);
    m_path.SetDestination(point);
    SetState(MS_GRENADE);
    m_targets.clear();
    // Handles that no longer resolve are dropped here, since the sort below dereferences each one.
    for (const EHandle<>& target : targets)
        if (target.GetPtr())
            m_targets.push_back(target);
    const vect2f at = m_pos;
    // Farthest first, so that GrenadeStep finds the nearest at the back: distances 5, 20 and 10
    // become 20, 10, 5. The distances are those at the moment of the order and are not sorted
    // again as the marine walks.
    std::stable_sort(
        m_targets.begin(), m_targets.end(),
        [&at](const EHandle<>& a, const EHandle<>& b)
        { return (a.GetPtr()->GetPos() - at).LengthSq() > (b.GetPtr()->GetPos() - at).LengthSq(); });
    // With no focus, GrenadeStep takes the target at the back of the list on its next step.
    m_focusTarget = 0;
}

void CHuman::CollectGrenadeTargets(std::vector<int>& keys) const
{
    if (m_state != MS_GRENADE)
        return;
    for (const EHandle<>& target : m_targets)
        if (target.GetId() != 0)
            keys.push_back(target.GetId());
}

// Going idle starts the next queued order. A stop given without queueing finds the queue already
// emptied by IssueCommand, while a queued stop just leads on to the order behind it.
void CHuman::Stop()
{
    m_idleNotice.Reset();
    SetState(MS_IDLE);
}

// MS_REST is not MS_IDLE, so the path, the targets and the queue are all kept and no queued order
// starts.
void CHuman::Rest()
{
    m_idleNotice.Reset();
    SetState(MS_REST);
}

// The order of steps matters: the old work is told first, while m_focusTarget still names it, and
// only then does idling clear the targets and the path. Entering any other state keeps them, so
// callers set up their path before the call and their new targets after it.
void CHuman::SetState(MarineState state)
{
    if (m_state == MS_ACTIVATE)
    {
        // Whatever the marine worked on learns that its worker left.
        CEntity* target = GetEntityByHandleKey(m_focusTarget);
        if (IActivatable* activatable = target ? target->GetActivatable() : nullptr)
            activatable->OnActivatorGone();
    }
    if (state == MS_IDLE)
    {
        if (m_world)
            m_world->PostNotification(NT_RADIAL_MOVE_FINISHED, GetId(), &m_pos, GetClassName(m_weaponType));
        m_targets.clear();
        m_focusTarget = 0;
        m_path.Clear();
    }
    m_noTargetFound = false;
    if (state == MS_IDLE)
        PlayAnim("Idle", false);
    m_state = state;
    // Has to be last: the queued order may call SetState itself, and a later write to m_state
    // would overwrite the state it chose.
    if (state == MS_IDLE)
        ProcessCommandQueue();
}

bool CHuman::ProcessCommandQueue()
{
    if (m_commandQueue.empty())
        return false;
    // Copied before the pop, because the order may re-enter this method through SetState(MS_IDLE)
    // and take further records while this one is still in use.
    CommandRecord record = m_commandQueue.front();
    m_commandQueue.pop_front();
    ExecuteCommand(record.type, record.position, record.targets);
    return true;
}

// On false the route is left as it was. On true its fields are all overwritten, so a caller can
// reuse one object; the path is empty when orders are only waiting.
bool CHuman::GetOrderRoute(MarineRoute& route) const
{
    if (!m_path.GetIsMoving() && m_commandQueue.empty())
        return false;
    route.position = m_pos;
    route.assault = m_state == MS_ASSAULT;
    route.path.clear();
    if (m_path.GetIsMoving())
        m_path.GetPointsAhead(route.path);
    route.queued.clear();
    for (const CommandRecord& record : m_commandQueue)
        route.queued.push_back({record.type, record.position});
    return true;
}
