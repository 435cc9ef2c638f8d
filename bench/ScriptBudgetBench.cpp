// What one step of a level's scripts costs in wall-clock time when they spend
// the step's whole budget: a script that loops in Lua, and scripts whose loops
// do their work in C (comparing long strings, sorting, unpacking, reading the
// bytes of a string, calling the game), each cut off by the budget within the
// step. Beside them, as row 0, a legitimate heavy level that stays within the
// budget: five thousand props walked by the squad helper eight times a step.
// The budget must let that level through, so a hostile row may come near its
// time; one far above it would mean work the budget does not see.

#include "script/LevelScriptManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"

#include <benchmark/benchmark.h>
#include <luabind/luabind.hpp>

#include <string>

namespace
{
constexpr int kStep = 16;

struct Workload
{
    const char* setUp;
    const char* work; // run over and over by the update callback
};

const Workload kWorkloads[] = {
    // A level's own heavy step, which never reaches the budget.
    {"Include('DATA:levels/include/general_utils.lua')\n"
     "for i = 0, 4999 do\n"
     "    GameWorld:CreateEntity('PropBuilding', 'p' .. i, vect2f(10 + (i % 70) * 2.5, 10 + math.floor(i / "
     "70) * "
     "2.5))\n"
     "end\n",
     nullptr},
    {"", "Count = Count + 1"},
    {"A = string.rep('x', 1000000) B = string.rep('x', 999999) .. 'x'", "local same = A == B"},
    {"T = {} for i = 1, 200000 do T[i] = (i * 7919) % 200003 end", "table.sort(T)"},
    {"T = {} for i = 1, 200000 do T[i] = i end", "local n = select('#', table.unpack(T))"},
    {"S = string.rep('x', 200000)", "local n = select('#', S:byte(1, -1))"},
    {"GameWorld:CreateEntity('PropBuilding', 'p', vect2f(100, 100))", "GameWorld:GetEntityByIndex(0)"},
};

std::string CallbackFor(const Workload& workload)
{
    if (!workload.work)
        return "ScriptMgr:SetUpdateCallback(function()\n"
               "    for k = 1, 8 do local squad = SquadMarines() end\n"
               "end)";
    return std::string("Count = 0\n"
                       "ScriptMgr:SetUpdateCallback(function()\n"
                       "    while true do ") +
           workload.work +
           " end\n"
           "end)";
}

// Argument: the workload.
void BM_ScriptStepAtItsBudget(benchmark::State& state)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    const Workload& workload = kWorkloads[state.range(0)];
    for (auto _ : state)
    {
        state.PauseTiming();
        HeadlessWorld world = MakeHeadlessWorld(200.0f, 200.0f);
        LevelScriptManager& script = LevelScriptOf(*world);
        if (!script.LoadBuffer(workload.setUp) || !script.LoadBuffer(CallbackFor(workload).c_str()))
        {
            state.SkipWithError("the level's script did not load");
            break;
        }
        // The props join the world.
        SimulateWorld(*world, kStep);
        state.ResumeTiming();

        SimulateWorld(*world, kStep);

        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptStepAtItsBudget)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
