#pragma once

#include "world/core/Entity.h"

// A ring that shoots out from a point, slows down and fades: a capture, a
// build-point gain, a station's upgrade. It lives exactly its duration.
// Main thread.
class CCaptureWave : public CEntity
{
public:
    // The creator adds it to the world (AddEntity, not into the grid). The
    // tint comes from the colour table; the second form uses "CaptureWave".
    CCaptureWave(IEntityWorld* world, const vect2f& position, int durationMs, float radius,
                 const std::string& colourName);
    CCaptureWave(IEntityWorld* world, const vect2f& position, int durationMs, float radius);

    void Update(int dt) override;
    void Draw() override;

    int GetRemaining() const { return m_remaining; }
    // The ring's inner radius and colour as drawn now.
    float GetRingRadius() const;
    CColour GetRingColour() const;

private:
    int m_duration;
    int m_remaining;
    float m_radius;
};
