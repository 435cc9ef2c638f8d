// 2,000 sprites per frame, as a busy level draws them: one immediate-mode strip
// each on the fixed-function path, one indexed draw through the "Sprite"
// program each on the shader path. Every frame ends with glFinish so that the
// figure is the whole frame's cost, not the time to queue commands.

#include "engine/PathAliases.h"
#include "render/ShaderManager.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include "support/GLTestContext.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace
{
constexpr int kSpritesPerFrame = 2000;

// Both benchmarks share one scene. The sprites and the program belong to no one here: the pointers
// come from the managers and are not deleted, and they are for use only once ready is true.
struct Scene
{
    CGLTestContext gl;
    std::vector<CSprite*> sprites;
    CShaderProgram* program = nullptr;
    bool ready = false;
};

// Builds the scene in a function-local static and hands the finished one back on later calls.
// ready is set in the last step, so after an early return it is still false and the caller skips
// its benchmark.
Scene& GetScene()
{
    static Scene scene;
    if (scene.ready)
    {
        return scene;
    }
    if (!scene.gl.Create(1024, 768))
    {
        return scene;
    }
    // LoadAtlases below gets its folder through this alias, so the alias has to be set first.
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    TiXmlDocument atlases;
    TiXmlDocument manifest;
    if (!atlases.LoadFile(KRELVANE_GAME_DIR "/Data/atlases/atlases.xml") ||
        !manifest.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml"))
    {
        return scene;
    }
    CTextureManager::GetInstance().LoadAtlases(atlases.RootElement(), "ROOT:Data/atlases");
    CShaderManager::GetInstance().Initialize(manifest.RootElement()->FirstChildElement("shaders"));
    scene.program = CShaderManager::GetInstance().GetProgram("Sprite");
    for (const char* name : {"Shadow", "Wedge", "AmmoPt", "NoticeAttention", "NoticeCapture", "NoticeSarge"})
    {
        scene.sprites.push_back(CTextureManager::GetInstance().GetSprite(name));
    }
    scene.ready = scene.program->IsValid();
    return scene;
}

// Place, angle and alpha follow from i alone, so both paths draw the same layout and differ only
// in the draw call passed in.
template <typename Draw> void DrawFrame(Scene& scene, Draw draw)
{
    scene.gl.Clear();
    for (int i = 0; i < kSpritesPerFrame; ++i)
    {
        glPushMatrix();
        // Sprite 30 lands at x = 1110 % 1024 = 86, y = 1590 % 768 = 54.
        glTranslatef(float((i * 37) % 1024), float((i * 53) % 768), 0.0f);
        glRotatef(float(i % 360), 0.0f, 0.0f, 1.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f + 0.5f * float(i % 2));
        // With six sprites, i % 6 and i % 2 are even together, so "Shadow" keeps alpha 0.5 and
        // "Wedge" 1.0.
        draw(*scene.sprites[size_t(i) % scene.sprites.size()]);
        glPopMatrix();
    }
    glFinish();
}

void BM_SpritesFixedFunction(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL context or no game atlases");
        return;
    }
    for (auto _ : state)
    {
        DrawFrame(scene, [](const CSprite& sprite) { sprite.DrawScaled(1.0f); });
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerFrame);
}
// Real time counts the wait in glFinish, which the thread's CPU time can miss.
BENCHMARK(BM_SpritesFixedFunction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpritesShaderPath(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL context or no game atlases");
        return;
    }
    for (auto _ : state)
    {
        DrawFrame(scene, [&scene](const CSprite& sprite) { sprite.DrawWithProgram(scene.program, true); });
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerFrame);
}
BENCHMARK(BM_SpritesShaderPath)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
