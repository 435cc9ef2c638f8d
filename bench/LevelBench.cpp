// Building a whole level headless: the test yard from its launch parameters
// (script, skins, drawing, mission information) and taken apart again, the
// part of the loading screen's wait that is the world's own; and one game
// event delivered to a level script's subscription through the world's bus;
// and the crowd level stepped for a minute of game time at 1 and 4 threads.

#include "engine/FileHashChecker.h"
#include "engine/ParamMap.h"
#include "engine/PathAliases.h"
#include "platform/ProcessClock.h"
#include "script/LevelScriptManager.h"
#include "engine/GameState.h"
#include "support/HeadlessWorld.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/level/GameWorldMaker.h"
#include "world/core/NotificationCenter.h"
#include "world/core/ScriptEntityRef.h"
#include "world/core/WorkerPool.h"

#include <benchmark/benchmark.h>
#include <luabind/luabind.hpp>

#include <memory>
#include <string>

namespace
{
void UseGameData()
{
    CPathAliases& aliases = CPathAliases::GetInstance();
    aliases.SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    aliases.SetAlias("ROOT", KRELVANE_GAME_DIR);
}

CParamMap TestYard()
{
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
    params.SetParam("LevelSeed", "1");
    return params;
}

void BM_BuildAndTearDownTestYard(benchmark::State& state)
{
    UseGameData();
    const CParamMap params = TestYard();
    for (auto _ : state)
    {
        std::unique_ptr<CGameState> world = MakeGameWorld(nullptr, params, nullptr);
        if (world->HasFailed())
        {
            state.SkipWithError("the test yard did not build");
            break;
        }
        benchmark::DoNotOptimize(world.get());
        world.reset();
    }
}
BENCHMARK(BM_BuildAndTearDownTestYard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EventToLevelScript(benchmark::State& state)
{
    UseGameData();
    std::unique_ptr<CGameState> level = MakeGameWorld(nullptr, TestYard(), nullptr);
    CGameWorld& world = *GameWorldOf(level.get());
    if (level->HasFailed() ||
        !LevelScriptOf(world).LoadBuffer("Counter = { n = 0 }\n"
                                         "function Counter:OnEvent() self.n = self.n + 1 end\n"
                                         "ScriptMgr:SubscribeToEvent('NT_ENTITY_DESTROYED', Counter)"))
    {
        state.SkipWithError("the test yard did not build");
        return;
    }
    CNotificationCenter& bus = *EntitiesOf(world).GetNotificationCenter();
    const vect2f where(10.0f, 20.0f);
    for (auto _ : state)
        bus.PostNotification(NT_ENTITY_DESTROYED, "alien", &where, "");
}
BENCHMARK(BM_EventToLevelScript)->UseRealTime();

// The skirmish menu's level: a random cave grown, arranged and populated from
// its difficulty script.
void BM_BuildRandomSkirmish(benchmark::State& state)
{
    UseGameData();
    CParamMap params;
    params.SetParam("GameType", "Random");
    params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
    params.SetParam("LevelSeed", "1");
    for (auto _ : state)
    {
        std::unique_ptr<CGameState> world = MakeGameWorld(nullptr, params, nullptr);
        if (world->HasFailed())
        {
            state.SkipWithError("the random skirmish did not build");
            break;
        }
        benchmark::DoNotOptimize(world.get());
        world.reset();
    }
}
BENCHMARK(BM_BuildRandomSkirmish)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the entity check costs a script: every call on an entity first asks
// the world's handle table whether it still holds it.
void BM_ScriptEntityCalls(benchmark::State& state)
{
    UseGameData();
    std::unique_ptr<CGameState> level = MakeGameWorld(nullptr, TestYard(), nullptr);
    CGameWorld& world = *GameWorldOf(level.get());
    auto* entity = new CEntity(&EntitiesOf(world));
    EntitiesOf(world).AddEntity(entity, false);
    MergePendingEntitiesOf(world);
    LevelScriptManager& script = LevelScriptOf(world);
    luabind::globals(script.GetState())["probe"] = entity;
    if (level->HasFailed() || !script.LoadBuffer("function Probe(n) local f = 0\n"
                                                 "for i = 1, n do f = f + probe:GetHPFraction() end\n"
                                                 "return f end"))
    {
        state.SkipWithError("the test yard did not build");
        return;
    }
    const luabind::object probe = script.GetGlobals()["Probe"];
    constexpr int kCalls = 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(luabind::call_function<float>(probe, kCalls));
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_ScriptEntityCalls)->UseRealTime();
// A shipped level with a large crowd stepped headless for a minute of game
// time: the crowd level's four nests spawning from the start against its
// squad, no player at the keys. The level is built afresh for each run, so
// every run steps the same minute; its build is outside the timing.
// state.range(0): threads. Reported: steps per second of wall-clock time,
// the CPU of every thread per step, and the crowd at the minute's end.
// Run by hand for figures:
//   build/bench/bench_level --benchmark_filter=CrowdLevel --benchmark_repetitions=3
constexpr int kLevelStepMs = 16;
constexpr int kLevelMinuteSteps = 60000 / kLevelStepMs;

void BM_CrowdLevelMinute(benchmark::State& state)
{
    UseGameData();
    long steps = 0;
    double cpuMs = 0.0;
    size_t entities = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        HeadlessWorld world = MakeLevelWorld("DATA:levels/debug/T_Crowd.lua");
        if (!world)
        {
            state.SkipWithError("the crowd level did not build");
            break;
        }
        WorkersOf(*world).SetupWorkerPool(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        const double cpuBefore = GetProcessCpuMs();
        for (int i = 0; i < kLevelMinuteSteps; ++i)
            StepWorld(*world, kLevelStepMs);
        cpuMs += GetProcessCpuMs() - cpuBefore;
        steps += kLevelMinuteSteps;
        state.PauseTiming();
        entities = EntityListOf(*world).size();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_all_threads/step"] = steps > 0 ? cpuMs / static_cast<double>(steps) : 0.0;
    state.counters["entities_at_end"] = static_cast<double>(entities);
}
BENCHMARK(BM_CrowdLevelMinute)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
