// The heaviest phase of start-up on the loader thread: the shipped atlases.
// LoadGameAtlases is what the loader does (every page's header and pixels
// read into the textures, and the sprite tables); ReadAtlasPagesWhole reads
// every page's pixels alone, so the two rows tell the reading from the rest.
// The pages are read, not mapped: a page file cut short under a mapping ends
// the game with SIGBUS. Wall-clock time: the cost is mostly the system's
// copying and page clearing, which the CPU column of the loading thread alone
// does not tell apart from waiting.

#include "engine/PathAliases.h"
#include "render/RawTextureFile.h"
#include "render/TextureManager.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <malloc.h>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace
{
const char* const kAtlasFile = KRELVANE_GAME_DIR "/Data/atlases/atlases.xml";

void UseGameFolder()
{
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
}

std::vector<std::string> AtlasPages()
{
    std::vector<std::string> pages;
    const boost::filesystem::path folder = boost::filesystem::path(KRELVANE_GAME_DIR) / "Data" / "atlases";
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator it(folder, error), end; !error && it != end; ++it)
        if (it->path().extension() == ".raw")
            pages.push_back("ROOT:Data/atlases/" + it->path().filename().string());
    return pages;
}

void BM_LoadGameAtlases(benchmark::State& state)
{
    UseGameFolder();
    TiXmlDocument doc;
    if (!doc.LoadFile(kAtlasFile) || !doc.RootElement())
    {
        state.SkipWithError("no built atlases");
        return;
    }
    CTextureManager& textures = CTextureManager::GetInstance();
    // No GL here: a limit as large as any driver's keeps the pages whole.
    textures.SetMaxTextureSize(16384);
    for (auto _ : state)
    {
        textures.LoadAtlases(doc.RootElement(), "ROOT:Data/atlases");
        benchmark::DoNotOptimize(textures.GetTextureCount());
        state.PauseTiming();
        textures.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGameAtlases)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAtlasPagesWhole(benchmark::State& state)
{
    UseGameFolder();
    const std::vector<std::string> pages = AtlasPages();
    if (pages.empty())
    {
        state.SkipWithError("no built atlases");
        return;
    }
    // The game reads each page once, into fresh memory the system must clear
    // and map; left alone, the allocator would hand the same warm memory back
    // on every iteration and hide that cost.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<uint8_t[]>> held;
        for (const std::string& page : pages)
        {
            int32_t width = 0;
            int32_t height = 0;
            std::unique_ptr<uint8_t[]> pixels;
            CRawTextureFile::Read(page, width, height, &pixels);
            held.push_back(std::move(pixels));
        }
        benchmark::DoNotOptimize(held.data());
    }
}
BENCHMARK(BM_ReadAtlasPagesWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
