#pragma once

#include "engine/MathUtil.h"
#include "engine/Vect2f.h"
#include "world/core/Entity.h"
#include "world/core/SpatialGrid.h"

// One alien's look at the crowd around it, run on the grid's circle visit
// from the parallel pass: it sums a push away from every colliding neighbour
// inside the radius and, for those that overlap the alien, a push out of the
// overlap (its depth by the fast root, as the vectors' lengths go). It stops
// after kMaxCounted neighbours, so a dense horde costs no more than a
// moderate one. Reads what the grid holds of the neighbours, writes only
// itself: safe on any worker thread, and free of allocation.
class CSeparationQuery
{
public:
    static constexpr int kMaxCounted = 31;

    CSeparationQuery(const CEntity* owner, int workerIndex, float radius)
        : m_owner(owner), m_workerIndex(workerIndex), m_radius(radius)
    {
    }

    // The grid's neighbour visitor: false once enough neighbours were
    // counted.
    bool operator()(const CEntity* other, const CSpatialGrid::NeighbourFacts& facts)
    {
        if (other == m_owner)
            return true;
        const vect2f d = facts.pos - m_owner->GetPos();
        const float distanceSq = d.LengthSq();
        if (!(distanceSq > kFloatEpsilon))
            return true;
        const float reach = m_radius + facts.radius;
        if (distanceSq > reach * reach || !PushesApart(facts))
            return true;
        vect2f unit = d;
        unit.Normalize();
        const float contact = m_owner->GetRadius() + facts.radius;
        if (contact * contact > distanceSq)
            m_pushOut -= unit * (contact - FastSqrt(distanceSq));
        const float radiusSq = m_radius * m_radius;
        if (distanceSq < radiusSq)
            m_separation += unit * (distanceSq - radiusSq);
        ++m_count;
        return m_count < kMaxCounted;
    }

    int GetWorkerIndex() const { return m_workerIndex; }
    float GetRadius() const { return m_radius; }
    const vect2f& GetSeparation() const { return m_separation; }
    const vect2f& GetPushOut() const { return m_pushOut; }
    int GetCount() const { return m_count; }

    // Single-precision epsilon: closer than this, two aliens share a spot and
    // have no direction to part in.
    static constexpr float kFloatEpsilon = 1.19209e-07f;

private:
    // CEntity::GetCollidesWith, from what the grid copied of the other.
    bool PushesApart(const CSpatialGrid::NeighbourFacts& other) const
    {
        return (other.flags & (m_owner->GetTeam() == other.team ? EF_PUSH_SAME_TEAM : EF_PUSH_OTHER_TEAM)) != 0;
    }

    const CEntity* m_owner;
    int m_workerIndex;
    float m_radius;
    vect2f m_separation;
    vect2f m_pushOut;
    int m_count = 0;
};
