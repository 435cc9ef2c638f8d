#pragma once

#include "world/core/Entity.h"

class CCapturePoint;
class IEntityWorld;

// A ten-second warning on a capture point before the aliens burst out of
// it: a green disc pulses on the point, faster towards the end, then the
// point becomes a hidden alien point with its hive at the level's top, a
// wave of 150 that stays put, and an explosion. The marker goes in the same
// update, also when the point vanished first (then nothing else happens).
//
// The point is remembered by handle key, never by pointer. The creator adds
// the marker to the world. Main thread (the world's serial update).
class CDelayedSpawnTakeover : public CEntity
{
public:
    static constexpr int kDelayMs = 10000;
    static constexpr float kDiscRadius = 6.0f;
    static constexpr int kWaveAmount = 150;
    static constexpr float kWaveRate = 750.0f;
    static constexpr int kWaveRampMs = 10000;
    static constexpr float kExplosionScale = 6.0f;

    // The point must exist; the marker stands on it.
    CDelayedSpawnTakeover(IEntityWorld* world, CCapturePoint* point);
    ~CDelayedSpawnTakeover() override;

    void Draw() override;
    // A negative dt runs the countdown back; it ends at either bound.
    void Update(int dt) override;

    int GetRemaining() const { return m_remaining; }
    // The disc's alpha for the time left: 0.5 at the start, then ten pulses
    // between 0.5 and a low that sinks to 0.
    static float GetDiscAlpha(int remainingMs);

private:
    void TakeOver();

    int m_pointKey;
    int m_delay = kDelayMs;
    int m_remaining = kDelayMs;
};
