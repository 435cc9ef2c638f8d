// The battle effects in a level, stepped by the world as in a game.
//
// BM_BattleEffects: 600 steps of 16 ms on a headless 200 x 200 level at
// particle detail 0, 0.5 and 1 (the argument is the detail x 100). Every 4
// steps a spike flies with a ribbon trail, every 10 a blast grenade with a
// flame trail and a sap shell with a plasma trail; every 30 a blast (its
// flash, fireball and burning debris) and a blood splat; every 20 a
// building's after-image and a ricochet. The projectiles are stand-ins (the
// bullet and grenade classes fly elsewhere): plain entities that the world
// moves by their velocity and that end after their flight time. Reported: ms
// per simulated step (the whole world step, effects and all), the peak of
// live particles and of live effect entities.

#include "effects/BloodSplat.h"
#include "effects/DebrisExplosion.h"
#include "effects/ExplosionGraphic.h"
#include "effects/FireballGraphic.h"
#include "effects/FlameTrail.h"
#include "effects/PlasmaTrail.h"
#include "effects/Ricochet.h"
#include "effects/RibbonTrail.h"
#include "effects/Silhouette.h"
#include "engine/MathUtil.h"
#include "engine/Preferences.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr int kStepMs = 16;
constexpr int kSteps = 600;

// Stand-in for a bullet or grenade: flies until its time is up.
class CFlightStandIn : public CEntity
{
public:
    CFlightStandIn(IEntityWorld* world, const vect2f& from, const vect2f& velocity, int flightMs)
        : CEntity(world), m_left(flightMs)
    {
        m_pos = from;
        m_vel = velocity;
        SetFlag(false, EF_IN_GRID);
    }
    void Update(int dt) override
    {
        m_left -= dt;
        if (m_left <= 0)
            Kill();
    }

private:
    int m_left;
};

struct BattleFigures
{
    double stepNs = 0.0;
    long peakParticles = 0;
    long peakEffects = 0;
};

vect2f Somewhere(CRandomGenerator& random)
{
    return vect2f(random.GetRange(40.0f, 160.0f), random.GetRange(40.0f, 160.0f));
}

BattleFigures RunBattle(float detail)
{
    const float savedDetail = Preferences::GetInstance().GetParticlesDetail();
    Preferences::GetInstance().SetParticlesDetail(detail);
    HeadlessWorld game = MakeHeadlessWorld();
    IEntityWorld& world = EntitiesOf(*game);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(0xba771e);
    auto* building = new CEntity(&world);
    building->SetPos(vect2f(100, 100));
    world.AddEntity(building, true);
    BattleFigures figures;
    for (int step = 0; step < kSteps; ++step)
    {
        // The scene's own set-up draws from the generator before the step, as
        // a unit's update would.
        if (step % 4 == 0)
        {
            auto* spike = new CFlightStandIn(&world, Somewhere(random),
                                             MakePolar(180.0f, random.GetRange(0.0f, TWO_PI)), 400);
            world.AddEntity(spike, false);
            world.AddEntity(new CRibbonTrail(&world, spike), false);
        }
        if (step % 10 == 0)
        {
            const vect2f from = Somewhere(random);
            auto* grenade =
                new CFlightStandIn(&world, from, MakePolar(60.0f, random.GetRange(0.0f, TWO_PI)), 900);
            world.AddEntity(grenade, false);
            auto* flame = new CFlameTrail(&world, from, grenade->GetVel());
            flame->SetFollowed(grenade->GetHandleKey())->SetLength(54.0f);
            world.AddEntity(flame, false);
        }
        if (step % 10 == 5)
        {
            const vect2f from = Somewhere(random);
            auto* shell =
                new CFlightStandIn(&world, from, MakePolar(70.0f, random.GetRange(0.0f, TWO_PI)), 800);
            world.AddEntity(shell, false);
            auto* plasma = new CPlasmaTrail(&world, from, shell->GetVel());
            plasma->SetOwner(shell->GetHandleKey());
            world.AddEntity(plasma, false);
        }
        if (step % 30 == 15)
        {
            const vect2f at = Somewhere(random);
            world.AddEntity(new CExplosionGraphic(&world, at, 6.0f, "ExplosionPhysical", 500), false);
            world.AddEntity(new CFireballGraphic(&world, at, 6.0f), false);
            world.AddEntity(new CDebrisExplosion(&world, "StructDebris", at, 3.0f, true), false);
            world.AddEntity(new CBloodSplat(&world, Somewhere(random), 1.5f), false);
        }
        if (step % 20 == 10)
        {
            auto* image = new CSilhouette(&world, building, 1000);
            image->SetColour(CColour(0.3f, 0.8f, 1.0f, 0.0f));
            world.AddEntity(image, false);
            world.AddEntity(new CRicochet(&world, 100, 100, 0, "RicochetNormal"), false);
        }
        const auto start = std::chrono::steady_clock::now();
        SimulateWorld(*game, kStepMs);
        figures.stepNs +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        long particles = 0, effects = 0;
        for (const CEntity* e : EntityListOf(*game))
        {
            if (const auto* system = dynamic_cast<const CParticleSystem*>(e))
                particles += long(system->GetParticles().GetSize());
            effects += dynamic_cast<const CFlightStandIn*>(e) == nullptr && e != building;
        }
        figures.peakParticles = std::max(figures.peakParticles, particles);
        figures.peakEffects = std::max(figures.peakEffects, effects);
    }
    game.reset();
    Preferences::GetInstance().SetParticlesDetail(savedDetail);
    return figures;
}

void BM_BattleEffects(benchmark::State& state)
{
    const float detail = state.range(0) / 100.0f;
    BattleFigures last;
    for (auto _ : state)
        last = RunBattle(detail);
    state.counters["ms_per_step"] = last.stepNs / kSteps / 1.0e6;
    state.counters["peak_particles"] = double(last.peakParticles);
    state.counters["peak_effects"] = double(last.peakEffects);
}
BENCHMARK(BM_BattleEffects)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
