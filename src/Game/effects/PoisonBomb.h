#pragma once

#include "effects/ParticleSystem.h"
#include "effects/StreamFlight.h"

// The poison glob a hive spits at a point: it flies straight there at 50
// units per second trailing poison globs and bursts where it lands or where
// it meets a wall: a poison splat, a poison puff, a poison stain on the floor
// and poison damage (type 8) to everything within 5 units but the aliens.
// It flies and trails as the blood streamer does (CStreamFlight).
class CPoisonBomb : public CParticleSystem
{
public:
    static constexpr float kSpeed = 50.0f;
    static constexpr float kBlastRadius = 5.0f;
    static constexpr int kBlastDamage = 20000;
    static constexpr int kDrawLayer = 24;

    // Thrown from `from` at `to`. Thrown at its own position (or at a point
    // with no distance to give) it has no flight: it stays put, never
    // bursts and is gone on its first update.
    CPoisonBomb(IEntityWorld* world, const vect2f& from, const vect2f& to);

    // Counts the flight down (bursting at its end), trails globs while it
    // flies, then steps the particles.
    void Update(int dt) override;
    // A wall it meets in flight makes it burst there.
    void OnWallCollision() override;
    // The burst: it stops where it is, splats, puffs, stains the floor and
    // poisons all around but the aliens.
    void Explode();

    int GetTotalLife() const { return m_flight.GetTotal(); }
    int GetRemainingLife() const { return m_flight.GetRemaining(); }

private:
    void EmitGlob();

    CStreamFlight m_flight;
    CColour m_particleColour = CColour(1.0f, 1.0f, 1.0f, 1.0f);
};
