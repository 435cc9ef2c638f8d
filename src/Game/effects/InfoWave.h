#pragma once

#include "world/core/Entity.h"

// The ring of a notice (a tremor, an alert) that spreads from a point and
// fades like a capture wave; its creator chooses the colour. It draws only
// when the art has a "TremorWave" sprite, so a look without one stays quiet.
// Main thread.
class CInfoWave : public CEntity
{
public:
    // The creator sets the colour and adds it to the world (AddEntity, not
    // into the grid).
    CInfoWave(IEntityWorld* world, const vect2f& position, int durationMs, float radius);

    void Update(int dt) override;
    void Draw() override;

    int GetRemaining() const { return m_remaining; }

private:
    int m_duration;
    int m_remaining;
    float m_radius;
};
