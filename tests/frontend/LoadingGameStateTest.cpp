// The level loading screen with a level of our own making, built on the
// loader thread at the test's signal, and with the game world itself.
#include "FrontEndTestSupport.h"

#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "frontend/GameWorldBuilder.h"
#include "frontend/LevelBuilder.h"
#include "frontend/LoadingGameState.h"
#include "render/TextureCache.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/fakes/FakeLevelBuilder.h"
#include "ui/UICounterDisplay.h"
#include "ui/UITextRect.h"
#include "support/HeadlessWorld.h"
#include "engine/GameState.h"
#include "world/core/EntityWorld.h"
#include "world/level/MissionHost.h"
#include "world/draw/WorldDrawing.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

using namespace frontendtest;

namespace
{
// Every widget the screen talks to, at made-up places.
const std::string kScreen = SmallScreen(
    "    <rect x=\"0\" y=\"0\" width=\"60\" height=\"80\" inkscape:label=\"PortraitBg\" />\n"
    "    <image x=\"5\" y=\"5\" width=\"50\" height=\"70\" inkscape:label=\"JournalPortrait\" />\n"
    "    <text x=\"70\" y=\"20\" inkscape:label=\"JournalDate\"><tspan>date</tspan></text>\n"
    "    <text x=\"70\" y=\"40\" inkscape:label=\"JournalText\"><tspan>text</tspan></text>\n"
    "    <text x=\"10\" y=\"280\" inkscape:label=\"LoadingHint\"><tspan>hint</tspan></text>\n"
    "    <rect x=\"10\" y=\"200\" width=\"300\" height=\"20\" inkscape:label=\"LoadingBg\" />\n"
    "    <rect x=\"12\" y=\"202\" width=\"296\" height=\"16\" inkscape:label=\"LoadingBar\">"
    "<desc>CUICounterDisplay</desc></rect>\n"
    "    <text x=\"320\" y=\"215\" inkscape:label=\"LoadingPercent\"><tspan>0%</tspan></text>\n"
    "    <rect x=\"150\" y=\"240\" width=\"100\" height=\"30\" inkscape:label=\"LaunchButton\" "
    "onclick=\"Launch\"><desc>visible=false</desc></rect>\n"
    "    <rect x=\"100\" y=\"100\" width=\"200\" height=\"80\" inkscape:label=\"HashMismatchDialog\" "
    "onclick=\"HideDialog\"><desc>visible=false</desc></rect>\n");

const int kStep = CGameStateStack::kStepMs;
// A patience guard for a loaded machine, not a timing.
const int kMaxSteps = 20000;

class LoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nobody is there to close a message box: its text goes to the log.
        setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
        ASSERT_TRUE(m_gl.Create(400, 300)) << m_gl.Error();
        m_dir.Write("loading.svg", kScreen);
        m_alias = std::make_unique<CAliasScope>("FETEST", m_dir.Path());
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.SetString(CLoadingGameState::kScreenConstant, "FETEST:loading.svg");
        constants.SetString("HintCount", "1");
        constants.SetString("Hint1", "Only hint");
        m_host.m_width = 400;
        m_host.m_height = 300;
        m_host.m_stack.PushAndSwitch(GS_SKIRMISH_MENU); // the screen that starts the level
        // A level of our own making.
        m_control.makeLevel = [](IGameStateHost* host, const CParamMap& params)
        { return std::make_unique<CStandInState>(host, params, GS_WORLD); };
    }
    void TearDown() override
    {
        m_control.release = true;
        m_host.m_stack.DeleteAllStates();
        CConstantManager::GetInstance().SetString(CLoadingGameState::kScreenConstant, "");
        m_gl.Destroy();
    }
    CLoadingGameState* Launch(const CParamMap& params)
    {
        m_loading = m_host.Push(GS_LEVEL_LOADING,
                                std::make_unique<CLoadingGameState>(
                                    &m_host, params, std::make_unique<CFakeLevelBuilder>(m_control)));
        m_host.Step(); // entered and updated once: the thread starts
        return m_loading;
    }
    void WaitForBuildToStart()
    {
        for (int i = 0; i < kMaxSteps && !m_control.started; ++i)
            SDL_Delay(1);
        ASSERT_TRUE(m_control.started);
    }
    // Steps until the loading screen is no longer on the stack.
    void StepUntilGone()
    {
        m_host.StepUntil([this]() { return !StillLoading(); });
    }
    bool StillLoading() const
    {
        for (int i = 0; i < m_host.m_stack.GetStateCount(); ++i)
            if (m_host.m_stack.GetState(i) == m_loading)
                return true;
        return false;
    }
    std::string Text(const char* name)
    {
        CUITextRect* text = m_loading->GetUI().GetChild(name)->ToCUITextRect();
        return text ? text->GetText() : "<not a text>";
    }
    bool Visible(const char* name) { return m_loading->GetUI().GetChild(name)->IsVisible(); }
    int CurrentKind() const
    {
        auto* screen = dynamic_cast<CStandInState*>(m_host.m_stack.GetCurrentState());
        return screen ? screen->GetKind() : -1;
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    std::unique_ptr<CAliasScope> m_alias;
    LevelBuildControl m_control;
    CHost m_host;
    CLoadingGameState* m_loading = nullptr;
};
} // namespace

TEST_F(LoadingTest, WithoutAJournalTheLevelTakesOverOnceItsMapIsRendered)
{
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", "DATA:levels/crossing/crossing.lua");
    Launch(params);
    WaitForBuildToStart();
    EXPECT_EQ(m_host.m_threadNames, (std::vector<std::string>{"LOADWORLD"}));
    EXPECT_TRUE(m_host.m_loading);
    EXPECT_EQ(Text("LoadingHint"), "Only hint");
    for (const char* journal : {"JournalDate", "JournalText", "JournalPortrait", "PortraitBg"})
        EXPECT_FALSE(Visible(journal)) << journal;
    EXPECT_TRUE(m_loading->IsLaunchRequested());

    // Half built shows 40: the build fills the bar to 80 at most. The pip
    // after the filled ones fills once every 1.5 s.
    CUICounterDisplay* bar = m_loading->GetUI().GetChild("LoadingBar")->ToCUICounterDisplay();
    ASSERT_NE(bar, nullptr);
    bar->SetCount(10);
    m_host.Step();
    EXPECT_EQ(Text("LoadingPercent"), "40%");
    EXPECT_EQ(bar->GetFilled(), 4);
    EXPECT_EQ(bar->GetSolid(), 4);
    EXPECT_FLOAT_EQ(bar->GetPartial(), 1.0f - (1500.0f - 2 * kStep) / 1500.0f);
    // 94 steps in all (1504 ms): the countdown ran out at the 94th and began again.
    for (int step = 2; step < 94; ++step)
        m_host.Step();
    EXPECT_EQ(m_loading->GetPulseTime(), CLoadingGameState::kPulseMs);
    EXPECT_FLOAT_EQ(bar->GetPartial(), 0.0f);
    EXPECT_FALSE(Visible("LaunchButton"));

    m_control.cachingParts = 3;
    m_control.release = true;
    StepUntilGone();
    EXPECT_EQ(m_control.seenLevelFile, "DATA:levels/crossing/crossing.lua");
    // Three parts rendered, the fourth call says none remain.
    EXPECT_EQ(m_control.cachingCalls, 4);
    EXPECT_FALSE(m_host.m_loading);
    m_host.Step();
    // The level sits where the loading screen was, above the screen that started it.
    ASSERT_EQ(m_host.m_stack.GetStateCount(), 2);
    EXPECT_EQ(m_host.m_stack.GetCurrentState(), m_control.built);
}

TEST_F(LoadingTest, WithAJournalTheLevelWaitsForLaunch)
{
    CParamMap params;
    params.SetParam("JournalPortrait", "Sergeant");
    params.SetParam("JournalDate", "Day 3");
    params.SetParam("JournalText", "The hives are quiet.");
    Launch(params);
    EXPECT_EQ(Text("JournalDate"), "Day 3");
    EXPECT_EQ(Text("JournalText"), "The hives are quiet.");
    for (const char* journal : {"JournalDate", "JournalText", "JournalPortrait", "PortraitBg"})
        EXPECT_TRUE(Visible(journal)) << journal;
    EXPECT_FALSE(m_loading->IsLaunchRequested());

    // Launch before the level is ready does nothing.
    m_loading->OnUIEvent("Launch", nullptr);
    EXPECT_FALSE(m_loading->IsLaunchRequested());

    m_control.release = true;
    m_host.StepUntil([this]() { return m_loading->IsReady(); });
    ASSERT_TRUE(m_loading->IsReady());
    EXPECT_TRUE(Visible("LaunchButton"));
    EXPECT_FALSE(Visible("LoadingBar"));
    EXPECT_FALSE(Visible("LoadingBg"));
    EXPECT_FALSE(Visible("HashMismatchDialog"));
    // The count stays beside LAUNCH and keeps its value.
    const std::string percent = Text("LoadingPercent");
    for (int i = 0; i < 5; ++i)
        m_host.Step();
    EXPECT_TRUE(Visible("LoadingPercent"));
    EXPECT_EQ(Text("LoadingPercent"), percent);
    EXPECT_EQ(percent.back(), '%');
    EXPECT_EQ(m_host.m_stack.GetCurrentState(), m_loading);

    // The button, clicked where it is drawn (y up: 300 - 240 - 30 = 30).
    m_loading->OnMouseButton(1, true, 200, 45);
    EXPECT_TRUE(m_loading->IsLaunchRequested());
    m_host.Step();
    m_host.Step();
    EXPECT_EQ(m_host.m_stack.GetCurrentState(), m_control.built);
}

// A level that failed to build, or a build that brought nothing back, returns
// the player to the screen that started it instead of leaving them waiting.
TEST_F(LoadingTest, ALevelThatFailedReturnsToTheScreenThatStartedIt)
{
    struct Case
    {
        LevelBuildControl::Outcome outcome;
        bool journal;
    };
    const Case cases[] = {{LevelBuildControl::FAILED, true},
                          {LevelBuildControl::FAILED, false},
                          {LevelBuildControl::NOTHING, false}};
    for (const Case& c : cases)
    {
        m_control.release = false;
        m_control.started = false;
        m_control.outcome = c.outcome;
        CParamMap params;
        if (c.journal)
            params.SetParam("JournalPortrait", "Sergeant");
        CLogCapture log;
        Launch(params);
        m_control.release = true;
        if (c.journal)
        {
            m_host.StepUntil([this]() { return m_loading->IsReady(); });
            // Failed or not, the player is shown the launch button.
            ASSERT_TRUE(m_loading->IsReady());
            EXPECT_TRUE(Visible("LaunchButton"));
            m_loading->OnUIEvent("Launch", nullptr);
        }
        StepUntilGone();
        m_host.Step();
        EXPECT_EQ(m_host.m_stack.GetStateCount(), 1) << c.outcome;
        EXPECT_EQ(CurrentKind(), GS_SKIRMISH_MENU) << c.outcome;
        EXPECT_EQ(log.Contains("handed nothing back"), c.outcome == LevelBuildControl::NOTHING);
        // The log says why; this screen shows nothing.
        EXPECT_EQ(0, log.Count("The level could not be loaded")) << c.outcome;
        EXPECT_EQ(1, log.Count("could not be loaded; back to the menu")) << c.outcome;
    }
}

TEST_F(LoadingTest, WithoutItsThreadTheScreenReturnsAtOnce)
{
    m_host.m_refuseThreads = true;
    CLogCapture log;
    Launch(CParamMap());
    EXPECT_FALSE(m_host.m_loading) << "nothing is left to keep the loop alive";
    m_host.Step();
    EXPECT_EQ(CurrentKind(), GS_SKIRMISH_MENU);
    EXPECT_TRUE(log.Contains("cannot be built without its thread"));
}

// The percentage is the integer part of progress x 100 x 0.8 in that order:
// at 0.525 the product taken with 0.8 first is 0.42 x 100 = 42 exactly in
// single precision, while 52.5 x 0.8 falls just short of 42.
TEST_F(LoadingTest, ThePercentageIsTheBuildsShareOfAHundredTruncated)
{
    struct Case
    {
        float progress;
        const char* shown;
    };
    const Case cases[] = {{0.0f, "0%"}, {0.5f, "40%"}, {0.525f, "41%"}, {0.99f, "79%"}, {1.0f, "80%"}};
    for (const Case& c : cases)
    {
        m_control.started = false;
        m_control.startProgress = c.progress;
        Launch(CParamMap());
        WaitForBuildToStart();
        m_host.Step();
        EXPECT_EQ(Text("LoadingPercent"), c.shown) << c.progress;
        m_control.release = true;
        StepUntilGone();
        m_control.release = false;
        m_host.m_stack.PopCurrent();
        m_host.Step();
    }
}

TEST_F(LoadingTest, TheHintIsOneOfTheNumberedConstants)
{
    CConstantManager& constants = CConstantManager::GetInstance();
    struct Case
    {
        const char* count; // null: no such constant
        const char* hint1;
        std::vector<std::string> allowed;
    };
    const Case cases[] = {
        {"0", "First", {"First"}},
        {nullptr, "First", {"First"}},
        {"0", nullptr, {""}},
        {"3", "First", {"First", "Second", "Third"}},
    };
    for (const Case& c : cases)
    {
        // An empty value reads as a missing one.
        constants.SetString("HintCount", c.count ? c.count : "");
        constants.SetString("Hint1", c.hint1 ? c.hint1 : "");
        constants.SetString("Hint2", "Second");
        constants.SetString("Hint3", "Third");
        for (int draw = 0; draw < 20; ++draw)
        {
            m_control.release = true;
            CLoadingGameState screen(&m_host, CParamMap(), std::make_unique<CFakeLevelBuilder>(m_control));
            const std::string hint = screen.GetUI().GetChild("LoadingHint")->ToCUITextRect()->GetText();
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), hint), c.allowed.end())
                << (c.count ? c.count : "none") << ": " << hint;
        }
    }
}

// The game world itself, built headless on the loader thread from the
// launch parameters and put in the loading screen's place.
TEST_F(LoadingTest, TheGameWorldIsBuiltOnTheThreadAndTakesOver)
{
    // The shipped test yard, read from the game's own data.
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    CAliasScope root("ROOT", KRELVANE_GAME_DIR);
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
    params.SetParam("LevelSeed", "12345");
    m_loading = m_host.Push(GS_LEVEL_LOADING, std::make_unique<CLoadingGameState>(
                                                  &m_host, params, std::make_unique<CGameWorldBuilder>()));
    StepUntilGone();
    m_host.Step();
    CGameWorld* world = GameWorldOf(m_host.m_stack.GetCurrentState());
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(StateOf(*world).HasFailed());
    EXPECT_EQ(StateOf(*world).GetParams().GetParam("GameType"), "CampaignMissionFixed");
    EXPECT_EQ(GetMissionHost(*world).GetGamePhase(), GS_RUNNING);
    EXPECT_EQ(StateOf(*world).GetApplication(), &m_host);
    EXPECT_EQ(m_host.m_threadNames, (std::vector<std::string>{"LOADWORLD"}));
    EXPECT_FALSE(m_host.m_loading);
}

// The game world's map is cached in parts, one per call on the GL thread, so
// that the loading screen keeps drawing between them; a level of another kind
// has nothing to cache.
TEST_F(LoadingTest, TheGameWorldBuilderCachesTheMapOnePartPerCall)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    CAliasScope root("ROOT", KRELVANE_GAME_DIR);
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
    CGameWorldBuilder builder;
    std::atomic<float> progress{0.0f};
    std::unique_ptr<CGameState> level = builder.Build(&m_host, params, progress);
    CGameWorld* world = GameWorldOf(level.get());
    ASSERT_NE(world, nullptr);
    ASSERT_FALSE(StateOf(*world).HasFailed());

    int calls = 1;
    while (builder.ContinueMapCaching(*level) && calls < kMaxSteps)
        ++calls;
    // The first call sets the cache up; each further one renders one tile.
    EXPECT_GT(calls, 2);
    EXPECT_TRUE(DrawingOf(*world).GetTextureCache().HasTiles());
    EXPECT_TRUE(DrawingOf(*world).GetTextureCache().IsComplete());
    EXPECT_FALSE(builder.ContinueMapCaching(*level)) << "a finished cache stays finished";

    CStandInState other(&m_host, params, GS_WORLD);
    EXPECT_FALSE(builder.ContinueMapCaching(other));
}

// A data file that differs from the shipped one warns leaderboard levels only,
// once the level is ready; the player closes the warning.
TEST_F(LoadingTest, ChangedGameFilesWarnLeaderboardLevelsOnly)
{
    // A shipped file read from somewhere else: its hash cannot match, and the
    // reader remembers that for the rest of the run.
    CTempDir changed;
    changed.Write("resources.xml", "<resources/>");
    {
        CAliasScope data("DATA", changed.Path());
        FileHashChecker::GetInstance().ClearCache();
        FileHashChecker::GetInstance().OpenFile("DATA:resources.xml");
        FileHashChecker::GetInstance().ClearCache();
    }
    ASSERT_TRUE(FileHashChecker::GetInstance().IsModified());

    for (bool leaderboard : {false, true})
    {
        m_control.release = false;
        m_control.started = false;
        CParamMap params;
        params.SetParam("JournalPortrait", "Sergeant"); // waits for Launch, so the screen can be seen ready
        if (leaderboard)
            params.SetParam("Leaderboard", "Bronze");
        Launch(params);
        EXPECT_FALSE(Visible("HashMismatchDialog"));
        m_control.release = true;
        m_host.StepUntil([this]() { return m_loading->IsReady(); });
        ASSERT_TRUE(m_loading->IsReady());
        EXPECT_EQ(Visible("HashMismatchDialog"), leaderboard);
        // Its button, clicked where it is drawn (y up: 300 - 100 - 80 = 120).
        m_loading->OnMouseButton(1, true, 200, 160);
        EXPECT_FALSE(Visible("HashMismatchDialog"));
        m_loading->OnUIEvent("Launch", nullptr);
        StepUntilGone();
        m_host.Step();
        EXPECT_EQ(m_host.m_stack.GetCurrentState(), m_control.built);
        m_host.m_stack.PopCurrent();
        m_host.Step();
    }
}
