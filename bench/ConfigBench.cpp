// Lookups of tweakable values happen every frame all over the game, and every
// lookup parses its text again; the data-file reader serves repeated loads of
// levels and includes from its cache. These measure both.
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/PathAliases.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{
// A store about the size of the shipped manifests.
CConstantManager& FilledStore()
{
    static CConstantManager* store = []
    {
        auto* constants = new CConstantManager();
        for (int i = 0; i < 600; ++i)
            constants->SetString("Constant" + std::to_string(i), std::to_string(i * 0.5));
        constants->SetString("CameraMaxScale", "15.0");
        constants->SetString("SpawnOffset", "v(1.5,-2)");
        return constants;
    }();
    return *store;
}

void BM_ConstantGetFloat(benchmark::State& state)
{
    CConstantManager& constants = FilledStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(constants.GetFloat("CameraMaxScale", 1.0f));
}
BENCHMARK(BM_ConstantGetFloat)->UseRealTime();

void BM_ConstantGetVect2f(benchmark::State& state)
{
    CConstantManager& constants = FilledStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(constants.GetVect2f("SpawnOffset", vect2f()));
}
BENCHMARK(BM_ConstantGetVect2f)->UseRealTime();

void BM_ConstantMissing(benchmark::State& state)
{
    CConstantManager& constants = FilledStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(constants.GetInt("NotThere", 4));
}
BENCHMARK(BM_ConstantMissing)->UseRealTime();

void BM_CachedDataFile(benchmark::State& state)
{
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    FileHashChecker checker({});
    checker.OpenFile("DATA:preload.xml");
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.OpenFile("DATA:preload.xml"));
}
BENCHMARK(BM_CachedDataFile)->UseRealTime();

void BM_FirstReadAndHash(benchmark::State& state)
{
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    for (auto _ : state)
    {
        FileHashChecker checker({});
        benchmark::DoNotOptimize(checker.OpenFile("DATA:def_keybinds.xml")->hash);
    }
}
BENCHMARK(BM_FirstReadAndHash)->UseRealTime();
} // namespace
