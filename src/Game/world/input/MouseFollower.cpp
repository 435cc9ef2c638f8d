#include "world/input/MouseFollower.h"

#include "world/core/EntityConstants.h"
#include "world/input/PointerWorldPosition.h"

namespace
{
constexpr float kRadius = 1.0f;
constexpr float kBaseThreat = 1.0f;
// Hit and pushed as the aliens are, so it draws fire and crowds like one.
constexpr int kFollowerFlags =
    EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_PUSH_OTHER_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT;
} // namespace

CMouseFollower::CMouseFollower(IEntityWorld* world, const vect2f& position,
                               const IPointerWorldPosition& pointer)
    : CEntity(world), m_pointer(pointer)
{
    m_pos = position;
    m_radius = kRadius;
    SetFlag(true, kFollowerFlags);
    SetMaxHitPoints(kHitPoints);
    SetNotable(true);
    SetBaseThreat(kBaseThreat);
    SetTeam(TEAM_BLUE);
}

void CMouseFollower::Update(int)
{
    // On the pointer the direction normalises to nothing, and it stands.
    const vect2f direction = (m_pointer.GetMouseWorldPosition() - m_pos).Normalize();
    m_vel = direction * kSpeed;
}

void CMouseFollower::Die(int) {}
