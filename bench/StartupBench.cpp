// The heaviest phase of start-up on the loader thread: the shipped atlases.
//
// LoaderAtlasStage is the resource loader's atlas stage as the game runs it:
// on a thread of its own, the atlas list read through the data reader, every
// page loaded into its texture, the batch left for the main thread, which
// merges it. Each pass starts from memory the system has to hand out afresh,
// as it does for a game that has just started: the allocator would otherwise
// give the pages of the last pass back warm and hide what copying pixels
// costs. ReadAtlasPagesWhole reads every page's pixels into memory of our own
// the same way, so the two rows show what the pages' mapping saves.
//
// Wall-clock time: the cost of copying is mostly the system's page clearing
// and copying, which the CPU column of the calling thread does not show.

#include "engine/PathAliases.h"
#include "engine/Thread.h"
#include "engine/XmlFile.h"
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
const char* const kAtlasFile = "ROOT:Data/atlases/atlases.xml";
const char* const kAtlasFolder = "ROOT:Data/atlases";

void UseGameFolder()
{
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    // Freed blocks of a page's size go back to the system, so every pass
    // allocates as a fresh process does.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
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

void BM_LoaderAtlasStage(benchmark::State& state)
{
    UseGameFolder();
    CTextureManager& textures = CTextureManager::GetInstance();
    // No GL here: a limit as large as any driver's keeps the pages whole.
    textures.SetMaxTextureSize(16384);
    for (auto _ : state)
    {
        bool read = false;
        CThread loader;
        loader.Start("LOADREC",
                     [&read]()
                     {
                         TiXmlDocument doc;
                         read = LoadXmlFile(kAtlasFile, doc) && doc.RootElement() &&
                                CTextureManager::GetInstance().LoadAtlases(
                                    doc.RootElement(), kAtlasFolder, CTextureManager::AM_ON_MAIN_THREAD);
                     });
        loader.Join();
        textures.MergePendingAtlases();
        if (!read || textures.GetTextureCount() == 0)
        {
            state.SkipWithError("no built atlases");
            break;
        }
        state.PauseTiming();
        textures.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoaderAtlasStage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAtlasPagesWhole(benchmark::State& state)
{
    UseGameFolder();
    const std::vector<std::string> pages = AtlasPages();
    if (pages.empty())
    {
        state.SkipWithError("no built atlases");
        return;
    }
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
