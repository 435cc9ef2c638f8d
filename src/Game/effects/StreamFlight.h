#pragma once

#include "engine/Colour.h"

class CParticleSystem;
class CSprite;

// The flight the two flying emitters share, the blood streamer and the
// poison bomb: the flight time counted down, the pace of the trail (densest
// at the start, thinner towards the end) and the part of a trail particle
// both build the same way. The emitter owns it; the world moves the emitter
// by its own velocity.
class CStreamFlight
{
public:
    // ms between two particles with remaining of total ms of flight left, at
    // the detail: 2 at the start at full detail, 10 at the end; 8 and 33 at
    // detail 0. At least 1 whatever the arguments.
    static int Interval(int remaining, int total, float detail);

    // A lifetime of 0 or less is no flight at all: nothing is emitted and
    // the flight never ends.
    explicit CStreamFlight(int lifetimeMs);

    struct Advance
    {
        bool ended = false; // the flight time ran out in this step
        int particles = 0;  // how many trail particles the step emits
    };
    // One step of dt ms at the particle detail: the pace is that of the
    // flight time left before the step; a flight that ends emits nothing more.
    Advance Step(int dt, float detail);
    // The flight ends early (a wall); false when it had already ended.
    bool End();

    int GetTotal() const { return m_total; }
    int GetRemaining() const { return m_remaining; }

    // The start of a trail particle, drawn from the simulation generator in
    // this order: a = heading, an unused draw, u = offset share.
    struct TrailDraw
    {
        float a = 0.0f;
        float u = 0.0f;
    };
    static TrailDraw DrawTrailStart();
    // Angle, spin, the four durations, position, velocity, sort key and the
    // four keyframes from scale s and tint c0, added to the system at its
    // position; startAngle is added to the drawn angle (degrees).
    static void AddTrailParticle(CParticleSystem& system, const CSprite* sprite, const TrailDraw& draw,
                                 float s, const CColour& c0, float startAngle);

private:
    int m_accumulator = 5;
    int m_total;
    int m_remaining;
};
