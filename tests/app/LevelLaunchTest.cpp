#include "app/Application.h"

#include "engine/ParamMap.h"
#include "engine/PathAliases.h"
#include "engine/ConstantManager.h"
#include "frontend/LevelBuilder.h"
#include "frontend/LoadingGameState.h"
#include "frontend/ProfileMenuState.h"
#include "frontend/RecLoadGameState.h"
#include "render/GL.h"
#include "render/TextureCache.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"
#include "support/fakes/FakeLevelBuilder.h"
#include "support/HeadlessWorld.h"
#include "engine/GameState.h"
#include "world/core/EntityWorld.h"
#include "world/level/MissionHost.h"
#include "world/draw/WorldDrawing.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <functional>
#include <memory>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes it handed out; GCC ships no
// header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{
// A bound on passes of the loop, not a time limit: enough for a loaded
// machine to read every resource and build the level many times over.
constexpr int kMaxPasses = 200000;

// Passes of the application's own loop (its events, then its frame) until
// done says so; false when the bound ran out first.
bool RunUntil(CApplication& application, const std::function<bool()>& done)
{
    for (int pass = 0; pass < kMaxPasses; ++pass)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            application.HandleEvent(event);
        application.FrameStep();
        if (done())
            return true;
        SDL_Delay(1);
    }
    return false;
}

// The real game folder, a user folder of the test's own and a small window
// without sound: the application as the game starts it, before its loop.
::testing::AssertionResult InitInGameFolder(CApplication& application, const CTempDir& user)
{
    CPathAliases& aliases = CPathAliases::GetInstance();
    aliases.SetAlias("ROOT", KRELVANE_GAME_DIR);
    aliases.SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    aliases.SetAlias("USER", user.Path());

    AppSettings settings;
    settings.sound = false;
    settings.logging = true;
    settings.width = 800;
    settings.height = 600;
    settings.title = "Krelvane";
    if (application.Init(settings))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << CTempDir::Read(user.File("log.txt"));
}

struct Rgb
{
    int r, g, b;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// A row of the picture just drawn.
std::vector<Rgb> ReadRow(int y, int width)
{
    std::vector<unsigned char> pixels(size_t(width) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<Rgb> row;
    for (int x = 0; x < width; ++x)
        row.push_back({pixels[size_t(x) * 4], pixels[size_t(x) * 4 + 1], pixels[size_t(x) * 4 + 2]});
    return row;
}
} // namespace

// The whole game as a player starts a level: the real window and managers,
// the resources read behind their loading screen, then the level loading
// screen building the shipped test yard on its thread and caching its map,
// and the level taking over, running and drawing. Set
// KRELVANE_LEVEL_LOADING_SCREENSHOT and KRELVANE_TEST_YARD_SCREENSHOT to files
// to look at the two screens.
TEST(LevelLaunch, TheTestYardLoadsRunsAndDrawsInTheRealApplication)
{
    CTempDir user;
    CApplication& application = CApplication::GetInstance();
    application.AddOption("nointro");
    ASSERT_TRUE(InitInGameFolder(application, user));
    CGameStateStack& stack = application.GetStateStack();

    // Every run starts on the resource loader, which hands over to the
    // profile screen once everything is read.
    stack.PushFirstState();
    ASSERT_TRUE(RunUntil(application, [&]()
                         { return dynamic_cast<CProfileMenuState*>(stack.GetCurrentState()) != nullptr; }))
        << CTempDir::Read(user.File("log.txt"));

    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
    params.SetParam("LevelSeed", "2612");
    stack.PushState(GS_LEVEL_LOADING, params);
    ASSERT_TRUE(RunUntil(application, [&]()
                         { return dynamic_cast<CLoadingGameState*>(stack.GetCurrentState()) != nullptr; }));
    // A picture of it while the level is still being made, read before it
    // would be swapped away.
    stack.Update(CGameStateStack::kStepMs);
    if (dynamic_cast<CLoadingGameState*>(stack.GetCurrentState()) &&
        stack.Draw(CGameStateStack::kDrawPeriodMs))
    {
        glReadBuffer(GL_BACK);
        SaveReadBufferIfAsked("KRELVANE_LEVEL_LOADING_SCREENSHOT", 800, 600);
    }

    CGameWorld* world = nullptr;
    ASSERT_TRUE(RunUntil(application,
                         [&]()
                         {
                             world = GameWorldOf(stack.GetCurrentState());
                             return world != nullptr;
                         }))
        << CTempDir::Read(user.File("log.txt"));
    ASSERT_FALSE(StateOf(*world).HasFailed());
    EXPECT_EQ(GetMissionHost(*world).GetGamePhase(), GS_RUNNING);
    // The map is cached whole before the level's first picture.
    EXPECT_TRUE(DrawingOf(*world).GetTextureCache().HasTiles());
    EXPECT_TRUE(DrawingOf(*world).GetTextureCache().IsComplete());

    const int startTime = EntitiesOf(*world).GetGameTime();
    ASSERT_TRUE(
        RunUntil(application, [&]() { return EntitiesOf(*world).GetGameTime() >= startTime + 20 * 16; }));
    EXPECT_FALSE(IsPausedOf(*world));

    // One more step and picture of the game's own, read before the swap.
    // The yard fills the window: its floor and rocks in the skin's colours,
    // nothing left in the clear colour (white) or black across the middle.
    stack.Update(CGameStateStack::kStepMs);
    ASSERT_TRUE(stack.Draw(CGameStateStack::kDrawPeriodMs));
    glReadBuffer(GL_BACK);
    SaveReadBufferIfAsked("KRELVANE_TEST_YARD_SCREENSHOT", 800, 600);
    const std::vector<Rgb> row = ReadRow(300, 800);
    std::set<Rgb> colours(row.begin(), row.end());
    EXPECT_GT(colours.size(), 3u) << "a level's floor, walls and decals are not one flat colour";
    const Rgb centre = row[400];
    EXPECT_FALSE(centre.r == 255 && centre.g == 255 && centre.b == 255) << "the clear colour shows";
    EXPECT_GT(centre.r + centre.g + centre.b, 60) << "the floor is lit, not black";

    application.Quit();
    stack.DeleteAllStates();
    application.Shutdown();
}

// What the loop does after a quit request: its passes go on stepping the
// stack while a loader is at work. Bounded, so a loader that never ends
// fails the test instead of hanging it.
static void RunOnWhileLoading(CApplication& application)
{
    const uint32_t start = SDL_GetTicks();
    while (application.IsLoading() && SDL_GetTicks() - start < 60000)
    {
        application.GetStateStack().Update(CGameStateStack::kStepMs);
        SDL_Delay(1);
    }
}

// Closing the game while the resources are still read: the loop goes on
// (serving the font uploads the loader waits for) until the loader is done,
// so no thread outlives the run and nothing is loaded into managers already
// emptied.
TEST(ApplicationShutdown, TheLoopWaitsForTheResourceLoaderStillAtWork)
{
    CTempDir user;
    CApplication& application = CApplication::GetInstance();
    ASSERT_TRUE(InitInGameFolder(application, user));
    CGameStateStack& stack = application.GetStateStack();
    stack.PushFirstState();
    // One step starts the loader. Its fonts need one upload each, made on
    // this thread one per step, so it cannot be done yet.
    stack.Update(CGameStateStack::kStepMs);
    ASSERT_NE(dynamic_cast<CRecLoadGameState*>(stack.GetCurrentState()), nullptr);
    ASSERT_TRUE(application.IsLoading());

    application.Quit();
    RunOnWhileLoading(application);
    EXPECT_FALSE(application.IsLoading()) << "the loader never finished";
    // Shutdown leaves the states alone (the game ends right after it); the
    // next test starts from an empty stack, and a state goes while the
    // managers it gives back to are still there.
    stack.DeleteAllStates();
    application.Shutdown();
}

// The same for a level still being built, with its loading screen current:
// the build ends before the managers it reads are emptied.
TEST(ApplicationShutdown, TheLoopWaitsForALevelStillBeingBuiltBeforeTheManagersGo)
{
    CTempDir user;
    CApplication& application = CApplication::GetInstance();
    ASSERT_TRUE(InitInGameFolder(application, user));
    CGameStateStack& stack = application.GetStateStack();
    // The resource loader is the first state; the loading screen takes its
    // place before it ever starts its thread.
    stack.PushFirstState();
    // Static: should an assertion stop the test early, the thread still
    // running reads no dead stack.
    static LevelBuildControl build;
    static bool managersUpAtEnd = false;
    // Builds nothing, slowly: it works on a while after the test lets it go,
    // and notes whether the managers were still there at its end.
    build.outcome = LevelBuildControl::NOTHING;
    build.atEnd = []
    {
        SleepMs(100);
        managersUpAtEnd =
            !CConstantManager::GetInstance().GetString(CLoadingGameState::kScreenConstant, "").empty();
    };
    CParamMap params;
    params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
    stack.ReplaceCurrent(std::make_unique<CLoadingGameState>(&application, params,
                                                             std::make_unique<CFakeLevelBuilder>(build)));
    stack.Update(CGameStateStack::kStepMs);
    ASSERT_NE(dynamic_cast<CLoadingGameState*>(stack.GetCurrentState()), nullptr);
    ASSERT_TRUE(application.IsLoading());

    application.Quit();
    build.release.store(true, std::memory_order_release);
    RunOnWhileLoading(application);
    EXPECT_FALSE(application.IsLoading());
    EXPECT_TRUE(build.finished.load(std::memory_order_acquire)) << "the level's thread outlived the loop";
    EXPECT_TRUE(managersUpAtEnd);
    stack.DeleteAllStates();
    application.Shutdown();
}

namespace
{
// Bytes the program holds on the heap right now: the sanitizer's count in an
// AddressSanitizer build (which replaces the allocator), the C library's
// otherwise (every arena, and the large blocks it maps on its own).
size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
} // namespace

// Every level played used to keep what it had loaded, so a player's game
// grew by a level's worth of memory each time the menu came back. The six
// lessons in turn, twice, each entered and left through the pause menu's
// abandon: the heap back at the menu after the last round is within a fifth
// of what it was after the first lesson (which holds what stays for the whole
// run: the data files read once, the fonts and atlases).
//
// The software GL driver the tests draw with keeps pools of its own for the
// threads it rasterises on, and whether a block of them (20 to 60 MB) is held
// when the menu comes back differs from trip to trip; drawing on the calling
// thread it keeps none, and the figure at the menu is steady. Each trip still
// gives the least heap seen over its frames at the menu, and the least of the
// last round is held against the first trip.
TEST(LevelLaunch, TripsThroughTheLessonsAndBackGiveTheMemoryBack)
{
    // Read by the driver when the application makes its context.
    setenv("LP_NUM_THREADS", "0", 1);
    const char* const lessons[] = {"tutorial_basics",   "tutorial_combat",     "tutorial_weapons",
                                   "tutorial_grenades", "tutorial_structures", "tutorial_research"};
    constexpr int kLessons = sizeof lessons / sizeof lessons[0];
#if defined(__SANITIZE_ADDRESS__)
    // Each trip is slow there.
    constexpr int kRounds = 1;
#else
    constexpr int kRounds = 2;
#endif
    CTempDir user;
    CApplication& application = CApplication::GetInstance();
    application.AddOption("nointro");
    ASSERT_TRUE(InitInGameFolder(application, user));
    CGameStateStack& stack = application.GetStateStack();
    stack.PushFirstState();
    auto atMenu = [&]() { return dynamic_cast<CProfileMenuState*>(stack.GetCurrentState()) != nullptr; };
    ASSERT_TRUE(RunUntil(application, atMenu)) << CTempDir::Read(user.File("log.txt"));

    std::vector<std::string> trips;
    for (int round = 0; round < kRounds; ++round)
        trips.insert(trips.end(), std::begin(lessons), std::end(lessons));
    std::vector<size_t> heap;
    for (const std::string& lesson : trips)
    {
        // What the campaign map sends for a lesson.
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/" + lesson + ".lua");
        params.SetParam("MissionName", "#Lesson:" + lesson);
        params.SetParam("LockAllUnsetUpgrades", "Yes");
        params.SetParam("LevelSeed", "2612");
        stack.PushState(GS_LEVEL_LOADING, params);
        CGameWorld* world = nullptr;
        ASSERT_TRUE(RunUntil(application,
                             [&]()
                             {
                                 world = GameWorldOf(stack.GetCurrentState());
                                 return world != nullptr;
                             }))
            << lesson << "\n"
            << CTempDir::Read(user.File("log.txt"));
        const int startTime = EntitiesOf(*world).GetGameTime();
        ASSERT_TRUE(
            RunUntil(application, [&]() { return EntitiesOf(*world).GetGameTime() >= startTime + 20 * 16; }));
        // What the pause menu's "abandon" does.
        stack.PopCurrent();
        ASSERT_TRUE(RunUntil(application, atMenu)) << lesson;
        // A few frames at the menu, as a player would see it: the GL driver
        // lets go of the level's textures once the frames that drew them are
        // done.
        int frames = 0;
        size_t least = SIZE_MAX;
        size_t most = 0;
        ASSERT_TRUE(RunUntil(application,
                             [&]()
                             {
                                 const size_t now = HeapInUse();
                                 least = std::min(least, now);
                                 most = std::max(most, now);
                                 return ++frames >= 60;
                             }));
        heap.push_back(least);
        std::printf("trip %2zu (%s): %zu .. %zu bytes on the heap at the menu\n", heap.size(), lesson.c_str(),
                    least, most);
    }
    const size_t first = heap.front();
    const size_t late = *std::min_element(heap.end() - kLessons, heap.end());
    EXPECT_LE(late, first + first / 5)
        << "the heap at the menu grew from " << first << " bytes after the first "
        << "lesson to " << late << " after every lesson";

    application.Quit();
    application.GetStateStack().DeleteAllStates();
    application.Shutdown();
}
