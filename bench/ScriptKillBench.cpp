// A level script's cost in the step where a thousand aliens die at once (a
// nuke, a chain of mines): the script has its hundred update callbacks and a
// handler of NT_ENTITY_DESTROYED that every death reaches. Beside it the same
// step with no script work, so the script's share shows.

#include "script/LevelScriptManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"

#include <benchmark/benchmark.h>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{
constexpr int kAliens = 1000;
constexpr int kStep = 16;

// Each callback adds its own number (so none is a copy of another, which the
// manager would keep once); the handler counts and remembers the dead.
std::string ScriptWith(int callbacks, bool handler)
{
    std::string script = "Ticks = 0\nKilled = 0\nDead = {}\n"
                         "for i = 1, " +
                         std::to_string(callbacks) +
                         " do ScriptMgr:SetUpdateCallback(function(ms) Ticks = Ticks + i end) end\n";
    if (handler)
        script += "Listener = {}\n"
                  "function Listener:OnEvent(name, id, position, kind)\n"
                  "    Killed = Killed + 1\n"
                  "    Dead[id] = position\n"
                  "end\n"
                  "ScriptMgr:SubscribeToEvent(\"NT_ENTITY_DESTROYED\", Listener)\n";
    return script;
}

// Arguments: update callbacks, handler (0 or 1).
void BM_ScriptStepDuringMassKill(benchmark::State& state)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    const int callbacks = static_cast<int>(state.range(0));
    const bool handler = state.range(1) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        HeadlessWorld world = MakeHeadlessWorld(400.0f, 400.0f);
        IEntityWorld& entities = EntitiesOf(*world);
        std::vector<CEntity*> aliens;
        for (int i = 0; i < kAliens; ++i)
        {
            // Defence towers: aliens whose death is announced on the bus.
            EntitySpawn spawn;
            spawn.world = &entities;
            spawn.position = vect2f(40.0f + 10.0f * (i % 32), 40.0f + 10.0f * (i / 32));
            CEntity* alien = entities.GetEntityFactory().Create("CCactus", spawn);
            entities.AddEntity(alien, true);
            aliens.push_back(alien);
        }
        LevelScriptManager& script = LevelScriptOf(*world);
        script.LoadBuffer(ScriptWith(callbacks, handler).c_str());
        // The subscription joins the bus in the step after it was made.
        SimulateWorld(*world, kStep);
        state.ResumeTiming();

        for (CEntity* alien : aliens)
            alien->Kill();
        SimulateWorld(*world, kStep);

        state.PauseTiming();
        const int killed = luabind::object_cast<int>(script.GetGlobals()["Killed"]);
        if (killed != (handler ? kAliens : 0))
        {
            state.SkipWithError("the handler did not hear every death");
            break;
        }
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAliens);
}
BENCHMARK(BM_ScriptStepDuringMassKill)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace
