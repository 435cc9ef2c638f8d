// A level script's error must never leave the player in a broken level: a
// script that fails to load (or whose map maker is missing or raises) never
// starts, while an error in a callback or a delayed call during play is one
// log line and the level plays on with the script's other callbacks.
#include "engine/GameState.h"
#include "engine/GameStateStack.h"
#include "engine/ParamMap.h"
#include "script/LevelScriptManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/level/GameWorld.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
constexpr int kStepMs = 16;
// The broken calls come after about a second of play; the level is watched
// for more than a second after them.
constexpr int kPlayMs = 2500;

// A small generated cave that works, with a failure of the script's own
// (what the case puts there) in a delayed call after a second of play, and
// in the first of two update callbacks at the 60th step: the second one
// logs whether it still ran in that pass, and again much later.
std::string LevelWith(const std::string& late, const std::string& after = std::string())
{
    return "Include('DATA:levels/include/level_utils.lua')\n"
           "MakeSkirmish({ name = 'broken', area = 20000, nests = 1, marines = 2, startBP = 10,\n"
           "               hiveLevel = 2, spawnRate = 10 })\n" +
           after + "After(1000, function() " + late +
           " end)\n"
           "local steps = 0\n"
           "ScriptMgr:SetUpdateCallback(function() steps = steps + 1; if steps == 60 then " +
           late +
           " end end)\n"
           "ScriptMgr:SetUpdateCallback(function()\n"
           "    if steps == 60 then Log('same pass') end\n"
           "    if steps == 120 then Log('still playing') end\n"
           "end)\n";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LevelScriptFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nobody is there to close a message box: its text goes to the log.
        setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
    }
    void TearDown() override { unsetenv("KRELVANE_NO_MESSAGE_BOXES"); }

    CParamMap Launch(const std::string& file)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "FAILTEST:" + file);
        params.SetParam("MissionName", file);
        params.SetParam("LevelSeed", "20261215");
        return params;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_levels;
    CAliasScope m_levelAlias{"FAILTEST", m_levels.Path()};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    CLogCapture m_log;
    std::unique_ptr<CStackHost> m_host = std::make_unique<CStackHost>();
};
} // namespace

TEST_F(LevelScriptFailureTest, AnErrorWhileTheLevelRunsIsLoggedAndTheLevelGoesOn)
{
    struct Case
    {
        const char* name;
        const char* late;
        const char* error; // what the error's log line holds
    };
    const Case cases[] = {
        {"raises.lua", "error('the bridge is out')", "the bridge is out"},
        {"nil_index.lua", "local gone = nil; return gone.x", "attempt to index"},
        {"bad_api.lua", "GameWorld:NoSuchCall()", "NoSuchCall"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int callbackErrors = m_log.Count("Lua error in an update callback");
        const int delayedErrors = m_log.Count("Lua error in a delayed call");
        const int samePass = m_log.Count("same pass");
        const int playing = m_log.Count("still playing");
        m_host = std::make_unique<CStackHost>();
        m_levels.Write(c.name, LevelWith(c.late));
        CGameState* state =
            m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), Launch(c.name))));
        ASSERT_NE(nullptr, GameWorldOf(state));
        ASSERT_FALSE(state->HasFailed()) << m_log.Text();
        CGameStateStack& stack = m_host->GetStateStack();
        // The level on show, as the loader leaves it.
        stack.RequestSwitch(1, ENTER_NEW);
        for (int t = 0; t < kPlayMs; t += kStepMs)
            stack.Update(kStepMs);

        // Still the level, still playing, with both errors logged once each.
        EXPECT_EQ(state, stack.GetCurrentState());
        EXPECT_FALSE(state->HasFailed());
        EXPECT_EQ(callbackErrors + 1, m_log.Count("Lua error in an update callback")) << m_log.Text();
        EXPECT_EQ(delayedErrors + 1, m_log.Count("Lua error in a delayed call")) << m_log.Text();
        EXPECT_GE(m_log.Count(c.error), 2) << m_log.Text();
        EXPECT_EQ(samePass + 1, m_log.Count("same pass")) << "the next callback ran in the failing pass";
        EXPECT_EQ(playing + 1, m_log.Count("still playing"));
        EXPECT_EQ(0, m_log.Count("cannot go on"));
        // The level runner's check: the script has failed since it loaded.
        EXPECT_TRUE(GameWorldOf(state)->GetLevelScriptManager().HasFailedSinceLoad());
    }
}

TEST_F(LevelScriptFailureTest, AScriptThatWorksIsLeftToPlay)
{
    m_levels.Write("fine.lua", LevelWith("Log('still here')"));
    CGameState* state =
        m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), Launch("fine.lua"))));
    ASSERT_NE(nullptr, GameWorldOf(state));
    CGameStateStack& stack = m_host->GetStateStack();
    stack.RequestSwitch(1, ENTER_NEW);
    for (int t = 0; t < kPlayMs; t += kStepMs)
        stack.Update(kStepMs);
    EXPECT_TRUE(m_log.Contains("still here"));
    EXPECT_EQ(state, stack.GetCurrentState());
    EXPECT_FALSE(state->HasFailed());
}

TEST_F(LevelScriptFailureTest, AScriptThatFailsToLoadOrBuildNeverStarts)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"syntax.lua", "Level = {\n"},
        {"raises_at_load.lua", "error('no cave today')\n"},
        {"map_raises.lua", "Level = { MapGenScript = function() error('no floor') end }\n"},
        {"no_map.lua", "Level = {}\n"},
        {"map_not_function.lua", "Level = { MapGenScript = 5 }\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_levels.Write(c.name, c.text);
        HeadlessWorld world = MakeLaunchedWorld(m_host.get(), Launch(c.name));
        ASSERT_NE(nullptr, world);
        EXPECT_TRUE(StateOf(*world).HasFailed());
    }
    EXPECT_TRUE(m_log.Contains("is missing, is no function or raised an error")) << m_log.Text();
}

TEST_F(LevelScriptFailureTest, WhatTheMapMakerReturnsDoesNotMatter)
{
    // The generated cave's map maker, returning false afterwards.
    const std::string falseAfter = "local make = Level.MapGenScript\n"
                                   "Level.MapGenScript = function() make(); return false end\n";
    m_levels.Write("returns_false.lua", LevelWith("Log('fine')", falseAfter));
    HeadlessWorld world = MakeLaunchedWorld(m_host.get(), Launch("returns_false.lua"));
    ASSERT_NE(nullptr, world);
    EXPECT_FALSE(StateOf(*world).HasFailed()) << m_log.Text();
}

// A drawing the map refuses, loaded by a script while the level plays, ends
// the level as lost, as the line in the log says: the failed level's scripts
// stop, and nothing else would end it (a kept input: the level played on
// with no way to win or lose).
TEST_F(LevelScriptFailureTest, ADrawingRefusedWhileTheLevelPlaysEndsIt)
{
    m_levels.Write("flat.svg",
                   ReadFile(std::string(KRELVANE_TEST_DATA) + "/map/refused_floors/zero-area.svg"));
    m_levels.Write("late_floor.lua", LevelWith("MapGeometry:LoadSVG('flat.svg')"));
    CGameState* state =
        m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), Launch("late_floor.lua"))));
    ASSERT_NE(nullptr, GameWorldOf(state));
    ASSERT_FALSE(state->HasFailed()) << m_log.Text();
    CGameStateStack& stack = m_host->GetStateStack();
    stack.RequestSwitch(1, ENTER_NEW);
    // Watched while the level is on show: once over, it gives way to the
    // scoreboard.
    bool over = false;
    for (int t = 0; t < kPlayMs && !over && stack.GetCurrentState() == state; t += kStepMs)
    {
        stack.Update(kStepMs);
        if (stack.GetCurrentState() == state && GameWorldOf(state)->GetIsGameOver())
        {
            over = true;
            EXPECT_TRUE(state->HasFailed());
            EXPECT_EQ(GameWorldOf(state)->GetGamePhase(), GS_LOST);
        }
    }
    EXPECT_TRUE(over);
    EXPECT_TRUE(m_log.Contains("gives no map to play on; the level ends")) << m_log.Text();
}

// A survival level is won by the timer its script sets for the time to hold
// out. When the step in which it falls due has no budget left for the
// scripts, spent by the level's own callback or by another script's handler
// it set off, the timer fires in a later step instead of being lost with the
// step: the level is still won (a kept input: it could never be won).
TEST_F(LevelScriptFailureTest, ATimerFallingDueInASpentStepStillFires)
{
    // Spends every step from a little before the timer to a little after.
    const std::string survival = "Include('DATA:levels/include/level_utils.lua')\n"
                                 "MakeSkirmish({ name = 'timer', area = 20000, nests = 1, marines = 2, "
                                 "startBP = 10, hiveLevel = 2, spawnRate = 10, survive = 1500 })\n"
                                 "local elapsed = 0\n"
                                 "local function Busy() return elapsed >= 1450 and elapsed <= 1600 end\n";
    const struct
    {
        const char* name;
        const char* spender;
    } cases[] = {
        {"the level's own callback", "ScriptMgr:SetUpdateCallback(function(ms) elapsed = elapsed + ms\n"
                                     "    if Busy() then while true do end end end)\n"},
        {"another script's handler",
         "GameWorld:LoadAdditionalLUAFile('FAILTEST:timer/spender.lua')\n"
         "ScriptMgr:SetUpdateCallback(function(ms) elapsed = elapsed + ms\n"
         "    if Busy() then GameWorld:RelayEvent('NT_MAP_SCROLL', '', vect2f(0, 0), '') end end)\n"},
    };
    boost::filesystem::create_directories(m_levels.File("timer"));
    m_levels.Write("timer/spender.lua", "Spender = {}\n"
                                        "function Spender:OnEvent() while true do end end\n"
                                        "ScriptMgr:SubscribeToEvent('NT_MAP_SCROLL', Spender)\n");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host = std::make_unique<CStackHost>();
        m_levels.Write("timer/level.lua", survival + c.spender);
        CGameState* state =
            m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), Launch("timer/level.lua"))));
        ASSERT_NE(nullptr, GameWorldOf(state));
        ASSERT_FALSE(state->HasFailed()) << m_log.Text();
        CGameStateStack& stack = m_host->GetStateStack();
        stack.RequestSwitch(1, ENTER_NEW);
        GameState phase = GS_RUNNING;
        for (int t = 0; t < kPlayMs && phase == GS_RUNNING && stack.GetCurrentState() == state; t += kStepMs)
        {
            stack.Update(kStepMs);
            if (stack.GetCurrentState() == state)
                phase = GameWorldOf(state)->GetGamePhase();
        }
        EXPECT_TRUE(m_log.Contains("exceeded its budget")) << "the steps were spent";
        EXPECT_EQ(phase, GS_WON) << m_log.Text().substr(0, 2000);
    }
}
