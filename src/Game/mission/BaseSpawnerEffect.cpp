/*
 * Counts down to an attack in Update and, in the last stretch, prepares it: a block check, one
 * warning, then a plan of source point, target, path and route lights. The timer's value picks the
 * stage, and m_warned keeps the notice to one per window. Launching, postponing and losing the
 * plan all write back to that shared state, so the next Update carries on from it. Notifications
 * touch the same state between updates, by shortening the timer or adding a structure to count.
 */
#include "mission/BaseSpawnerEffect.h"

#include "audio/AudioEngine.h"
#include "effects/PathLights.h"
#include "engine/ConstantManager.h"
#include "map/VectorMap.h"
#include "world/contracts/AttackDirector.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/NotificationCenter.h"
#include "world/core/WorldServices.h"

#include <algorithm>

CBaseSpawnerEffect::CBaseSpawnerEffect(IEntityWorld* world) : CEntity(world)
{
    if (world)
    {
        Subscribe(world->GetNotificationCenter(), NT_POINT_CAPTURED);
        Subscribe(world->GetNotificationCenter(), NT_ALIEN_BESERK_SIGNAL);
    }
}

CBaseSpawnerEffect::~CBaseSpawnerEffect()
{
    ReleasePathLights();
}

void CBaseSpawnerEffect::SetTimer(int period, int warningTime)
{
    // Starts at warningTime rather than period, so the first step that takes time off opens the
    // warning window.
    m_attackTimer = CClampedCounter(period, warningTime);
    m_warningTime = warningTime;
}

void CBaseSpawnerEffect::SetWarningText(const char* className, int limit)
{
    m_trackedClass = className ? className : "";
    m_structureLimit = limit;
    // Subscribed here and not in the constructor: an effect that sets no limit gets no structure
    // notices and keeps the default limit, the largest int.
    if (m_world)
        Subscribe(m_world->GetNotificationCenter(), NT_ALIEN_STRUCTURE_SPAWNED);
}

CPathLights* CBaseSpawnerEffect::GetPathLights() const
{
    return dynamic_cast<CPathLights*>(m_pathLights.GetPtr());
}

bool CBaseSpawnerEffect::IsPlanValid() const
{
    if (!m_target.GetIsValid())
        return false;
    // Asked afresh on each call, because the point can be locked or drop below the level after it
    // was chosen. Update then plans again while the window is open.
    const ICapturePoint* point = AsCapturePoint(m_sourcePoint.GetPtr());
    return point && !point->IsLocked() && point->GetOwnerLevel() >= kMinimumSourceLevel;
}

bool CBaseSpawnerEffect::CanSpawn() const
{
    return IsPlanValid() && m_attackTimer.GetValue() < m_warningTime && m_pathLights.GetIsValid();
}

bool CBaseSpawnerEffect::IsAtStructureLimit()
{
    for (size_t i = 0; i < m_trackedStructures.size();)
    {
        if (m_trackedStructures[i].GetIsValid())
        {
            ++i;
            continue;
        }
        // The last handle fills the gap and i stays put, so the handle moved in is tested next.
        // Order in the list carries no meaning.
        m_trackedStructures[i] = m_trackedStructures.back();
        m_trackedStructures.pop_back();
    }
    return static_cast<int>(m_trackedStructures.size()) >= m_structureLimit;
}

bool CBaseSpawnerEffect::IsMutationInForce() const
{
    const IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    return mutations && mutations->IsMutationActive(GetMutationType());
}

bool CBaseSpawnerEffect::IsBlocked()
{
    // Comes before the level rule, so "DisableLockdown" lifts the hold for the record but not the
    // one for standing structures.
    if (IsAtStructureLimit())
        return true;
    if (m_world->GetLevelRules().GetBool("DisableLockdown", false))
        return false;
    const IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    return mutations && mutations->GetIsBelowRecord();
}

void CBaseSpawnerEffect::Update(int dt)
{
    if (!IsMutationInForce())
    {
        // An attack already on its way when the mutation went waits at the
        // window's start, so it is announced afresh if the mutation returns.
        if (CanSpawn())
            Postpone();
        return;
    }
    if (m_world->GetIsGameOver() || m_world->GetMaxHiveLevel() < kMinimumSourceLevel)
    {
        Kill();
        return;
    }

    // A timer that runs out without a plan stays at 0: the attack waits for
    // one rather than skipping a whole period.
    if (m_attackTimer.Add(-dt) && IsPlanValid())
    {
        // Runs ahead of the block check below, so a block that arises in this very step comes too
        // late to stop a planned attack. ClearPlan leaves the lights' handle set; the next plan, a
        // postponement or the destructor releases it.
        SpawnAttacker(m_sourcePoint.GetPtr(), m_target.GetPtr(), &m_path, GetPathLights());
        m_attackTimer.SetValue(m_attackTimer.GetMaximum());
        m_warned = false;
        ClearPlan();
    }

    if (m_attackTimer.GetValue() >= m_warningTime)
        return;

    if (IsBlocked())
    {
        Postpone();
        return;
    }
    if (!m_warned)
    {
        if (IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>())
            mutations->AddNotice(GetWarningText(), true);
        CAudioEngine::GetInstance().PlaySoundEvent("SpecialAttackWarning");
        m_warned = true;
    }
    // Tried again on each step of the window until a plan holds, also at 0, where the launch then
    // follows on a later step.
    if (!IsPlanValid())
        PlanAttack();
}

void CBaseSpawnerEffect::Postpone()
{
    // With a window of 10000 ms the timer goes to 15000, so 5000 ms pass before the window reopens
    // and the block is looked at again.
    m_attackTimer.SetValue(m_warningTime + kPostponeMs);
    ReleasePathLights();
    m_warned = false;
    ClearPlan();
}

void CBaseSpawnerEffect::PlanAttack()
{
    IAttackDirector* director = m_world->GetServices().Find<IAttackDirector>();
    CEntity* target = director ? director->GetZombieAttackEntity() : nullptr;
    CEntity* source =
        target ? director->GetZombieAttackSpawnEntity(kMinimumSourceLevel, target->GetPos(), false) : nullptr;
    // Done before the early return, so the lights of a plan that no longer holds go out even when
    // no new one is found.
    ReleasePathLights();
    if (!target || !source)
        return;

    m_sourcePoint.Set(source);
    m_target.Set(target);
    m_path = m_world->GetVectorMap().FindPath(source->GetPos(), target->GetPos());
    if (m_path.IsEmpty())
    {
        // Without this the handles alone would make IsPlanValid true, and an attack could start
        // with an empty path.
        ClearPlan();
        return;
    }
    // The lights keep their own tremor look: the route of an alien attack.
    auto* lights = new CPathLights(m_world, m_path.m_points);
    lights->ShowPointer();
    m_world->AddEntity(lights, false);
    m_pathLights.Set(lights);
}

void CBaseSpawnerEffect::ClearPlan()
{
    m_sourcePoint.Clear();
    m_target.Clear();
}

void CBaseSpawnerEffect::ReleasePathLights()
{
    // Lights that already lead attackers stop with the last of them.
    if (CPathLights* lights = GetPathLights())
        if (!lights->HasHolders())
            lights->Stop();
    m_pathLights.Clear();
}

void CBaseSpawnerEffect::OnNotification(NotificationType type, const std::string& text,
                                        const vect2f* /*position*/, const std::string& text2)
{
    switch (type)
    {
    case NT_POINT_CAPTURED:
    case NT_ALIEN_BESERK_SIGNAL:
        // The minimum only ever shortens the wait: with a 10000 ms window, 40000 becomes 15000,
        // while 12000 stays.
        m_attackTimer.SetValue(std::min(m_attackTimer.GetValue(), m_warningTime + kPostponeMs));
        break;
    case NT_ALIEN_STRUCTURE_SPAWNED:
        if (text2 == m_trackedClass && m_world)
            if (CEntity* structure = m_world->GetEntityById(text))
                m_trackedStructures.emplace_back(structure);
        break;
    default:
        break;
    }
}
