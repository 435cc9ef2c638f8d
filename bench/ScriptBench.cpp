// The cost of the level script runtime: calling a level's functions from the
// game every step, delivering an event to a script, and building the skin.

#include "engine/FileHashChecker.h"
#include "engine/PathAliases.h"
#include "engine/Vect2f.h"
#include "map/LevelSkin.h"
#include "script/LevelScriptManager.h"
#include "script/LevelSkinManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A level as scripts write them: a little work per call.
const char* const kLevel = R"(
Level = { Ticks = 0 }
function Level.OnStep() Level.Ticks = Level.Ticks + 1 end
)";

void BM_CallLevelFunction(benchmark::State& state)
{
    LevelScriptManager manager(nullptr);
    manager.LoadBuffer(kLevel);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.CallLevelFunction("OnStep"));
}
BENCHMARK(BM_CallLevelFunction)->UseRealTime();

// One world step of a script with the given number of update callbacks and a
// looped call, as a busy level has.
void BM_ScriptUpdateStep(benchmark::State& state)
{
    LevelScriptManager manager(nullptr);
    manager.LoadBuffer(kLevel);
    // Each closure keeps its own i: Lua reuses a closure without upvalues of
    // its own, and the manager keeps a function only once.
    const std::string script =
        "for i = 1, " + std::to_string(state.range(0)) +
        " do ScriptMgr:SetUpdateCallback(function(ms) Level.Ticks = Level.Ticks + i end) end\n"
        "ScriptMgr:DoImmideateLoopedCall(16, function() return true end)";
    manager.LoadBuffer(script.c_str());
    if (manager.GetUpdateCallbackCount() != static_cast<size_t>(state.range(0)))
    {
        state.SkipWithError("the update callbacks were not all set");
        return;
    }
    for (auto _ : state)
        manager.Update(16);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptUpdateStep)->Arg(1)->Arg(10)->Arg(100)->UseRealTime();

// A script registering many update callbacks at once, then one step of them:
// a registration looks its function up instead of comparing it with each
// present callback, so the cost grows with the count, not its square.
void BM_SetManyUpdateCallbacks(benchmark::State& state)
{
    const std::string script = "for i = 1, " + std::to_string(state.range(0)) +
                               " do ScriptMgr:SetUpdateCallback(function() return i end) end";
    for (auto _ : state)
    {
        LevelScriptManager manager(nullptr);
        manager.LoadBuffer(script.c_str());
        manager.Update(16);
        benchmark::DoNotOptimize(manager.GetUpdateCallbackCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SetManyUpdateCallbacks)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildSkinTable(benchmark::State& state)
{
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    for (auto _ : state)
    {
        LevelSkinManager skins;
        if (!skins.LoadDefaultSkin())
        {
            state.SkipWithError("the default skin did not load");
            break;
        }
        LevelMaterial wall;
        benchmark::DoNotOptimize(skins.FindMaterial("SolidWall", wall));
    }
}
BENCHMARK(BM_BuildSkinTable)->UseRealTime();

// The map asks for its wall material once per imported outline.
void BM_FindMaterial(benchmark::State& state)
{
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    LevelSkinManager skins;
    skins.LoadDefaultSkin();
    LevelMaterial wall;
    for (auto _ : state)
        benchmark::DoNotOptimize(skins.FindMaterial("SolidWall", wall));
}
BENCHMARK(BM_FindMaterial)->UseRealTime();
} // namespace
