/*
 * Runs a crate through three states: idle, towed by a marine, and claimed by a delivery point.
 * m_tow holds the marine or the point, and m_delivered tells which; it is set at the claim, before
 * the crate arrives. Activation changes the marine, LookForDeliveryPoint replaces it with a point,
 * and Update moves the crate towards whichever it holds.
 */
#include "human/TowableCrate.h"

#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"

namespace
{
constexpr float kRadius = 0.4f;
constexpr int kDrawLayer = 12;
constexpr float kCoastFactor = 0.95f;
// A delivered crate has arrived this close to its point.
constexpr float kArrival = 1.0f;
} // namespace

CTowableCrate::CTowableCrate(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_pulse(this, kPulseMs)
{
    SetTeam(TEAM_BLUE);
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetDrawLayer(kDrawLayer);
    SetFlag(true, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    SetActivatable(this);
}

CTowableCrate::~CTowableCrate() = default;

void CTowableCrate::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    world->GetRoles().Register(ER_TOWABLE, this);
}

bool CTowableCrate::CanActivate(CEntity* activator)
{
    if (m_delivered)
        return false;
    if (activator && activator == m_tow.GetPtr())
    {
        m_tow.Clear();
        if (GetIsFriendly(GetPlayerTeam()))
            m_world->AddFloatingText(m_pos, "DETACHED", 8);
        return false;
    }
    // Must come before the handle is set, or this crate would be released along with the rest. A
    // crate towed by another marine simply changes hands.
    CTowTrail::ReleaseEverythingTowedBy(*m_world, activator);
    m_world->PostNotification(NT_POWERUP_TOWED, GetId(), &m_pos, "");
    m_tow.Set(activator);
    return false;
}

std::string CTowableCrate::GetActivationText(const std::string& prefix) const
{
    if (m_delivered)
        return std::string();
    return prefix + (m_tow.GetIsValid() ? "Detach Crate" : "Tow Crate");
}

void CTowableCrate::Detach()
{
    if (!m_delivered)
        m_tow.Clear();
}

void CTowableCrate::LookForDeliveryPoint(int dt)
{
    const CRoleIndex& roles = m_world->GetRoles();
    CEntity* point = GetNearestMarinePoint(roles, m_pos);
    CEntity* source = GetNearestRespawnSource(roles, m_pos);
    CEntity* target = point;
    // On equal distance the capture point wins.
    if (!target || (source && DistanceSqTo(source->GetPos()) < DistanceSqTo(point->GetPos())))
        target = source;
    // AllowTow is asked last, so a subclass sees dt only while a target is within reach.
    if (target && IsDistLess(target->GetPos(), m_pos, kReach) && AllowTow(dt))
    {
        m_delivered = true;
        m_tow.Set(target);
    }
}

void CTowableCrate::Update(int dt)
{
    CEntity::Update(dt);
    if (!m_delivered && AllowDetach())
        LookForDeliveryPoint(dt);

    CEntity* tower = m_tow.GetPtr();
    if (!tower)
    {
        if (!m_delivered)
            m_pulse.Update(dt);
        // The factor applies per update, whatever dt is: a speed of 10 becomes 9.5, then 9.025.
        m_vel *= kCoastFactor;
        // A point that vanished lets its crate go again.
        m_delivered = false;
        // A full counter means no drag yet, so the next tow begins its ramp from the start.
        m_dragRamp.SetValue(m_dragRamp.GetMaximum());
        return;
    }

    const vect2f towerPos = tower->GetPos();
    vect2f dir;
    const float dist = CTowTrail::Measure(*this, towerPos, dir);
    const float gap = m_delivered ? 0.0f : kTowGap;
    // An unclaimed crate follows between 5 and 15 units, halts at 5 or less, and is lost at 15 or
    // more. A claimed one has no gap and no upper limit.
    if (gap < dist && (dist < kReach || m_delivered))
    {
        m_trail.Follow(*this, towerPos, dist, gap, kMaxSpeed, dir);
        const float ramp =
            1.0f - static_cast<float>(m_dragRamp.GetValue()) / static_cast<float>(m_dragRamp.GetMaximum());
        // The slow grows with the square of the time towed: nothing at first, 0.3 x 0.25 = 0.075
        // after one second, and the full 0.3 after two. A delivery point is not a marine, so Drag
        // leaves it alone.
        CTowTrail::Drag(tower, m_drag * ramp * ramp);
        m_dragRamp.Add(-dt);
    }
    else
    {
        if (gap < dist)
            m_tow.Clear();
        else
            m_vel = vect2f();
        m_trail.Clear();
    }
    m_trail.Trim();

    // m_delivered stays set, so a pay-off that leaves the crate here is called again in the next
    // update.
    if (dist < kArrival && m_delivered)
    {
        OnDelivered();
        return;
    }
    // The handle is checked again because the branch above may just have dropped the marine.
    if (!m_delivered && m_tow.GetIsValid() && dist >= GetRadius())
        m_trail.UpdateBeam(*this, towerPos, dist);
}
