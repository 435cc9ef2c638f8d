#pragma once

#include "engine/ClampedCounter.h"

// The work left on a building site, owned by the building
// (CHumanBuilding::GetConstruction): a countdown of the build time that runs
// only while someone works on the site, scaled by the construction speed.
// Work lapses 100 ms after the last step of it, so a marine who walks away
// stops the site at once. No knowledge of the building's status: the building
// says when it is under construction. Main thread.
class CBuildingConstruction
{
public:
    static constexpr int kMinBuildTimeMs = 100;
    static constexpr int kWorkLapseMs = 100;

    // The build time at speed 1, at least kMinBuildTimeMs; nothing done yet.
    explicit CBuildingConstruction(int buildTimeMs);

    // Counts the work down by the step.
    void Update(int dt) { m_work.Add(-dt); }
    // A step of work (a marine's, or the site raising itself).
    void KeepWorking() { m_work.SetValue(m_work.GetMaximum()); }
    // The whole build time (or the given time) left to do.
    void Restart() { Restart(m_buildTime); }
    void Restart(int timeMs) { m_left = CClampedCounter(timeMs, timeMs); }
    void Finish() { m_left.SetValue(0); }
    // Moves the site on by dt at the present speed while there is work; true
    // when no time is left after the step.
    bool Advance(int dt);

    // The share of a whole percent of the present build time: a site raising
    // itself by engineering is charged for each one it enters. Zero for a
    // build time under 100 ms.
    int GetPercentMs() const { return static_cast<int>(m_left.GetMaximum() / 100.0); }
    // Whether the site went from elapsedBefore (ms) into a new percent.
    bool GetEnteredNewPercent(int elapsedBefore) const;
    // A percent back on the work left: the site waits for what it costs.
    void TakeBackPercent() { m_left.Add(GetPercentMs()); }

    // Speed: 0 freezes it, 2 halves the time.
    void SetMultiplier(float multiplier) { m_multiplier = multiplier; }
    float GetMultiplier() const { return m_multiplier; }
    int GetBuildTime() const { return m_buildTime; }
    // {total, remaining} in ms.
    const CClampedCounter& GetLeft() const { return m_left; }
    int GetElapsed() const { return m_left.GetMaximum() - m_left.GetValue(); }
    // 0 for a fresh site, 1 when done (or with nothing to do).
    float GetProgress() const;

private:
    int m_buildTime;
    float m_multiplier = 1.0f;
    CClampedCounter m_left;
    CClampedCounter m_work{kWorkLapseMs, 0};
};
