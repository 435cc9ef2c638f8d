// Whole world steps with 1,000, 4,000 and 10,000 basic aliens chasing 30
// stand-in marines across a floor of about 2,000 wall segments, at 1, 2 and
// 4 threads; a dense blob of 500 aliens packed into 20 x 20 units round one
// marine; and the same number of agents on the same floor through
// DetourCrowd, the crowd library many games use, for comparison. Our aliens
// walk planned paths, keep apart through the spatial grid (the neighbour
// query on the worker threads) and slide along walls; Detour's agents follow
// path corridors and avoid each other. The stand-in marines hold fire, so the
// crowd keeps its size while it is measured. Beside them, what the machine
// charges for handing memory from core to core (BM_LineHandOver,
// BM_DependentLoad), which bounds what threads can buy.
// Run by hand for figures:
//   build/bench/bench_step --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// The step budget is 16 ms; the goal is a step of 10,000 aliens in 4 ms, and
// 4 threads at least 2.5 times as fast as 1.
//
// The cores of a shared host need not run at one speed: on the virtual
// machines we build on, one core spins the same loop in a third of the time
// another takes, and which is which changes from minute to minute. Two
// benchmarks run apart then measure two different machines. The Alternating
// benchmarks step one world at 1 thread and at N in turns of a few dozen
// steps, so both counts see the host as it is at that moment, and report the
// speed-up beside the times; BM_PoolCeiling gives the same speed-up for work
// that shares nothing, what the cores can give at that moment at most, and
// BM_StepShapeCeiling for a step of the crowd's shape that moves no more
// memory between cores than such a step must.

#include "BenchFloor.h"
#include "alien/Zombie.h"
#include "platform/ProcessClock.h"
#include "support/StandInMarine.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"

#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int kFloorSegments = 2000;
constexpr int kStepMs = 16;
constexpr float kAgentRadius = 0.8f;
// Detour's agents move and look around as far as our basic alien does.
constexpr float kAlienSpeed = 2.0f;
constexpr float kAlienQueryRange = 2.5f;

// One floor for every benchmark of the process; the world imports its
// polygons, Detour gets its mesh once.
struct StepFloor
{
    std::vector<CPolygon> polygons = MakeBenchFloor(kFloorSegments, 2026u);
    CVectorMap map;
    DetourFloor detour;
    bool ready = false;
};

StepFloor& GetFloor()
{
    static StepFloor floor;
    static bool built = false;
    if (!built)
    {
        built = true;
        floor.ready = floor.map.ImportPolygons(floor.polygons, {}) && floor.detour.Build(floor.map);
        if (!floor.ready)
            std::fprintf(stderr, "bench_step: the floor of %d segments could not be built\n", kFloorSegments);
    }
    return floor;
}

constexpr int kMarines = 30;
constexpr float kMarineClearance = 4.0f;
constexpr int kBlobAliens = 500;
constexpr float kBlobSide = 20.0f;

void ReportStep(benchmark::State& state, HeadlessWorld& level, double cpuMs)
{
    state.counters["cpu_ms_all_threads"] = cpuMs / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = static_cast<double>(WorkersOf(*level).GetWorkerCount() + 1);
    state.counters["entities"] = static_cast<double>(EntityListOf(*level).size());
}

// A world of `count` aliens walking towards 30 stand-in marines on the step
// floor, merged and filed; nullptr (the benchmark skipped) without a floor.
HeadlessWorld MakeCrowdWorld(benchmark::State& state, int count)
{
    StepFloor& floor = GetFloor();
    HeadlessWorld level = floor.ready ? MakeBareWorldOn(floor.polygons) : nullptr;
    if (!level)
    {
        state.SkipWithError("no floor");
        return nullptr;
    }
    IEntityWorld& world = EntitiesOf(*level);
    CameraOf(*level).SetMousePosition(640, 360);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(7u);
    std::vector<vect2f> marines;
    for (int i = 0; i < kMarines; ++i)
    {
        const vect2f at = RandomFloorPoint(world.GetVectorMap(), random, kMarineClearance);
        world.AddEntity(new CStandInMarine(&world, at, CStandInMarine::kHoldFire), false);
        marines.push_back(at);
    }
    for (int i = 0; i < count; ++i)
    {
        auto* alien = new CZombie(&world, RandomFloorPoint(world.GetVectorMap(), random, kAgentRadius));
        // Each walks to the nearest marine, where the threat pulse takes over.
        vect2f goal = marines[0];
        for (const vect2f& marine : marines)
            if (alien->DistanceSqTo(marine) < alien->DistanceSqTo(goal))
                goal = marine;
        alien->PathTo(goal);
        world.AddEntity(alien, false);
    }
    StepWorld(*level, kStepMs); // merges them and fills the grid
    return level;
}

// state.range(0): aliens; state.range(1): threads.
void BM_WorldStep(benchmark::State& state)
{
    HeadlessWorld level = MakeCrowdWorld(state, static_cast<int>(state.range(0)));
    if (!level)
        return;
    WorkersOf(*level).SetupWorkerPool(static_cast<int>(state.range(1)));
    const double cpuBefore = GetProcessCpuMs();
    for (auto _ : state)
        StepWorld(*level, kStepMs);
    ReportStep(state, level, GetProcessCpuMs() - cpuBefore);
}
BENCHMARK(BM_WorldStep)
    ->ArgsProduct({{1000, 4000, 10000}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One iteration runs `run(steps)` on 1 thread and then on `threads`, after a
// few untimed settling steps each (a pool that grows starts cold). Reports the
// wall-clock milliseconds per step of each and the speed-up; the iteration's
// own time is both together.
template <class Run> void AlternateThreadCounts(benchmark::State& state, CWorkerPool& workers, int threads, Run run)
{
    constexpr int kSettleSteps = 3;
    constexpr int kTimedSteps = 24;
    const int counts[2] = {1, threads};
    double ms[2] = {0.0, 0.0};
    double cpuMs[2] = {0.0, 0.0};
    for (auto _ : state)
    {
        for (int mode = 0; mode < 2; ++mode)
        {
            workers.SetupWorkerPool(counts[mode]);
            run(kSettleSteps);
            const double cpuBefore = GetProcessCpuMs();
            const auto start = std::chrono::steady_clock::now();
            run(kTimedSteps);
            ms[mode] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            cpuMs[mode] += GetProcessCpuMs() - cpuBefore;
        }
    }
    const double steps = static_cast<double>(state.iterations()) * kTimedSteps;
    if (steps == 0.0)
        return;
    state.counters["ms_1_thread"] = ms[0] / steps;
    state.counters["ms_N_threads"] = ms[1] / steps;
    state.counters["cpu_ms_N_threads"] = cpuMs[1] / steps;
    state.counters["speed-up"] = ms[1] > 0.0 ? ms[0] / ms[1] : 0.0;
    state.counters["threads"] = threads;
}

// The crowd of BM_WorldStep, stepped in turns at 1 thread and at
// state.range(1). state.range(0): aliens.
void BM_WorldStepAlternating(benchmark::State& state)
{
    HeadlessWorld level = MakeCrowdWorld(state, static_cast<int>(state.range(0)));
    if (!level)
        return;
    AlternateThreadCounts(state, WorkersOf(*level), static_cast<int>(state.range(1)),
                          [&level](int steps)
                          {
                              for (int i = 0; i < steps; ++i)
                                  StepWorld(*level, kStepMs);
                          });
}
BENCHMARK(BM_WorldStepAlternating)
    ->Args({10000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);

// Work that shares nothing between threads (each item its own arithmetic on
// its own cache line), about 5 ms of it at 1 thread, through the pool in
// turns at 1 thread and at state.range(0): the speed-up the cores give at
// that moment, against which the step's can be read.
void BM_PoolCeiling(benchmark::State& state)
{
    std::vector<CEntity*> none;
    CWorkerPool workers(none);
    constexpr size_t kItems = 10000;
    struct alignas(64) Item
    {
        float value = 1.0f;
    };
    std::vector<Item> items(kItems);
    auto work = [&items](size_t begin, size_t end, int)
    {
        for (size_t i = begin; i < end; ++i)
        {
            float value = items[i].value;
            for (int k = 0; k < 300; ++k)
                value = value * 0.999f + 0.001f;
            items[i].value = value;
        }
    };
    AlternateThreadCounts(state, workers, static_cast<int>(state.range(0)),
                          [&](int passes)
                          {
                              for (int i = 0; i < passes; ++i)
                                  workers.ForEachChunk(kItems, CWorkerPool::kEntityChunk, work);
                              benchmark::DoNotOptimize(items.data());
                          });
}
BENCHMARK(BM_PoolCeiling)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The least a step of the crowd's shape costs to share, in turns at 1 thread
// and at state.range(0): 10,000 items through a parallel pass, an ordered
// serial pass on the main thread and a second parallel pass, with the work
// of each pass in the proportions the 10,000-alien step has at 1 thread
// (about 87% parallel, 13% serial). The items lie in one array, in order,
// and each moves only the memory no such step can do without: the parallel
// passes write one line that the serial pass reads, and the serial pass
// writes one line that the next parallel pass reads. The real step moves
// more, from objects all over the heap, and pays for more passes, so its
// speed-up stays below this one; the gap is what its memory traffic and its
// extra passes cost.
void BM_StepShapeCeiling(benchmark::State& state)
{
    std::vector<CEntity*> none;
    CWorkerPool workers(none);
    constexpr size_t kItems = 10000;
    // Iterations of a dependent multiply-add (about 1.6 ns each where
    // BM_PoolCeiling takes 5 ms): the crowd step's parallel pass, its wall
    // moves with the grid's refill, and its serial pass, per alien.
    constexpr int kFirstPassWork = 108;
    constexpr int kSecondPassWork = 52;
    constexpr int kSerialWork = 24;
    struct alignas(64) Line
    {
        float value = 1.0f;
    };
    struct Item
    {
        Line workers;  // written by the parallel passes, read by the serial one
        Line mainOnly; // written by the serial pass, read by the parallel ones
    };
    std::vector<Item> items(kItems);
    const auto spin = [](float value, int work)
    {
        for (int k = 0; k < work; ++k)
            value = value * 0.999f + 0.001f;
        return value;
    };
    auto firstPass = [&](size_t begin, size_t end, int)
    {
        for (size_t i = begin; i < end; ++i)
            items[i].workers.value = spin(items[i].mainOnly.value + items[i].workers.value, kFirstPassWork);
    };
    auto secondPass = [&](size_t begin, size_t end, int)
    {
        for (size_t i = begin; i < end; ++i)
            items[i].workers.value = spin(items[i].mainOnly.value * 0.5f + items[i].workers.value, kSecondPassWork);
    };
    AlternateThreadCounts(state, workers, static_cast<int>(state.range(0)),
                          [&](int steps)
                          {
                              for (int step = 0; step < steps; ++step)
                              {
                                  workers.ForEachChunk(kItems, CWorkerPool::kEntityChunk, firstPass);
                                  for (Item& item : items)
                                      item.mainOnly.value = spin(item.workers.value, kSerialWork);
                                  workers.ForEachChunk(kItems, CWorkerPool::kEntityChunk, secondPass);
                              }
                              benchmark::DoNotOptimize(items.data());
                          });
}
BENCHMARK(BM_StepShapeCeiling)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// 500 aliens in 20 x 20 units round a marine: every neighbour query finds a
// full crowd. state.range(0): threads.
void BM_DenseBlobStep(benchmark::State& state)
{
    std::vector<CPolygon> floor{SolidBox(0.0f, 0.0f, 200.0f, 200.0f)};
    HeadlessWorld level = MakeBareWorldOn(floor);
    if (!level)
    {
        state.SkipWithError("no floor");
        return;
    }
    IEntityWorld& world = EntitiesOf(*level);
    CameraOf(*level).SetMousePosition(640, 360);
    WorkersOf(*level).SetupWorkerPool(static_cast<int>(state.range(0)));
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(11u);
    const vect2f centre(100.0f, 100.0f);
    world.AddEntity(new CStandInMarine(&world, centre, CStandInMarine::kHoldFire), false);
    const float half = kBlobSide * 0.5f;
    for (int i = 0; i < kBlobAliens; ++i)
    {
        const vect2f at = centre + vect2f(random.GetRange(-half, half), random.GetRange(-half, half));
        auto* alien = new CZombie(&world, at);
        alien->SetMoveTarget(centre);
        world.AddEntity(alien, false);
    }
    StepWorld(*level, kStepMs);
    const double cpuBefore = GetProcessCpuMs();
    for (auto _ : state)
        StepWorld(*level, kStepMs);
    ReportStep(state, level, GetProcessCpuMs() - cpuBefore);
}
BENCHMARK(BM_DenseBlobStep)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one pass of the worker pool costs beyond its work: state.range(0)
// items of about 20 ns each, on state.range(1) threads. The pool keeps passes
// shorter than two chunks on the main thread.
void BM_WorkerPass(benchmark::State& state)
{
    std::vector<CEntity*> none;
    CWorkerPool workers(none);
    workers.SetupWorkerPool(static_cast<int>(state.range(1)));
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<float> values(count, 1.0f);
    auto work = [&values](size_t begin, size_t end, int)
    {
        for (size_t i = begin; i < end; ++i)
            for (int k = 0; k < 8; ++k)
                values[i] = values[i] * 0.999f + 0.001f;
    };
    const double cpuBefore = GetProcessCpuMs();
    for (auto _ : state)
    {
        workers.ForEachChunk(count, CWorkerPool::kEntityChunk, work);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["cpu_ms_all_threads"] =
        (GetProcessCpuMs() - cpuBefore) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WorkerPass)
    ->ArgsProduct({{256, 1000, 10000}, {1, 2, 4}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// What this machine charges for sharing, to read the thread figures by. The
// step's passes hand each entity's memory from core to core: a worker reads
// what the main thread's serial pass wrote, and the serial pass what the
// workers wrote. BM_LineHandOver: two threads hand one counter back and
// forth, and each hand-over is the time for a line written on one core to be
// read on another. BM_DependentLoad: loads one after another through a random
// walk of state.range(0) MiB, the time a load takes from the cache level (or
// memory) that holds that much. Where a hand-over costs more than a load
// from memory, a pass that reads what another core wrote runs slower on
// several threads than on one.
void BM_LineHandOver(benchmark::State& state)
{
    struct alignas(64) Line
    {
        std::atomic<long> turn{0};
    };
    Line line;
    std::atomic<bool> stop{false};
    std::thread partner(
        [&]
        {
            long expected = 1;
            while (!stop.load(std::memory_order_relaxed))
            {
                if (line.turn.load(std::memory_order_acquire) == expected)
                {
                    line.turn.store(expected + 1, std::memory_order_release);
                    expected += 2;
                }
            }
        });
    long next = 1;
    constexpr int kHandOversPerIteration = 1000;
    for (auto _ : state)
    {
        for (int i = 0; i < kHandOversPerIteration / 2; ++i)
        {
            line.turn.store(next, std::memory_order_release);
            while (line.turn.load(std::memory_order_acquire) != next + 1)
            {
            }
            next += 2;
        }
    }
    stop.store(true);
    partner.join();
    state.counters["ns/hand-over"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kHandOversPerIteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineHandOver)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DependentLoad(benchmark::State& state)
{
    constexpr size_t kLine = 64 / sizeof(size_t);
    const size_t lines = static_cast<size_t>(state.range(0)) * 1024 * 1024 / 64;
    std::vector<size_t> order(lines);
    std::iota(order.begin(), order.end(), size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937(1u));
    // One ring through every line in random order.
    std::vector<size_t> next(lines * kLine);
    for (size_t i = 0; i < lines; ++i)
        next[order[i] * kLine] = order[(i + 1) % lines] * kLine;
    constexpr int kLoadsPerIteration = 10000;
    size_t at = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kLoadsPerIteration; ++i)
            at = next[at];
        benchmark::DoNotOptimize(at);
    }
    state.counters["ns/load"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLoadsPerIteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DependentLoad)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DetourCrowdStep(benchmark::State& state)
{
    StepFloor& floor = GetFloor();
    if (!floor.ready)
    {
        state.SkipWithError("no floor");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd->init(count, kAgentRadius, floor.detour.mesh))
    {
        dtFreeCrowd(crowd);
        state.SkipWithError("DetourCrowd could not start");
        return;
    }
    dtCrowdAgentParams params{};
    params.radius = kAgentRadius;
    params.height = 2.0f;
    params.maxAcceleration = 20.0f;
    params.maxSpeed = kAlienSpeed;
    params.collisionQueryRange = kAlienQueryRange;
    params.pathOptimizationRange = kAgentRadius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 0;

    CRandomGenerator random;
    random.Seed(7u);
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    int added = 0;
    for (int i = 0; i < count; ++i)
    {
        const vect2f start = RandomFloorPoint(floor.map, random, kAgentRadius);
        const vect2f goal = RandomFloorPoint(floor.map, random, kAgentRadius);
        const float at[3] = {start.x, 0.0f, start.y};
        const int agent = crowd->addAgent(at, &params);
        if (agent < 0)
            continue;
        ++added;
        const float to[3] = {goal.x, 0.0f, goal.y};
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->getNavMeshQuery()->findNearestPoly(to, extents, crowd->getFilter(0), &ref, nearest);
        if (ref)
            crowd->requestMoveTarget(agent, ref, nearest);
    }
    for (auto _ : state)
        crowd->update(kStepMs / 1000.0f, nullptr);
    dtFreeCrowd(crowd);
    state.SetItemsProcessed(state.iterations());
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["agents"] = added;
}
BENCHMARK(BM_DetourCrowdStep)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
