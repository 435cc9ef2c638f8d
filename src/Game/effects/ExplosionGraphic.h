#pragma once

#include "engine/Colour.h"
#include "world/core/Entity.h"

#include <string>

// The flash of an explosion: a ring of puffs that grows out to the radius
// and fades over a fixed time. Its look is worked out afresh each frame from
// the time gone and the particle detail alone, so it draws nothing random and
// steps no particles.
class CExplosionGraphic : public CEntity
{
public:
    // The ring at one moment of its life.
    struct Ring
    {
        float radius = 0.0f;     // where the puffs sit, at most
        float brightness = 0.0f; // N: how many puffs' worth of light the ring gives
        int count = 0;           // puffs drawn: a power of two, scaled by the detail
        float oddFactor = 1.0f;  // brightness of every odd puff, so the ring adds up to N
        float alpha = 0.0f;
        float mix = 0.0f; // 0: the first colour, 1: the second
    };
    // progress: time gone / duration, 0 to 1; detail 0 to 1.
    static Ring RingAt(float progress, float radius, float detail);

    // Colours prefix + "1" (at the start) and prefix + "2" (at the end);
    // "ExplosionPhysical" and "ExplosionFire" are in use.
    CExplosionGraphic(IEntityWorld* world, const vect2f& position, float radius,
                      const std::string& colourPrefix, int durationMs);

    void Update(int dt) override;
    void Draw() override;

    int GetElapsed() const { return m_elapsed; }
    int GetDuration() const { return m_duration; }

private:
    int m_duration;
    int m_elapsed = 0;
    CColour m_colour1;
    CColour m_colour2;
};
