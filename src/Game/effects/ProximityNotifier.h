#pragma once

class CEntity;

// The threat pulse a marine, a human building or the spider bot carries:
// every 300 ms it tells each entity of another team whose centre is within
// range of its owner's centre that a threat is close (OnThreatNearby), which
// lets the aliens react to what comes near. A member of its owner, which calls
// Update from its own per-step update (main thread, serial pass).
//
// The first countdown is drawn from the simulation generator, so that many
// owners pulse on different steps; that is one draw per notifier, where the
// owner is built.
class CProximityNotifier
{
public:
    static constexpr float kDefaultRange = 60.0f;
    static constexpr int kPeriodMs = 300;

    explicit CProximityNotifier(CEntity* owner, float range = kDefaultRange);

    // The owner's step in ms. The countdown drops what went below 0, so 16 ms
    // steps pulse every 19 steps. While the owner is not notable, a due pulse
    // waits, tried again on every step with a positive dt.
    void Update(int dt);

    float GetRange() const { return m_range; }
    int GetCountdown() const { return m_countdown; }

private:
    CEntity* m_owner; // not owned
    float m_range;
    int m_period = kPeriodMs;
    int m_countdown;
};
