#include "engine/ConstantManager.h"
#include "engine/PathAliases.h"
#include "engine/RandomGenerator.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"
#include "render/TextureManager.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

namespace
{
// The map reads the shipped edge shapes and the level drawing from the game
// folder; the data-file reader caches them after the first read.
void UseGameFolder()
{
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
}

// The built game's atlases, so that trims have sprites to lay (reading only:
// nothing is uploaded).
bool LoadGameAtlases()
{
    CTextureManager::GetInstance().Clear();
    for (const char* folder : {"atlases_preload", "atlases"})
    {
        const std::string path = std::string(KRELVANE_GAME_DIR) + "/Data/" + folder;
        TiXmlDocument document;
        if (!document.LoadFile((path + "/atlases.xml").c_str()) ||
            !CTextureManager::GetInstance().LoadAtlases(document.RootElement(),
                                                        std::string("ROOT:Data/") + folder))
            return false;
    }
    return true;
}

// A whole random map: outline, holes, subtraction, fills and trims, segment
// grids, triangulation and path graph. One seed per iteration, cycling, so
// the figure is a mean over different maps.
void BM_Randomize(benchmark::State& state)
{
    UseGameFolder();
    CLevelSkinTable skin;
    LevelMaterial wall;
    wall.solid = true;
    skin.SetMaterial(CVectorMap::kWallMaterial, wall);
    CConstantManager::GetInstance().SetString("TrimMethod", "overlapped");
    CVectorMap map;
    map.SetLevelSkin(&skin);
    const float size = static_cast<float>(state.range(0));
    uint32_t seed = 1;
    size_t triangles = 0;
    for (auto _ : state)
    {
        CRandomGenerator::GetInstance().Seed(seed);
        seed = seed % 16 + 1;
        map.Randomize(size);
        if (map.GetTriangles().empty())
            state.SkipWithError("a random map failed");
        triangles += map.GetTriangles().size();
    }
    state.counters["triangles"] =
        benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Randomize)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Fills and trims of the level in the game folder, as every rebuild makes
// them, with the game's "WallContour" sprites as the trim group.
void BM_ShippedLevelFillsAndTrims(benchmark::State& state)
{
    UseGameFolder();
    if (!LoadGameAtlases())
    {
        state.SkipWithError("the game's atlases did not load");
        return;
    }
    static const char* const kMethods[] = {"", "overlapped", "outer", "sparse"};
    CLevelSkinTable skin;
    LevelMaterial wall;
    wall.trimGroup = "WallContour";
    wall.solid = true;
    skin.SetMaterial(CVectorMap::kWallMaterial, wall);
    CConstantManager::GetInstance().SetString("TrimMethod", kMethods[state.range(0)]);
    CVectorMap map;
    map.SetLevelSkin(&skin);
    if (!map.ImportSvgLevel("DATA:levels/crossing/crossing.svg"))
    {
        state.SkipWithError("the shipped level did not load");
        return;
    }
    for (auto _ : state)
    {
        map.ApplyWallTrims();
        benchmark::DoNotOptimize(map.GetPolygons()[0]->GetFillTriangles().data());
    }
    state.SetLabel(*kMethods[state.range(0)] ? kMethods[state.range(0)] : "fills only");
}
BENCHMARK(BM_ShippedLevelFillsAndTrims)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
