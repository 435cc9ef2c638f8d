// Building a whole level headless: the test yard from its launch parameters
// (script, skins, drawing, mission information) and taken apart again, the
// part of the loading screen's wait that is the world's own; and one game
// event delivered to a level script's subscription through the world's bus.

#include "engine/FileHashChecker.h"
#include "engine/ParamMap.h"
#include "engine/PathAliases.h"
#include "script/LevelScriptManager.h"
#include "engine/GameState.h"
#include "support/HeadlessWorld.h"
#include "world/Entity.h"
#include "world/EntityWorld.h"
#include "world/GameWorldMaker.h"
#include "world/NotificationCenter.h"
#include "world/ScriptEntityRef.h"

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
BENCHMARK(BM_BuildAndTearDownTestYard)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_EventToLevelScript);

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
BENCHMARK(BM_BuildRandomSkirmish)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ScriptEntityCalls);
} // namespace
