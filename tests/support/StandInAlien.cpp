/*
 * Simulates a wandering crowd member whose frame is split between two passes. ThreadedUpdate turns
 * the current goal and the positions of neighbours into a velocity, and Update later changes the
 * goal, the timers and the world's population. Random draws and AddEntity stay in Update, so the
 * parallel pass touches neither the shared generator nor the entity list.
 */
#include "support/StandInAlien.h"

#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

namespace
{
constexpr int kRetargetMs = 2000;
constexpr float kSeparationWeight = 3.0f;
} // namespace

CStandInAlien::CStandInAlien(IEntityWorld* world, const vect2f& pos, int lifetimeMs)
    : CEntity(world), m_lifetime(lifetimeMs)
{
    m_pos = pos;
    m_radius = 0.8f;
    m_goal = pos;
    SetMaxHitPoints(50);
    SetTeam(TEAM_RED);
    SetFlag(true, EF_WALL_COLLIDE | EF_PUSH_SAME_TEAM);
}

void CStandInAlien::ThreadedUpdate(int, int workerIndex)
{
    // Within one unit of the goal the pull drops to zero, so the alien does not jitter around the
    // spot.
    vect2f toGoal = m_goal - m_pos;
    vect2f steer = toGoal.LengthSq() > 1.0f ? toGoal.Normalize() : vect2f();
    vect2f away;
    m_world->GetSpatialGrid().VisitCircle(m_pos, kNeighbourRadius, workerIndex,
                                          [&](CEntity* other)
                                          {
                                              if (other != this)
                                              {
                                                  const vect2f d = m_pos - other->GetPos();
                                                  const float distanceSq = d.LengthSq();
                                                  // Dividing the offset by the squared distance gives
                                                  // a push of 1/distance: a neighbour 2 units off adds
                                                  // 0.5, or 1.5 once weighted, which outweighs the
                                                  // goal's pull of 1. The zero test skips entities on
                                                  // the very same spot, where the division would fail.
                                                  if (distanceSq > 0.0f &&
                                                      distanceSq < kNeighbourRadius * kNeighbourRadius)
                                                      away += d / distanceSq;
                                              }
                                              return true;
                                          });
    steer += away * kSeparationWeight;
    const float length = steer.Length();
    // Caps the speed at kSpeed, while a weaker steer moves proportionally slower: a length of 0.5
    // gives 3.
    m_vel = length > 1.0f ? steer * (kSpeed / length) : steer * kSpeed;
}

void CStandInAlien::Update(int dt)
{
    CEntity::Update(dt);
    m_retarget -= dt;
    // The timer starts at zero, so the first update with a positive dt already picks a goal.
    if (m_retarget <= 0)
    {
        m_retarget = kRetargetMs;
        PickGoal();
    }
    if (m_lifetime > 0)
    {
        m_lifetime -= dt;
        if (m_lifetime <= 0)
        {
            Kill();
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            const CVectorMap& map = m_world->GetVectorMap();
            // Separate statements fix the order of the two draws, which call arguments would leave
            // to the compiler.
            const float x = random.GetRange(0.0f, map.GetWidth());
            const float y = random.GetRange(0.0f, map.GetHeight());
            m_world->AddEntity(new CStandInAlien(m_world, vect2f(x, y), 1000 + random.GetRangeInt(0, 4000)),
                               false);
        }
    }
}

void CStandInAlien::PickGoal()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    m_goal = m_pos + vect2f(random.GetRange(-20.0f, 20.0f), random.GetRange(-20.0f, 20.0f));
}
