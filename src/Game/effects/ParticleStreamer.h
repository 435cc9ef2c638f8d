#pragma once

#include "effects/ParticleSystem.h"
#include "effects/StreamFlight.h"

// A small particle system that flies: the entity moves by its own velocity
// (the world moves it each step) and leaves a dense trail of short-lived
// smoke, densest at the start, thinner towards the end of its life. When its
// life runs out or it meets a wall it stops where it is, ends its flight
// (an alien blood splash) and dies once its last particle has.
//
// The glob of alien blood a large death throws out. The poison bomb flies,
// emits and counts down the same way (CStreamFlight) with its own particle
// and ending.
class CParticleStreamer : public CParticleSystem
{
public:
    static constexpr int kDrawLayer = 24;

    // velocity in units per second; lifetime in ms (0 or less: nothing is
    // emitted, no splash, the streamer is gone on its first update).
    CParticleStreamer(IEntityWorld* world, const vect2f& position, const vect2f& velocity, int lifetimeMs);

    // The trail's base tint; (0, 0, 0, 1) until set. Not the entity's own
    // colour (the streamer draws no sprite of its own). Returns the streamer
    // so that calls chain.
    CParticleStreamer* SetColour(const CColour& colour);
    // With wall collision the world stops the streamer at the map's walls
    // (the end of its flight) instead of letting it fly through.
    CParticleStreamer* SetWallCollision(bool on);

    // Counts the flight down (ending it at 0), emits what the interval allows
    // while flying, then steps the particles.
    void Update(int dt) override;
    // Meeting a wall ends the flight.
    void OnWallCollision() override;

    int GetTotalLife() const { return m_flight.GetTotal(); }
    int GetRemainingLife() const { return m_flight.GetRemaining(); }
    const CColour& GetParticleColour() const { return m_particleColour; }

private:
    // Stops for good where it is and splashes. Runs once.
    void EndFlight();
    void EmitParticle();

    CStreamFlight m_flight;
    CColour m_particleColour = CColour(0.0f, 0.0f, 0.0f, 1.0f);
};
