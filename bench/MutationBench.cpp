// The smart mutation choice's sampling in a busy level: one sample walks
// every entity to count the player's marines by weapon and the complete
// buildings by kind, every 300 ms of play while "SmartMutations" is on.
// 5,000 entities: 40 marines, 160 buildings and the aliens of a large wave.
// Also the steps between samples, which only count the timer down, and the
// scoring of the shipped model that each new record's draw runs.

#include "engine/ConstantManager.h"
#include "mission/MutationManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "support/fakes/FakeMarine.h"
#include "world/core/EntityWorld.h"
#include "world/core/WeaponType.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kEntities = 5000;
constexpr int kMarines = 40;
constexpr int kBuildings = 160;

const char* const kBuildingKeys[] = {"Turret",   "Mines",  "TeleBeacon", "ShieldProj",
                                     "SiegeGun", "Mortar", "RobotPod"};

struct SampledLevel
{
    SampledLevel()
        : data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data"), world(MakeHeadlessWorld(400.0f, 400.0f))
    {
        IEntityWorld& entities = EntitiesOf(*world);
        entities.GetLevelRules().SetString("SmartMutations", "true");
        for (int i = 0; i < kEntities; ++i)
        {
            const vect2f pos(30.0f + (i % 70) * 5.0f, 30.0f + (i / 70) * 4.5f);
            CEntity* entity = nullptr;
            if (i < kMarines)
                entity = new CFakeMarine(&entities, pos, WT_AUTORIFLE + i % 8, false);
            else if (i < kMarines + kBuildings)
            {
                auto* building = new CFakeHumanBuilding(&entities, pos, kBuildingKeys[i % 7]);
                building->status = i % 5 ? CFakeHumanBuilding::COMPLETE : CFakeHumanBuilding::CONSTRUCTING;
                entity = building;
            }
            else
                entity = new CTestEntity(&entities, pos);
            entities.AddEntity(entity, false);
        }
        MergePendingEntitiesOf(*world);
        mutations = dynamic_cast<CMutationManager*>(entities.GetServices().Find<IMutationManager>());
        // Read once more now that the game folder's model is in reach.
        mutations->LoadMutationAI();
    }

    CAliasScope data;
    HeadlessWorld world;
    CMutationManager* mutations = nullptr;
};

void BM_UpdateAIStatsSample(benchmark::State& state)
{
    SampledLevel level;
    for (auto _ : state)
    {
        // A whole interval in one call: every call takes a sample.
        level.mutations->UpdateAIStats(CMutationManager::kAISampleInterval);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_UpdateAIStatsSample)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_UpdateAIStatsBetweenSamples(benchmark::State& state)
{
    SampledLevel level;
    int steps = 0;
    for (auto _ : state)
    {
        // 16 ms steps: one in 19 samples, as in play.
        level.mutations->UpdateAIStats(16);
        ++steps;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_UpdateAIStatsBetweenSamples)->UseRealTime();

void BM_ScoreShippedModel(benchmark::State& state)
{
    SampledLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(level.mutations->GetMutationScores());
}
BENCHMARK(BM_ScoreShippedModel)->UseRealTime();
} // namespace
