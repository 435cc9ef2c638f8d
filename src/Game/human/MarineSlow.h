#pragma once

#include "engine/ClampedCounter.h"

// What holds a marine back, owned by the marine (CHuman::GetSlow): the slow
// of hits, knife strikes and towing, which wears off over 1.5 s, and the
// reveal that keeps a towing saboteur visible. The slow is a fraction, 1 at
// the slowest walk; the marine's walk speed eases back from it.
// Main thread.
class CMarineSlow
{
public:
    static constexpr int kRecoveryMs = 1500;

    // Each counts down by the step at its own place in the marine's step:
    // the slow with the other countdowns, the reveal once the cloak has
    // read it.
    void UpdateSlow(int dt) { m_slow.Add(-dt); }
    void UpdateReveal(int dt) { m_revealTimer.Add(-dt); }

    // What the marine tows calls these every step: the slow is raised to
    // the fraction when it is below it, and a saboteur stays visible for at
    // least the time.
    void ApplyTowSlow(float fraction);
    void RevealFor(int ms);
    // The slowest walk, recovering over the full time.
    void ApplyFullSlow() { m_slow.SetValue(m_slow.GetMaximum()); }
    // A hit that is not an explosion slows by a fifth more, up to the full
    // slow.
    void AddHitSlow();

    float GetSlowFraction() const;
    bool GetIsRevealed() const { return !m_revealTimer.IsZero(); }

private:
    CClampedCounter m_slow{kRecoveryMs, 0};
    CClampedCounter m_revealTimer{0, 0};
};
