#pragma once

#include "effects/ParticleStreamer.h"

// The poison glob a hive spits at a point: it flies straight there at 50
// units per second trailing poison globs and bursts where it lands or where
// it meets a wall: a poison splat, a poison puff, a poison stain on the floor
// and poison damage (type 8) to everything within 5 units but the aliens.
class CPoisonBomb : public CParticleStreamer
{
public:
    static constexpr float kSpeed = 50.0f;
    static constexpr float kBlastRadius = 5.0f;
    static constexpr int kBlastDamage = 20000;

    // Thrown from `from` at `to`. Thrown at its own position (or at a point
    // with no distance to give) it has no flight: it stays put, never
    // bursts and is gone on its first update.
    CPoisonBomb(IEntityWorld* world, const vect2f& from, const vect2f& to);

protected:
    void EmitParticle() override;
    // The burst.
    void OnFlightEnded() override;
};
