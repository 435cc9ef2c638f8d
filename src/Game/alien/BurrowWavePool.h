#pragma once

#include "alien/TremorWave.h"
#include "engine/ClampedCounter.h"
#include "world/core/Entity.h"

#include <deque>

// One tremor of a burrowing hive on its way up: a cluster of rings that
// spread and fade on the floor, new ones appearing for kLifeMs, each
// bigger ring living longer. An edge pointer shows where the ground shakes.
// Made by the burrowing hive's countdown. Main thread.
class CBurrowWavePool : public CEntity
{
public:
    CBurrowWavePool(IEntityWorld* world, const vect2f& position);
    ~CBurrowWavePool() override;

    void Update(int dt) override;
    void Draw() override;

    const std::deque<CTremorWave>& GetWaves() const { return m_waves; }
    const CClampedCounter& GetLife() const { return m_life; }

    // u in [0, 1]: the wave's size (1 to 5) and its life (500 to 2000 ms).
    static float WaveSize(float u) { return (1.0f - u) + u * 5.0f; }
    static int WaveLife(float u) { return static_cast<int>(u * 2000.0f + (1.0f - u) * 500.0f); }

    static constexpr int kLifeMs = 2000;

private:
    void AddWave();

    std::deque<CTremorWave> m_waves;
    CClampedCounter m_spawnTimer{60, 0};
    CClampedCounter m_life{kLifeMs, kLifeMs};
};
