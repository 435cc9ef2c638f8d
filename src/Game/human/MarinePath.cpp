#include "human/MarinePath.h"

#include "human/Human.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float kPathClearance = 4.0f;
// A marine walking for this long within this reach of one spot is stuck.
constexpr float kStuckReach = 0.5f;
constexpr int kStuckReplanMs = 1000;
// Stays on a player's marine before the blocker is forgotten again.
constexpr int kBlockerMemoryMs = 500;
// A blocker this far beyond touching is still stepped around.
constexpr float kBlockerReachSlack = 2.0f;
// Marines on each other are pushed apart at six times the overlap, plus a
// tenth so that two that merely touch still part.
constexpr float kPushStrength = 6.0f;
constexpr float kPushSlack = 0.1f;
// A waypoint counts as reached within this share of the marine's radius,
// and a shortcut must be clear for this share of it on either side.
constexpr float kWaypointReach = 0.25f;
constexpr float kShortcutWidth = 0.75f;
} // namespace

void CMarinePath::Plan(const vect2f& point)
{
    Set(m_owner->GetWorld()->GetVectorMap().FindPathWithRadius(m_owner->GetPos(), point, kPathClearance));
}

void CMarinePath::Set(const CPath& path)
{
    m_path = path.m_points;
    m_pathLength = path.GetLength();
    m_waypointIndex = 1;
    m_stuckFrom = m_owner->GetPos();
    m_stuckMs = 0;
    m_avoidSide = 2;
    m_blocker = 0;
    m_blockerTimer.SetValue(0);
    if (m_path.empty())
    {
        // An unreachable point (inside a wall, off the map): the marine stays
        // put instead of asking for the same path every step.
        m_moving = false;
        m_waypoint = m_owner->GetPos();
        return;
    }
    m_moving = true;
    m_waypoint = path.GetPoint(1);
}

void CMarinePath::Clear()
{
    m_moving = false;
    m_waypoint = m_owner->GetPos();
    m_path.clear();
    m_pathLength = 0.0f;
    m_destination = m_owner->GetPos();
}

bool CMarinePath::KeepsWalkingInPlace(int dt)
{
    // The shortcut test lets a corridor narrower than the marine pass, so a
    // skipped waypoint can lie past a wall corner it then walks into for
    // ever. A second of walking that got it nowhere asks the map again
    // from where it stands; an ordinary walk never sees this.
    const vect2f at = m_owner->GetPos();
    if ((at - m_stuckFrom).LengthSq() > kStuckReach * kStuckReach)
    {
        m_stuckFrom = at;
        m_stuckMs = 0;
        return false;
    }
    m_stuckMs += dt;
    if (m_stuckMs < kStuckReplanMs || m_path.empty())
        return false;
    m_stuckMs = 0;
    Plan(m_path.front());
    return true;
}

CMarinePath::Step CMarinePath::Advance(int dt, vect2f& walk)
{
    if (!m_moving)
        return STEP_STOPPED;
    const vect2f at = m_owner->GetPos();
    const float radius = m_owner->GetRadius();
    bool skip = false;
    const int count = static_cast<int>(m_path.size());
    m_pathCheckTimer.Add(-dt);
    if (m_pathCheckTimer.IsZero() && m_waypointIndex + 1 < count)
    {
        const vect2f next = m_path[count - 1 - (m_waypointIndex + 1)];
        if (!m_owner->GetWorld()->GetVectorMap().ThickRaycast(at, next, kShortcutWidth * radius))
        {
            skip = true;
            m_pathCheckTimer.SetValue(m_pathCheckTimer.GetMaximum());
        }
    }
    const vect2f toWaypoint = m_waypoint - at;
    if (!skip && toWaypoint.Length() >= kWaypointReach * radius)
    {
        if (KeepsWalkingInPlace(dt))
            return STEP_HOLD;
        walk = toWaypoint;
        return STEP_WALK;
    }
    ++m_waypointIndex;
    if (m_waypointIndex < count)
    {
        m_waypoint = m_path[count - 1 - m_waypointIndex];
        return STEP_HOLD;
    }
    m_moving = false;
    return STEP_ARRIVED;
}

bool CMarinePath::SteerAroundBlocker(vect2f& direction)
{
    CEntity* blocker = m_blocker ? m_owner->GetEntityByHandleKey(m_blocker) : nullptr;
    if (!blocker || blocker->GetIsDead())
        return true;
    const vect2f at = m_owner->GetPos();
    const float radius = m_owner->GetRadius();
    const vect2f toBlocker = blocker->GetPos() - at;
    const float reach = radius + blocker->GetRadius() + kBlockerReachSlack;
    if (toBlocker.LengthSq() >= reach * reach)
        return true;
    const vect2f goal = at + direction;
    const float both = radius + blocker->GetRadius();
    const bool onGoal = (blocker->GetPos() - goal).LengthSq() < both * both;
    const bool lastLeg = m_waypointIndex + 1 >= static_cast<int>(m_path.size());
    if (onGoal && (blocker->GetBuilding() || !m_owner->GetIsPlayerControlled()) && lastLeg)
    {
        // Something stands on the spot: this is as close as it gets.
        m_moving = false;
        m_waypoint = at;
        m_path.clear();
        return false;
    }
    if (direction.x * toBlocker.x + direction.y * toBlocker.y > 0.0f)
    {
        if (m_avoidSide == 2)
        {
            const float cross = direction.x * toBlocker.y - direction.y * toBlocker.x;
            m_avoidSide = (!blocker->GetBuilding() || cross < 0.0f) ? 1 : 0;
        }
        vect2f around = toBlocker;
        around.Normalize();
        // Clockwise for side 1, counter-clockwise for side 0.
        direction = m_avoidSide == 1 ? vect2f(around.y, -around.x) : vect2f(-around.y, around.x);
        m_blockerTimer.SetValue(kBlockerMemoryMs);
    }
    return true;
}

void CMarinePath::CountDownBlocker(int dt)
{
    if (m_blockerTimer.Add(-dt))
    {
        m_avoidSide = 2;
        m_blocker = 0;
    }
}

void CMarinePath::FindPushApart(int workerIndex)
{
    // Marines that stand on each other drift apart; the sum is written only
    // into this marine, so the workers never share a write.
    vect2f push;
    CEntity* last = nullptr;
    CHuman* self = m_owner;
    const vect2f centre = self->GetPos();
    const float radius = self->GetRadius();
    self->GetWorld()->GetSpatialGrid().VisitCircle(
        centre, radius, workerIndex,
        [&](CEntity* other)
        {
            if (other == self || !self->GetCollidesWith(other))
                return true;
            const vect2f away = centre - other->GetPos();
            const float distanceSq = away.LengthSq();
            const float reach = radius + other->GetRadius();
            // Two on one spot have no way apart to push along.
            if (distanceSq <= std::numeric_limits<float>::epsilon() || distanceSq > reach * reach)
                return true;
            const float distance = std::sqrt(distanceSq);
            // The extra tenth parts marines that merely touch.
            push = push + away / distance * (reach - distance + kPushSlack);
            last = other;
            return true;
        });
    m_separation = push * kPushStrength;
    if (!last)
        return;
    // What stands in the way: a still obstacle that is not a marine, or, for
    // a computer's marine, someone walking into it.
    const vect2f otherVel = last->GetVel();
    const vect2f ownVel = self->GetVel();
    const bool headOn =
        !self->GetIsPlayerControlled() && otherVel.x * ownVel.x + otherVel.y * ownVel.y < 0.0f;
    const bool still = otherVel.LengthSq() == 0.0f && !dynamic_cast<CHuman*>(last);
    if (headOn || still)
    {
        m_blocker = last->GetHandleKey();
        m_blockerTimer.SetValue(kBlockerMemoryMs);
    }
}

void CMarinePath::GetPointsAhead(std::vector<vect2f>& points) const
{
    const int count = static_cast<int>(m_path.size());
    for (int i = 0; i < count - m_waypointIndex; ++i)
        points.push_back(m_path[i]);
}
