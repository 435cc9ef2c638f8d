/*
 * Runs a towed building whose tow handle, m_tow, decides how it moves. Completion adds the heal
 * bot and empties the handle, so a new pod stands still until it is hitched. From then on Update
 * measures the distance to the tower and follows, stops or lets go; if the tower is gone it asks
 * FindNewTower for another. Die and Kill both remove the pod's bots before the base class ends the
 * pod.
 */
#include "human/MediPod.h"

#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "human/HealBot.h"
#include "human/Human.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"
#include "world/core/SpatialGrid.h"
#include "world/queries/RoleQueries.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float kRadius = 0.4f;
constexpr float kCoastFactor = 0.95f;

const BuildingKind kKind = {"MediPod",   "CMediPod", "MediPodBPCost",  CMediPod::kFootprint,
                            MU_ROBOTPOD, "MediPod",  CMediPod::kRange, 0.0f};
} // namespace

CMediPod::CMediPod(IEntityWorld* world, const vect2f& position)
    : CTowablePod(world, CConstantManager::GetInstance().GetInt(kKind.priceConstant, 0), kBuildMs, true)
{
    m_pos = position;
    // The body is far smaller than the placement footprint of 2 units.
    CircleProxy::SetRadius(kRadius);
    SetMaxHitPoints(kHitPoints);
    SetNoteName("MediPod");
    SetBuildingKey("MediPod");
    GetLook().SetSpriteName("MediPod");
    GetOrders().EnableIdleNotice();
    GetLook().SetRange(kRange);
    SetInfestable(true);
}

CMediPod::~CMediPod()
{
    m_trail.Clear();
}

const BuildingKind& CMediPod::GetKind()
{
    return kKind;
}

void CMediPod::OnAddedToWorld(IEntityWorld* world)
{
    CHumanBuilding::OnAddedToWorld(world);
    // FindNewTower goes through this role to learn which marines are already towing, so a pod
    // missing from it would have its tower taken by another pod.
    world->GetRoles().Register(ER_TOWABLE, this);
}

void CMediPod::OnCompleted()
{
    // Every completion brings its own drone: the last one died with the pod.
    m_world->AddEntity(new CHealBot(m_world, this, kRange), true);
    m_tow.Clear();
    CHumanBuilding::OnCompleted();
}

void CMediPod::Die(int overkill)
{
    KillHealBotsOf(m_world->GetRoles(), this);
    m_angle = 0.0f;
    // Without this a pod that is rebuilt could still hold its old tower.
    m_tow.Clear();
    CHumanBuilding::Die(overkill);
}

void CMediPod::Kill()
{
    KillHealBotsOf(m_world->GetRoles(), this);
    CHumanBuilding::Kill();
}

CEntity* CMediPod::FindNewTower() const
{
    std::vector<CEntity*> around;
    m_world->GetSpatialGrid().QueryCircle(m_pos, kRehitchReach, around);
    std::vector<CEntity*> candidates;
    for (CEntity* entity : around)
    {
        const auto* marine = dynamic_cast<const CHuman*>(entity);
        // The distance is measured between centres, against 10 squared, whatever else the grid
        // query returns.
        if (marine && !entity->GetIsDead() && entity->GetIsFriendly(GetTeam()) &&
            DistanceSqTo(entity->GetPos()) <= kRehitchReach * kRehitchReach &&
            marine->GetIsPlayerControlled())
            candidates.push_back(entity);
    }
    // Mostly nobody is near: then the level's towables need no look.
    if (candidates.empty())
        return nullptr;
    // A marine that already tows something is not taken.
    for (CEntity* entity : m_world->GetRoles().GetEntities(ER_TOWABLE))
        if (const auto* towable = dynamic_cast<const ITowable*>(entity))
            if (CEntity* busy = towable->GetTower())
                candidates.erase(std::remove(candidates.begin(), candidates.end(), busy), candidates.end());
    CEntity* nearest = nullptr;
    // The strict comparison keeps the earlier candidate when two are equally near.
    for (CEntity* candidate : candidates)
        if (!nearest || DistanceSqTo(candidate->GetPos()) < DistanceSqTo(nearest->GetPos()))
            nearest = candidate;
    return nearest;
}

void CMediPod::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (!GetIsComplete())
    {
        m_vel = vect2f();
        return;
    }

    CEntity* tower = m_tow.GetPtr();
    // Its marine died: the pod waits for the next free one to come by. A tow
    // that broke by distance was cleared and is not taken over.
    if (!tower && m_tow.GetWasValid())
        if (CEntity* found = FindNewTower())
        {
            m_tow.Set(found);
            tower = found;
        }
    if (!tower)
    {
        // The factor applies once per update, whatever dt is: after 14 updates about half the
        // speed is left.
        m_vel *= kCoastFactor;
        return;
    }

    GetOrders().ResetIdleNotice();
    const vect2f towerPos = tower->GetPos();
    vect2f dir;
    const float dist = CTowTrail::Measure(*this, towerPos, dir);
    // At 6 units the pod follows. At exactly 3 or less it stops dead, and at exactly 10 or more
    // the tow breaks; a broken tow leaves the velocity alone, so the pod coasts to rest in later
    // updates.
    if (kTowGap < dist && dist < kTowBreak)
    {
        m_trail.Follow(*this, towerPos, dist, kTowGap, kMaxSpeed, dir);
    }
    else
    {
        if (dist >= kTowBreak)
            m_tow.Clear();
        else
            m_vel = vect2f();
        m_trail.Clear();
    }
    m_trail.Trim();

    // Asked again because the tow may have been broken just above, and then neither heading nor
    // beam should follow the lost tower.
    if (m_tow.GetIsValid())
    {
        // On top of its tower there is no direction: the heading of none is 360.
        m_angle = dir.GetAngle() * 360.0f / TWO_PI;
        // No beam is drawn to a tower standing within the pod's own radius.
        if (dist >= GetRadius())
            m_trail.UpdateBeam(*this, towerPos, dist);
    }
}
