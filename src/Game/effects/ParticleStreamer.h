#pragma once

#include "effects/ParticleSystem.h"

// A small particle system that flies: the entity moves by its own velocity
// (the world moves it each step) and leaves a dense trail of short-lived
// smoke, densest at the start, thinner towards the end of its life. When its
// life runs out or it meets a wall it stops where it is, ends its flight
// (an alien blood splash) and dies once its last particle has.
//
// The glob of alien blood a large death throws out. The poison bomb flies,
// emits and counts down the same way with its own particle and ending.
class CParticleStreamer : public CParticleSystem
{
public:
    static constexpr int kDrawLayer = 24;

    // ms between two particles with remaining of total ms of flight left, at
    // the detail: 2 at the start at full detail, 10 at the end; 8 and 33 at
    // detail 0. At least 1 whatever the arguments.
    static int Interval(int remaining, int total, float detail);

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

    int GetTotalLife() const { return m_totalLife; }
    int GetRemainingLife() const { return m_remainingLife; }
    const CColour& GetParticleColour() const { return m_particleColour; }

protected:
    // One trail particle at the entity's position, drawing from the
    // simulation generator.
    virtual void EmitParticle();
    // The impact: stops the flight for good and makes what the flight ends
    // in. Runs once.
    virtual void OnFlightEnded();

    // The parts of a trail particle both flying emitters share, drawn in this
    // order: a = heading, an unused draw, u = offset share.
    struct TrailDraw
    {
        float a = 0.0f;
        float u = 0.0f;
    };
    TrailDraw DrawTrailStart() const;
    // Angle, spin, the four durations, position, velocity, sort key and the
    // four keyframes from scale s and tint c0; startAngle is added to the
    // drawn angle (degrees).
    void AddTrailParticle(const CSprite* sprite, const TrailDraw& draw, float s, const CColour& c0,
                          float startAngle);

    CColour m_particleColour = CColour(0.0f, 0.0f, 0.0f, 1.0f);

private:
    void EndFlight();

    int m_accumulator = 5;
    int m_totalLife;
    int m_remainingLife;
};
