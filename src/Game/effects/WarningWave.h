#pragma once

#include "world/core/Entity.h"

// One expanding flash of the tremor-wave sprite, 300 ms, that the alien
// mine throws as it arms. Its tint is a random blend of the two tremor-wave
// colours. Main thread.
class CWarningWave : public CEntity
{
public:
    static constexpr int kLifetimeMs = 300;

    CWarningWave(IEntityWorld* world, float x, float y);

    void Update(int dt) override;
    void Draw() override;

    int GetRemaining() const { return m_remaining; }
    const CColour& GetTint() const { return m_colour; }

private:
    int m_total = kLifetimeMs;
    int m_remaining = kLifetimeMs;
};
