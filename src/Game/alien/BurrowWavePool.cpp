/*
 * Drives a patch of shaking ground as a set of floor rings. Update counts the pool's life down,
 * moves the rings and adds new ones while life remains; afterwards it lets the last rings play out
 * and removes the pool once none is left.
 */
#include "alien/BurrowWavePool.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"

namespace
{
constexpr float kRadius = 10.0f;
constexpr float kOuterRadius = 16.5f;
constexpr int kDrawLayer = 3;
} // namespace

CBurrowWavePool::CBurrowWavePool(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    m_pos = position;
    m_radius = kRadius;
    // Rings start up to 10 from the centre and spread beyond that, so the cull radius must be the
    // larger one.
    m_cullRadius = kOuterRadius;
    m_drawLayer = kDrawLayer;
    SetTeam(TEAM_NONE);
    if (world)
        world->AddPointerNotice(this, PNT_ALIEN_ATTENTION);
}

CBurrowWavePool::~CBurrowWavePool() = default;

void CBurrowWavePool::Update(int dt)
{
    CEntity::Update(dt);
    m_life.Add(-dt);
    if (m_life.IsZero() && m_waves.empty())
    {
        Kill();
        return;
    }
    StepTremorWaves(m_waves, dt);
    if (m_life.IsZero())
        return;
    m_spawnTimer.Add(-dt);
    if (m_spawnTimer.IsZero())
        AddWave();
}

void CBurrowWavePool::AddWave()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    CTremorWave wave;
    // Distance is drawn evenly, not by area, so rings crowd the middle: half start within 5 of the
    // centre.
    const float r = random.GetRange(0.0f, m_radius);
    wave.offset = MakePolar(r, random.GetRange(0.0f, TWO_PI));
    // One draw sets both size and life, which ties them together: 0.5 gives size 3 and 1250 ms.
    const float u = random.GetRange(0.0f, 1.0f);
    wave.size = WaveSize(u);
    wave.maxTime = wave.timeLeft = WaveLife(u);
    wave.colour = TremorColour(random.GetRange(0.0f, 1.0f));
    m_waves.push_back(wave);
    // Waves come faster as the pool's life runs out.
    const int period = m_life.GetValue() / 10;
    // With 1000 ms of life left the next ring comes after 100 ms, with 500 ms left after 50.
    m_spawnTimer = CClampedCounter(period, period);
}

void CBurrowWavePool::Draw()
{
    DrawTremorWaves(m_waves, m_pos, true);
}
