// The particle effects under load.
//
// BM_EffectsScene: a scripted battle of 20 blood bursts, 30 explosions of
// radius 5 to 10, 50 trails and 10 bleeding emitters over 600 steps of 16 ms,
// at particle detail 0, 0.5 and 1 (the argument is the detail x 100), with
// 10 dying hives throwing their globs of blood (the game's particle
// streamers, each splashing into a blood splat where it lands) and 15 hive
// spits (poison bombs bursting into poison splats). The bursts, explosions,
// trails and bleeders are still stand-ins that feed a CParticleSystem the way
// those effects will, with their counts and intervals scaled by the detail;
// the streamers, bombs and splats are the real classes, run outside a level
// (the scene makes the splash or splat their landing would). Reported: ms per step, ns
// per particle update, the peak of live particles, and heap allocations per
// step over the last 150 steps, once every burst has died and only the trails
// and bleeders run (the goal is 0).
//
// BM_ParticleUpdate100k: 100,000 live particles stepped by 16 ms on one core
// (the goal: under 2 ms per step).
// BM_ParticleDraw100k: the same particles drawn through the sprite batch
// under Xvfb; draw_calls is per frame (one per texture page).

#include "effects/BloodSplat.h"
#include "effects/ParticleDetail.h"
#include "effects/ParticleStreamer.h"
#include "effects/ParticleSystem.h"
#include "effects/PoisonBomb.h"
#include "effects/PoisonSplat.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"

#include "support/GLTestContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace
{
std::atomic<long> s_allocations{0};
}

// Every allocation of the program is counted here; the pairs stay malloc and
// free, which GCC cannot see through the library's inlined new expressions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
constexpr int kStepMs = 16;
constexpr int kSteps = 600;
constexpr int kSteadyFrom = 450;

const CSprite& PlainSprite()
{
    static CSprite sprite = []
    {
        CSprite s;
        s.Setup(0, 0, 8, 8, 1.0f, -4, -4, 8, 8, 4, nullptr);
        return s;
    }();
    return sprite;
}

CRandomGenerator& Rng()
{
    return CRandomGenerator::GetInstance();
}

// A particle flying off in a random direction and fading over its life.
CParticle Spray(const vect2f& at, float speed, float lifeMs, const CColour& colour)
{
    CParticle p(&PlainSprite());
    p.position = at;
    const vect2f v = MakePolar(speed * Rng().GetRange(0.3f, 1.0f), Rng().GetRange(0.0f, TWO_PI));
    const float spin = Rng().GetRange(-180.0f, 180.0f);
    p.AddKeyframe(v, spin, 10.0f, colour, lifeMs * 0.3f, 1.0f);
    p.AddKeyframe(v * 0.4f, spin, 14.0f, colour, lifeMs * 0.7f, 2.0f);
    p.AddKeyframe(vect2f(), 0.0f, 16.0f, CColour(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    return p;
}

// Stand-in for a blood burst or an explosion: every particle made at once.
class CBurstStandIn : public CParticleSystem
{
public:
    CBurstStandIn(const vect2f& at, int count, float speed, float lifeMs, const CColour& colour)
        : CParticleSystem(nullptr, at, 1.0f)
    {
        for (int i = 0; i < count; ++i)
            AddParticle(Spray(at, speed, lifeMs, colour));
    }
};

// Stand-in for a trail or a bleeding wound: one particle per interval from a
// point that moves, until the scene ends.
class CStreamStandIn : public CParticleSystem
{
public:
    CStreamStandIn(const vect2f& at, const vect2f& velocity, int intervalMs, float lifeMs,
                   const CColour& colour)
        : CParticleSystem(nullptr, at, 1.0f), m_velocity(velocity), m_interval(intervalMs), m_life(lifeMs),
          m_tint(colour)
    {
    }
    void Update(int dt) override
    {
        m_pos += m_velocity * (dt / 1000.0f);
        for (m_timer += dt; m_timer >= m_interval; m_timer -= m_interval)
            AddParticle(Spray(m_pos, 2.0f, m_life, m_tint));
        CParticleSystem::Update(dt);
    }
    void OnParticlesGone() override {}

private:
    vect2f m_velocity;
    int m_interval;
    float m_life;
    CColour m_tint;
    int m_timer = 0;
};

// The real flying effects outside a level: the streamer moves by its own
// velocity as the world would move it, and its landing (which in a level
// splashes through the world) leaves the splat the scene asks for.
template <class Flying> class CFlyingInScene : public Flying
{
public:
    template <class... Args>
    CFlyingInScene(float landingSplat, Args&&... args)
        : Flying(nullptr, std::forward<Args>(args)...), m_landingSplat(landingSplat)
    {
    }
    void Update(int dt) override
    {
        Flying::Update(dt);
        this->SetPos(this->GetPos() + this->GetVel() * (dt / 1000.0f));
    }
    // A splat to add once it has landed; 0 when none (yet).
    float TakeLanding()
    {
        if (m_landingSplat <= 0.0f || this->GetRemainingLife() != 0)
            return 0.0f;
        const float size = m_landingSplat;
        m_landingSplat = 0.0f;
        return size;
    }

private:
    float m_landingSplat;
};
using CStreamerInScene = CFlyingInScene<CParticleStreamer>;
using CBombInScene = CFlyingInScene<CPoisonBomb>;

struct SceneFigures
{
    double updateNs = 0.0;
    long particleUpdates = 0;
    size_t peak = 0;
    long steadyAllocations = 0;
};

SceneFigures RunScene(float detail)
{
    Rng().Seed(0x5eed);
    const float share = ParticleDetail::Factor(detail, 0.25f);
    std::vector<std::unique_ptr<CParticleSystem>> effects;
    effects.reserve(256);
    std::vector<CStreamerInScene*> flying;
    std::vector<CBombInScene*> bombs;
    std::vector<std::unique_ptr<CParticleSystem>> landed;
    flying.reserve(128);
    bombs.reserve(32);
    landed.reserve(128);
    const CColour blood(0.6f, 0.05f, 0.05f, 0.9f);
    const CColour fire(1.0f, 0.6f, 0.2f, 0.0f);
    for (int i = 0; i < 50; ++i)
        effects.push_back(
            std::make_unique<CStreamStandIn>(vect2f(10.0f + i * 3.0f, 20.0f), vect2f(8.0f, 5.0f),
                                             ParticleDetail::GuardPeriod(kStepMs / share), 800.0f, fire));
    for (int i = 0; i < 10; ++i)
        effects.push_back(std::make_unique<CStreamStandIn>(vect2f(40.0f + i * 9.0f, 120.0f), vect2f(),
                                                           ParticleDetail::GuardPeriod(50.0f / share), 700.0f,
                                                           blood));
    SceneFigures figures;
    long allocationsAtSteady = 0;
    for (int step = 0; step < kSteps; ++step)
    {
        // The bursts come over the first 360 steps and are all gone by 450.
        if (step % 15 == 10 && step / 15 < 20)
            effects.push_back(std::make_unique<CBurstStandIn>(vect2f(50.0f + step % 90, 60.0f),
                                                              ParticleDetail::GuardPeriod(60.0f * share),
                                                              6.0f, 900.0f, blood));
        if (step % 12 == 5 && step / 12 < 30)
        {
            const float radius = 5.0f + (step / 12) % 6;
            effects.push_back(std::make_unique<CBurstStandIn>(
                vect2f(150.0f - step % 70, 90.0f), ParticleDetail::GuardPeriod(40.0f * radius * share),
                radius * 3.0f, 1200.0f, fire));
        }
        // The hives die over the first 100 steps (a glob may fly 4 s) and spit
        // over the first 300; all of it lands and has faded by 450.
        if (step % 10 == 3 && step / 10 < 10)
        {
            const int globs =
                std::max(1, static_cast<int>(Rng().GetRangeInt(5, 9) * ParticleDetail::Factor(detail, 0.2f)));
            for (int i = 0; i < globs; ++i)
            {
                const float speed = Rng().GetRange(5.0f, 35.0f);
                const float distance = Rng().GetRange(5.0f, 20.0f);
                auto streamer = std::make_unique<CStreamerInScene>(
                    0.7f, vect2f(60.0f + step % 80, 150.0f), MakePolar(speed, TWO_PI * i / globs),
                    static_cast<int>(distance / speed * 1000.0f));
                streamer->SetColour(CColour(0.4f, 0.7f, 0.2f, 1.0f));
                flying.push_back(streamer.get());
                effects.push_back(std::move(streamer));
            }
        }
        if (step % 20 == 15 && step / 20 < 15)
        {
            const vect2f from(20.0f + step % 50, 40.0f);
            auto bomb = std::make_unique<CBombInScene>(
                0.7f, from, from + MakePolar(Rng().GetRange(10.0f, 25.0f), Rng().GetRange(0.0f, TWO_PI)));
            bombs.push_back(bomb.get());
            effects.push_back(std::move(bomb));
        }
        if (step == kSteadyFrom)
            allocationsAtSteady = s_allocations.load();
        long live = 0;
        for (const auto& effect : effects)
            live += long(effect->GetParticles().GetSize());
        const auto start = std::chrono::steady_clock::now();
        for (const auto& effect : effects)
            effect->Update(kStepMs);
        for (CStreamerInScene* streamer : flying)
            if (const float size = streamer->TakeLanding())
                landed.push_back(std::make_unique<CBloodSplat>(nullptr, streamer->GetPos(), size));
        for (CBombInScene* bomb : bombs)
            if (const float size = bomb->TakeLanding())
                landed.push_back(std::make_unique<CPoisonSplat>(nullptr, bomb->GetPos(), size));
        for (auto& splat : landed)
            effects.push_back(std::move(splat));
        landed.clear();
        flying.erase(
            std::remove_if(flying.begin(), flying.end(), [](const auto* e) { return e->GetIsDead(); }),
            flying.end());
        bombs.erase(std::remove_if(bombs.begin(), bombs.end(), [](const auto* e) { return e->GetIsDead(); }),
                    bombs.end());
        effects.erase(
            std::remove_if(effects.begin(), effects.end(), [](const auto& e) { return e->GetIsDead(); }),
            effects.end());
        figures.updateNs +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        figures.particleUpdates += live;
        figures.peak = std::max(figures.peak, size_t(live));
    }
    figures.steadyAllocations = s_allocations.load() - allocationsAtSteady;
    return figures;
}

void BM_EffectsScene(benchmark::State& state)
{
    const float detail = state.range(0) / 100.0f;
    SceneFigures last;
    for (auto _ : state)
        last = RunScene(detail);
    state.counters["ms_per_step"] = last.updateNs / kSteps / 1.0e6;
    state.counters["ns_per_particle_update"] =
        last.particleUpdates ? last.updateNs / last.particleUpdates : 0.0;
    state.counters["peak_particles"] = double(last.peak);
    state.counters["steady_allocs_per_step"] = double(last.steadyAllocations) / (kSteps - kSteadyFrom);
}
BENCHMARK(BM_EffectsScene)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kManyParticles = 100000;
constexpr int kSystems = 20;

// Particles that live for minutes, so that every step updates them all.
std::vector<std::unique_ptr<CParticleSystem>> ManyParticles()
{
    Rng().Seed(0x5eed);
    std::vector<std::unique_ptr<CParticleSystem>> systems;
    for (int s = 0; s < kSystems; ++s)
    {
        auto system = std::make_unique<CParticleSystem>(nullptr, vect2f(512.0f, 384.0f), 1.0f);
        for (int i = 0; i < kManyParticles / kSystems; ++i)
        {
            CParticle p = Spray(vect2f(Rng().GetRange(0.0f, 1024.0f), Rng().GetRange(0.0f, 768.0f)), 5.0f,
                                600000.0f, CColour(0.5f, 0.4f, 0.3f, 0.6f));
            system->AddParticle(p);
        }
        systems.push_back(std::move(system));
    }
    return systems;
}

void BM_ParticleUpdate100k(benchmark::State& state)
{
    auto systems = ManyParticles();
    for (auto _ : state)
        for (const auto& system : systems)
            system->Update(kStepMs);
    state.SetItemsProcessed(state.iterations() * kManyParticles);
}
BENCHMARK(BM_ParticleUpdate100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParticleDraw100k(benchmark::State& state)
{
    static CGLTestContext gl;
    if (!gl.Create(1024, 768))
    {
        state.SkipWithError("no GL context");
        return;
    }
    auto systems = ManyParticles();
    glDisable(GL_TEXTURE_2D);
    int calls = 0;
    for (auto _ : state)
    {
        gl.Clear();
        CSpriteBatch::GetShared().ResetDrawCalls();
        for (const auto& system : systems)
            system->Draw();
        calls = CSpriteBatch::GetShared().GetDrawCalls();
        glFinish();
    }
    gl.Destroy();
    state.counters["draw_calls"] = calls;
    state.SetItemsProcessed(state.iterations() * kManyParticles);
}
BENCHMARK(BM_ParticleDraw100k)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
