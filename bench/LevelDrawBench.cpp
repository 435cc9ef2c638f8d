// The level's drawing under load: a frame of 500 lights rendered into the
// light map and laid over the screen; the splat layer at its largest (1,310
// quads) drawn from memory and faded; the floor fill's placement of nodes on a
// 3,000 x 3,000 level; one tile of the cached level texture; and the route
// markers of a squad with long paths and full order queues. GL frames end
// with glFinish so that the figure is the whole frame, not the time to queue it.

#include "map/LevelSkin.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/LightMap.h"
#include "render/TextureCache.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/GameAtlases.h"
#include "support/GameShaders.h"
#include "support/HeadlessWorld.h"
#include "world/level/GameWorld.h"
#include "world/contracts/Commandable.h"
#include "world/draw/MapDecalSite.h"
#include "world/draw/PathMarkers.h"
#include "world/draw/WorldCamera.h"
#include "world/draw/WorldDrawing.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct Scene
{
    CGLTestContext gl;
    bool ready = false;
};

Scene& GetScene()
{
    static Scene scene;
    if (scene.ready || !scene.gl.Create(kScreenWidth, kScreenHeight))
        return scene;
    scene.ready = LoadGameShaders() && LoadGameAtlases();
    return scene;
}

void LightFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL context or game data");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    CLightMap lights;
    lights.Init(kScreenWidth, kScreenHeight);
    for (int i = 0; i < count; ++i)
    {
        const float angle = static_cast<float>(i) * 0.37f;
        const vect2f position(512.0f + std::cos(angle) * (i % 400), 384.0f + std::sin(angle) * (i % 300));
        lights.AddLight(position, i % 2 ? 15.0f : 3.0f, 0, i % 3 ? 0 : 1000,
                        CColour(0.3f, 0.25f, 0.1f, 0.3f));
    }
    const rectf view(0.0f, kScreenWidth, 0.0f, kScreenHeight);
    for (auto _ : state)
    {
        scene.gl.ResetState(0.3f, 0.3f, 0.3f, 1.0f);
        lights.Render(view);
        lights.DrawOverlay();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(LightFrame)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A full splat layer, as heavy fighting leaves it: drawn every frame, faded
// every fifth step.
void SplatLayerAtMaximum(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL context or game data");
        return;
    }
    constexpr int kMaximum = 1310; // splatter detail 1.0
    CDecalLayer splats(nullptr, kMaximum, "Splats");
    splats.Clear();
    for (int i = 0; splats.GetQuadCount() < kMaximum; ++i)
        splats.AddGroupDecal(vect2f(static_cast<float>(i % 64) * 16.0f, static_cast<float>(i / 64) * 36.0f),
                             12.0f, static_cast<float>(i), CColour(0.5f, 0.05f, 0.05f, 0.8f));
    const rectf view(0.0f, kScreenWidth, 0.0f, kScreenHeight);
    for (auto _ : state)
    {
        scene.gl.ResetState();
        splats.Draw(view);
        splats.Update(16);
        // Keep the layer full: new splats replace the ones that faded.
        while (splats.GetQuadCount() < kMaximum)
            splats.AddGroupDecal(vect2f(100.0f, 100.0f), 12.0f, 0.0f, CColour(0.5f, 0.05f, 0.05f, 0.8f));
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kMaximum);
}
BENCHMARK(SplatLayerAtMaximum)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor fill of a 3,000 x 3,000 level with a few wall blocks; items are
// the decals placed, each one node accepted after its grid query.
void FillPlacement(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL context or game data");
        return;
    }
    const float side = static_cast<float>(state.range(0));
    CLevelSkinTable skin;
    LevelMaterial wall;
    wall.solid = true;
    skin.SetMaterial(CVectorMap::kWallMaterial, wall);
    skin.SetNumber("FloorDecalOverlapFactor", 1.2f);
    CVectorMap map;
    map.SetLevelSkin(&skin);
    std::vector<CPolygon> outlines;
    const float inner = side - 2.0f * CVectorMap::kFitMargin;
    for (int k = 0; k < 10; ++k)
    {
        CPolygon polygon;
        const float x = k == 0 ? 0.0f : inner * (0.05f + 0.09f * k);
        const float y = k == 0 ? 0.0f : inner * (0.5f + 0.3f * std::sin(static_cast<float>(k)));
        const float size = k == 0 ? inner : inner * 0.04f;
        for (const vect2f& p :
             {vect2f(x, y), vect2f(x + size, y), vect2f(x + size, y + size), vect2f(x, y + size)})
            polygon.AddPoint(p);
        polygon.SetFlag(PF_SOLID, true);
        outlines.push_back(polygon);
    }
    if (!map.ImportPolygons(outlines, {}))
    {
        state.SkipWithError("the level did not build");
        return;
    }
    // The base sprite scale that makes the game's floor decals about 6 units
    // wide, as a skin for a level this large would.
    CMapDecalSite site(map, 0.18f);
    int placed = 0;
    for (auto _ : state)
    {
        CDecalLayer layer(&site, 0, "FloorNoise");
        layer.Clear();
        layer.CreateFillDecals(0.0f, map.GetWidth(), 0.0f, map.GetHeight());
        placed = layer.GetQuadCount();
        benchmark::DoNotOptimize(placed);
    }
    state.counters["decals"] = placed;
    state.SetItemsProcessed(state.iterations() * placed);
}
BENCHMARK(FillPlacement)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One tile of the cached level texture of a 400 x 400 level with decals.
void LevelCacheTile(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL context or game data");
        return;
    }
    CLevelSkinTable skin;
    LevelMaterial wall;
    wall.solid = true;
    wall.colour[0] = 0.3f;
    skin.SetMaterial(CVectorMap::kWallMaterial, wall);
    skin.SetText("FloorNoiseDecals", "FloorNoise");
    skin.SetText("WallContourDecals", "WallContour");
    skin.SetNumber("FloorDecalOverlapFactor", 1.2f);
    skin.SetNumber("WallDecalOverlapFactor", 1.4f);
    skin.SetFlag("WallDecalStencilOn", true);
    auto world = MakeHeadlessWorld(400.0f, 400.0f);
    world->GetVectorMap().SetLevelSkin(&skin);
    std::vector<CPolygon> outlines;
    for (const rectf& box : {rectf(0, 340, 0, 340), rectf(100, 140, 100, 140), rectf(200, 260, 60, 90)})
    {
        CPolygon polygon;
        for (const vect2f& p : {vect2f(box.minX, box.minY), vect2f(box.maxX, box.minY),
                                vect2f(box.maxX, box.maxY), vect2f(box.minX, box.maxY)})
            polygon.AddPoint(p);
        polygon.SetFlag(PF_SOLID, true);
        outlines.push_back(polygon);
    }
    world->GetVectorMap().ImportPolygons(outlines, {});
    world->GetDrawing().ApplyLevelSkin();
    world->GetCamera().SetScreenSize(kScreenWidth, kScreenHeight);
    world->PrepareLevelTexture(); // plans the tiles and uploads the layers
    CTextureCache& cache = world->GetDrawing().GetTextureCache();
    if (!cache.HasTiles())
    {
        state.SkipWithError("the cache made no tiles");
        return;
    }
    int tiles = 0;
    for (auto _ : state)
    {
        if (cache.IsComplete())
        {
            state.PauseTiming();
            cache.Clear();
            world->PrepareLevelTexture();
            state.ResumeTiming();
        }
        world->PrepareLevelTexture(); // one tile
        glFinish();
        ++tiles;
    }
    state.counters["tile_px"] = cache.GetTileSize();
    state.SetItemsProcessed(tiles);
}
BENCHMARK(LevelCacheTile)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// Twelve marines each walking a winding 40-waypoint path across the screen
// with five more orders queued, every other queued order an assault: the
// order-path pass at its busiest. Items are the marines drawn.
void SquadRoutes(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL context or game data");
        return;
    }
    constexpr int kMarines = 12;
    constexpr float kScale = 2.0f;
    std::vector<MarineRoute> routes(kMarines);
    for (int m = 0; m < kMarines; ++m)
    {
        MarineRoute& route = routes[static_cast<size_t>(m)];
        route.position = vect2f(10.0f, 10.0f + m * 30.0f);
        for (int w = 40; w-- > 0;)
            route.path.push_back(vect2f(10.0f + w * 12.0f, 10.0f + m * 30.0f + (w % 2) * 8.0f));
        route.assault = m % 2 == 0;
        for (int q = 0; q < 5; ++q)
            route.queued.push_back({q % 2 ? ICommandable::CT_ATTACKMOVE : ICommandable::CT_MOVE,
                                    vect2f(490.0f - q * 40.0f, 20.0f + ((m + q) % kMarines) * 30.0f)});
    }
    CPathMarkers markers;
    for (auto _ : state)
    {
        scene.gl.ResetState();
        glScalef(kScale, kScale, 1.0f);
        for (const MarineRoute& route : routes)
            markers.Draw(route, kScale);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kMarines);
}
BENCHMARK(SquadRoutes)->Unit(benchmark::kMicrosecond)->UseRealTime();
