#pragma once

#include "engine/Vect2f.h"
#include "world/core/EHandle.h"

#include <deque>

class CEntity;
class IEntityWorld;

// How a towed object follows what tows it: crates, the prop crate and the
// medical and robot pods all share it and differ only in their gap and top
// speed. It keeps the tower's recent positions so that the object walks the
// tower's own path round a corner instead of pushing into the wall, and the
// energy beam drawn from the object to its tower. Main thread.
class CTowTrail
{
public:
    // The trail keeps at most this many points after an update.
    static constexpr size_t kMaxPoints = 60;
    // Speed gained per unit of distance beyond the gap: full speed comes a
    // fraction of a unit behind.
    static constexpr float kSpeedPerUnit = 10.0f;

    CTowTrail() = default;
    CTowTrail(const CTowTrail&) = delete;
    CTowTrail& operator=(const CTowTrail&) = delete;

    // The distance from the object to the tower and the unit direction to
    // it (zero when both stand on one point).
    static float Measure(const CEntity& object, const vect2f& towerPos, vect2f& dir);

    // Sets the object's velocity towards the tower at (dist - gap) x 10,
    // capped at maxSpeed: straight at it when a corridor of the object's
    // radius is free of walls, else along the trail. dir comes in as the
    // straight direction and leaves as the direction taken. The tower's
    // position joins the trail.
    void Follow(CEntity& object, const vect2f& towerPos, float dist, float gap, float maxSpeed, vect2f& dir);

    void Clear() { m_points.clear(); }
    // Drops the oldest point while there are too many: one per update.
    void Trim();
    size_t GetSize() const { return m_points.size(); }

    // Points the beam from the object at the tower (made on first use),
    // width 10 / dist, and keeps it at full strength.
    void UpdateBeam(CEntity& object, const vect2f& towerPos, float dist);
    CEntity* GetBeam() const { return m_beam.GetPtr(); }

    // A marine that tows is slowed by the fraction and cannot hide for a
    // second; any other tower is left alone.
    static void Drag(CEntity* tower, float slow);

    // A marine tows one thing at a time: every towable of the world's entities
    // (in the world's order) that the tower tows now lets go.
    static void ReleaseEverythingTowedBy(IEntityWorld& world, const CEntity* tower);

private:
    std::deque<vect2f> m_points; // oldest first
    EHandle<> m_beam;
};
