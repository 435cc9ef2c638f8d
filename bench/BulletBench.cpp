// 10,000 live bullets among 1,000 stand-in aliens on the step benchmark's
// floor, at 1 and 4 threads: the whole world step, and the same step without
// bullets, so that the bullets' share can be told apart. A bullet that hits
// an alien (they take every hit and never die) or a wall is replaced between
// steps, outside the timing, so every timed step has 10,000 bullets in flight.
// A bullet's grid look-ups run in the parallel pass and its hits in the
// serial one, so the thread count shares out the look-ups, the wall traces
// of the moves and the aliens, but not the hits.
// Run by hand for figures:
//   build/bench/bench_bullets --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// The goal: 10,000 bullets in under 1 ms per step (100 ns a bullet).
//
// Each reports the CPU of all threads per step beside the wall-clock time.
//
// BM_BulletFlightCeiling: the same bullets' flight alone, from dense arrays,
// in one parallel pass: the least their step can cost on this machine.
//
// BM_MinigunFiring: 12 gunners with miniguns among 1,000 stand-in aliens on a
// 300 x 300 open level, each gunner picking the nearest alien in its range
// every quarter second and firing as a marine does; the whole world step,
// beside the same level without gunners.

#include "BenchFloor.h"
#include "human/Bullet.h"
#include "human/WeaponMinigun.h"
#include "map/VectorMap.h"
#include "platform/ProcessClock.h"
#include "support/HeadlessWorld.h"
#include "support/StandInAlien.h"
#include "world/core/EHandle.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kFloorSegments = 2000;
constexpr int kStepMs = 16;
constexpr int kAliens = 1000;
constexpr float kBulletSpeed = 150.0f;
// A bullet's collision radius at scale 1.
constexpr float kBulletRadius = 0.05f;

struct BulletFloor
{
    std::vector<CPolygon> polygons = MakeBenchFloor(kFloorSegments, 2026u);
};

const BulletFloor& GetFloor()
{
    static const BulletFloor floor;
    return floor;
}

CBullet* MakeBullet(IEntityWorld& world, CRandomGenerator& random)
{
    const vect2f start = RandomFloorPoint(world.GetVectorMap(), random, 0.5f);
    const vect2f towards = start + MakePolar(1.0f, random.GetRange(0.0f, 6.2831853f));
    CBullet* bullet = new CBullet(&world, 0, TEAM_BLUE, start, towards, kBulletSpeed, 1.0e6f, 10.0f, 1);
    world.AddEntity(bullet, true);
    return bullet;
}

// The floor with kAliens stand-in aliens that take every hit and never die,
// its pool at state.range(1) threads; none when there is no floor (the run
// is then skipped).
HeadlessWorld MakeTargetLevel(benchmark::State& state)
{
    HeadlessWorld level = MakeBareWorldOn(GetFloor().polygons);
    if (!level)
    {
        state.SkipWithError("no floor");
        return level;
    }
    IEntityWorld& world = EntitiesOf(*level);
    WorkersOf(*level).SetupWorkerPool(static_cast<int>(state.range(1)));
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(7u);
    for (int i = 0; i < kAliens; ++i)
    {
        CStandInAlien* alien =
            new CStandInAlien(&world, RandomFloorPoint(world.GetVectorMap(), random, 0.8f));
        alien->SetFlag(true, EF_SHOOTABLE);
        alien->SetMaxHitPoints(1 << 30);
        world.AddEntity(alien, false);
    }
    return level;
}

// state.range(0): bullets; state.range(1): threads.
void BM_BulletStep(benchmark::State& state)
{
    HeadlessWorld level = MakeTargetLevel(state);
    if (!level)
        return;
    IEntityWorld& world = EntitiesOf(*level);
    CRandomGenerator placement(11u); // bullets' places never disturb the simulation's draws
    const int count = static_cast<int>(state.range(0));
    std::vector<EHandle<CBullet>> bullets;
    for (int i = 0; i < count; ++i)
        bullets.emplace_back(MakeBullet(world, placement));
    StepWorld(*level, kStepMs); // merges them and fills the grid

    long replaced = 0;
    double cpuMs = 0.0;
    for (auto _ : state)
    {
        const double cpuBefore = GetProcessCpuMs();
        StepWorld(*level, kStepMs);
        cpuMs += GetProcessCpuMs() - cpuBefore;
        state.PauseTiming();
        for (EHandle<CBullet>& bullet : bullets)
        {
            CBullet* live = bullet.GetPtr();
            if (!live || live->GetIsDead())
            {
                bullet.Set(MakeBullet(world, placement));
                ++replaced;
            }
        }
        state.ResumeTiming();
    }
    state.counters["threads"] = static_cast<double>(WorkersOf(*level).GetWorkerCount() + 1);
    state.counters["cpu_ms_all_threads"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["replaced/step"] = static_cast<double>(replaced) / static_cast<double>(state.iterations());
    if (count > 0)
        state.counters["step/bullet"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * count,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletStep)
    ->ArgsProduct({{0, 10000}, {1, 4}})
    ->ArgNames({"bullets", "threads"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The least the flight of state.range(0) bullets costs per step at
// state.range(1) threads, on the same floor among the same aliens: each
// bullet's state (position, last position, velocity) in one dense array,
// and one parallel pass that makes the two searches no bullet's step can do
// without (its candidates along the path in the spatial grid, and the wall
// trace of its move) and moves it, turning back at walls rather than dying.
// Nothing else of the step runs: no serial pass, no planning, no refill, no
// lights, no entity objects. Read beside BM_BulletStep at the same thread
// count: the difference is what the bullets' life as entities costs beyond
// their flight.
void BM_BulletFlightCeiling(benchmark::State& state)
{
    HeadlessWorld level = MakeTargetLevel(state);
    if (!level)
        return;
    IEntityWorld& world = EntitiesOf(*level);
    CWorkerPool& workers = WorkersOf(*level);
    StepWorld(*level, kStepMs); // fills the grid

    struct Flight
    {
        vect2f pos;
        vect2f last;
        vect2f vel;
    };
    const CVectorMap& map = world.GetVectorMap();
    CRandomGenerator placement(11u);
    std::vector<Flight> flights(static_cast<size_t>(state.range(0)));
    for (Flight& flight : flights)
    {
        flight.pos = RandomFloorPoint(map, placement, 0.5f);
        flight.last = flight.pos;
        flight.vel = MakePolar(kBulletSpeed, placement.GetRange(0.0f, 6.2831853f));
    }
    // Each thread's lists on lines of their own.
    struct alignas(64) Lists
    {
        std::vector<CEntity*> touching;
        std::vector<CEntity*> swept;
        long candidates = 0;
    };
    Lists lists[CWorkerPool::kMaxThreads];
    CSpatialGrid& grid = world.GetSpatialGrid();
    const float seconds = static_cast<float>(kStepMs) / 1000.0f;
    auto fly = [&](size_t begin, size_t end, int thread)
    {
        Lists& own = lists[thread];
        for (size_t i = begin; i < end; ++i)
        {
            Flight& flight = flights[i];
            const vect2f next = flight.pos + flight.vel * seconds;
            own.touching.clear();
            own.swept.clear();
            grid.QueryShootableCircleAndSegment(flight.pos, kBulletRadius, flight.last, next, own.touching,
                                                own.swept, thread);
            own.candidates += static_cast<long>(own.touching.size() + own.swept.size());
            flight.last = flight.pos;
            if (map.RaycastNoHitPoint(flight.pos, next))
                flight.vel = -flight.vel;
            else
                flight.pos = next;
        }
    };
    const double cpuBefore = GetProcessCpuMs();
    for (auto _ : state)
        workers.ForEachChunk(flights.size(), CWorkerPool::kEntityChunk, fly);
    long candidates = 0;
    for (const Lists& own : lists)
        candidates += own.candidates;
    const double steps = static_cast<double>(state.iterations());
    state.counters["threads"] = static_cast<double>(workers.GetWorkerCount() + 1);
    state.counters["cpu_ms_all_threads"] = (GetProcessCpuMs() - cpuBefore) / steps;
    state.counters["candidates/step"] = static_cast<double>(candidates) / steps;
    state.counters["step/bullet"] = benchmark::Counter(steps * static_cast<double>(flights.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletFlightCeiling)
    ->ArgsProduct({{10000}, {1, 4}})
    ->ArgNames({"bullets", "threads"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Stand-in for the marine until the marine class exists: an entity that
// carries a minigun, looks for the nearest enemy in its range now and then,
// and drives the gun the way a marine's update does (cooldown first, then
// one aiming step at its target).
class CStandInGunner : public CEntity
{
public:
    static constexpr int kRetargetMs = 250;

    CStandInGunner(IEntityWorld* world, const vect2f& pos) : CEntity(world), m_gun(this)
    {
        m_pos = pos;
        m_radius = 1.0f;
        SetTeam(TEAM_BLUE);
    }

    void Update(int dt) override
    {
        CEntity::Update(dt);
        m_gun.UpdateCooldown(dt);
        m_retarget -= dt;
        CEntity* target = m_target.GetPtr();
        if (m_retarget <= 0 || !target || target->GetIsDead())
        {
            m_retarget = kRetargetMs;
            target = FindNearestEnemy();
            m_target.Set(target);
        }
        if (target)
            m_shots += m_gun.AimAndFire(dt, target);
    }

    long GetShots() const { return m_shots; }

private:
    CEntity* FindNearestEnemy()
    {
        static std::vector<CEntity*> candidates; // main thread only
        candidates.clear();
        const float range = m_gun.GetRange();
        m_world->GetSpatialGrid().QueryCircle(m_pos, range, candidates);
        CEntity* nearest = nullptr;
        float best = 0.0f;
        for (CEntity* e : candidates)
        {
            if (e->GetIsFriendlyWith(this) || !e->HasFlag(EF_SHOOTABLE) || e->GetIsDead() ||
                !m_gun.GetIsInRange(e))
                continue;
            const float d = DistanceSqTo(e->GetPos());
            if (!nearest || d < best)
            {
                nearest = e;
                best = d;
            }
        }
        return nearest;
    }

    CWeaponMinigun m_gun;
    EHandle<> m_target;
    int m_retarget = 0;
    long m_shots = 0;
};

constexpr float kFiringMapSide = 300.0f;
constexpr int kFiringTargets = 1000;

// state.range(0): gunners.
void BM_MinigunFiring(benchmark::State& state)
{
    HeadlessWorld level = MakeHeadlessWorld(kFiringMapSide, kFiringMapSide);
    IEntityWorld& world = EntitiesOf(*level);
    WorkersOf(*level).SetupWorkerPool(1);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(7u);
    CRandomGenerator placement(13u);
    const float low = 40.0f;
    const float high = kFiringMapSide - 40.0f;
    for (int i = 0; i < kFiringTargets; ++i)
    {
        CStandInAlien* alien =
            new CStandInAlien(&world, vect2f(placement.GetRange(low, high), placement.GetRange(low, high)));
        alien->SetFlag(true, EF_SHOOTABLE);
        alien->SetMaxHitPoints(1 << 30);
        alien->SetTeam(TEAM_RED);
        world.AddEntity(alien, true);
    }
    std::vector<CStandInGunner*> gunners;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        // A line of marines across the middle of the level.
        const vect2f pos(low + (high - low) * (i + 0.5f) / count, kFiringMapSide * 0.5f);
        gunners.push_back(new CStandInGunner(&world, pos));
        world.AddEntity(gunners.back(), true);
    }
    // Past the first bullets' flight, so the timed steps see a steady stream.
    for (int i = 0; i < 100; ++i)
        StepWorld(*level, kStepMs);

    long shotsBefore = 0;
    for (const CStandInGunner* gunner : gunners)
        shotsBefore += gunner->GetShots();
    const double cpuBefore = GetProcessCpuMs();
    for (auto _ : state)
        StepWorld(*level, kStepMs);
    state.counters["cpu_ms_all_threads"] =
        (GetProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());

    long shots = -shotsBefore;
    for (const CStandInGunner* gunner : gunners)
        shots += gunner->GetShots();
    long bullets = 0;
    for (const CEntity* entity : EntityListOf(*level))
        bullets += dynamic_cast<const CBullet*>(entity) != nullptr;
    state.counters["shots/step"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
    state.counters["bullets in flight"] = static_cast<double>(bullets);
}
BENCHMARK(BM_MinigunFiring)
    ->Arg(0)
    ->Arg(12)
    ->ArgName("gunners")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
