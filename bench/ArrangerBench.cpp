#include "engine/ParamMap.h"
#include "engine/PathAliases.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "world/arranger/EntityArranger.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/level/GameWorld.h"

#include <benchmark/benchmark.h>

namespace
{
// Every class the arranger creates, as a plain entity: the figure is the
// arranger's own work, not that of the game's classes.
void RegisterPlainClasses(CEntityFactory& factory)
{
    for (const char* name : {"CCapturePoint", "CMortar", "CMediPod", "CTurret", "CMediCenter", "CNecronode",
                             "CTowerHardpoint", "CSiegeGun", "CBPCrate", "CAPCrate", "CCactus", "CSpawnNode"})
        factory.Register(name, [](const EntitySpawn& spawn) -> CEntity* { return new CEntity(spawn.world); });
}

// What a map-generation script queues for a random map: the landing area,
// the start point, six alien points, three crates and a budget of
// structures.
void QueueTypicalMap(CEntityArranger& arranger)
{
    arranger.PlaceLandingArea(15);
    arranger.PlaceCapPoint(true, 0, 0, false, 10, "Home");
    for (int i = 0; i < 6; ++i)
        arranger.PlaceCapPoint(false, 1, 2, false, 10, "");
    arranger.PlaceAPCrate(10, 40, 12);
    arranger.PlaceAPCrate(10, 40, 12);
    arranger.PlaceBPCrate(15, 40, 12);
    arranger.PlaceEnemyStuctures(12.0f, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8});
}

// GenerateLocations, the queue and FinalizePlacement on a random map of the
// given area (the map itself is built once, outside the timing). The seed
// cycles, so the figure is a mean over arrangements.
void BM_ArrangeRandomMap(benchmark::State& state)
{
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    CEntityFactory factory;
    RegisterPlainClasses(factory);
    CGameWorld world(nullptr, CParamMap());
    world.SetEntityFactory(&factory);
    CRandomGenerator::GetInstance().Seed(1);
    world.GetVectorMap().Randomize(static_cast<float>(state.range(0)));
    if (world.GetVectorMap().GetTriangles().empty())
    {
        state.SkipWithError("the random map failed");
        return;
    }
    CEntityArranger& arranger = world.GetEntityArranger();
    uint32_t seed = 1;
    size_t locations = 0;
    size_t records = 0;
    for (auto _ : state)
    {
        CRandomGenerator::GetInstance().Seed(seed);
        seed = seed % 16 + 1;
        arranger.GenerateLocations();
        QueueTypicalMap(arranger);
        arranger.FinalizePlacement();
        locations += arranger.GetLocations().size();
        records += arranger.GetRecords().size();
        state.PauseTiming();
        world.ClearEntities();
        state.ResumeTiming();
    }
    state.counters["locations"] = benchmark::Counter(double(locations), benchmark::Counter::kAvgIterations);
    state.counters["records"] = benchmark::Counter(double(records), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArrangeRandomMap)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
