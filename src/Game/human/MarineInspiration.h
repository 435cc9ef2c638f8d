#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/EHandle.h"

class CEntity;
class CHuman;

// A marine's share of inspiration, owned by the marine (CHuman::GetInspiration).
// Two things come from an inspirer nearby: a short walk boost, renewed while
// the inspirer stays near, and inspiration proper, which the announced kind
// grants for seconds: the gun cycles three times as fast and no hit takes the
// marine below CHuman::kInspirationFloor.
//
// The boost and the inspiration each show as an effect entity, owned by the
// world; the effect lets go of the marine on its own, so a handle is kept.
// Main thread.
class CMarineInspiration
{
public:
    // What an announced inspiration grants each marine it reaches.
    static constexpr int kAnnouncedMs = 6000;

    explicit CMarineInspiration(CHuman* owner) : m_owner(owner) {}
    CMarineInspiration(const CMarineInspiration&) = delete;
    CMarineInspiration& operator=(const CMarineInspiration&) = delete;

    // Counts the step down; returns how long the gun's cooldown runs this
    // step (three times dt while inspired, as it was at the step's start).
    int Update(int dt);

    // Boosts the walk of every friendly marine in sight within range (the
    // owner included); an announced inspiration also inspires them, with two
    // rings spreading over the ground it reached.
    void Inspire(float range, bool announce);
    // Diminishing returns: past 15 s held or spent, every further 5 s halves
    // what a new gain is worth.
    void Add(int ms);
    // A new weapon class ends the inspiration held (not the time spent).
    void End() { m_inspired = 0; }

    bool GetIsBoosted() const { return !m_speedBoost.IsZero(); }
    // The officer renews its own boost before it lapses.
    bool GetIsBoostRunningOut() const { return m_speedBoost.GetValue() < m_speedBoost.GetMaximum() / 10; }
    bool GetIsInspired() const { return m_inspired > 0; }
    int GetInspiredMs() const { return m_inspired; }
    // Inspiration spent, decaying three times as fast once it ends.
    int GetInspiredTime() const { return m_inspiredTime; }
    CEntity* GetInspirationFX() const { return m_inspirationFx.GetPtr(); }
    CEntity* GetSuperInspirationFX() const { return m_superInspirationFx.GetPtr(); }

private:
    // The boost from an inspirer in range: full again, with its effect made
    // when none shows.
    void Boost();

    CHuman* m_owner; // owns this part
    int m_inspired = 0;
    int m_inspiredTime = 0;
    CClampedCounter m_speedBoost{500, 0};
    EHandle<> m_inspirationFx;
    EHandle<> m_superInspirationFx;
};
