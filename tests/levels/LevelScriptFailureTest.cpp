// A level whose script fails must never leave the player in a frozen or
// ruleless level: one that fails to load never starts, one that fails while
// it runs ends, says so, and hands the screen back to the state below it.
#include "engine/GameState.h"
#include "engine/GameStateStack.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr int kStepMs = 16;
// The broken call comes after a second of play; the level must be gone well
// within the next.
constexpr int kPlayMs = 2500;

// A small generated cave that works, then a failure of the script's own
// after a second of play (what the case puts there).
std::string LevelWith(const std::string& late)
{
    return "Include('DATA:levels/include/level_utils.lua')\n"
           "MakeSkirmish({ name = 'broken', area = 20000, nests = 1, marines = 2, startBP = 10,\n"
           "               hiveLevel = 2, spawnRate = 10 })\n"
           "After(1000, function() " +
           late + " end)\n";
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

TEST_F(LevelScriptFailureTest, AScriptThatFailsWhileTheLevelRunsEndsItToTheStateBelow)
{
    struct Case
    {
        const char* name;
        const char* late;
    };
    const Case cases[] = {
        {"raises.lua", "error('the bridge is out')"},
        {"nil_index.lua", "local gone = nil; return gone.x"},
        {"bad_api.lua", "GameWorld:NoSuchCall()"},
    };
    int left = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host = std::make_unique<CStackHost>();
        m_levels.Write(c.name, LevelWith(c.late));
        CGameState* state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), Launch(c.name))));
        ASSERT_NE(nullptr, GameWorldOf(state));
        ASSERT_FALSE(state->HasFailed()) << m_log.Text();
        CGameStateStack& stack = m_host->GetStateStack();
        // The level on show, as the loader leaves it.
        stack.RequestSwitch(1, ENTER_NEW);
        for (int t = 0; t < kPlayMs && stack.GetCurrentState() != stack.GetState(0); t += kStepMs)
            stack.Update(kStepMs);

        // Back on the state that was below the level, with the level gone.
        EXPECT_EQ(1, stack.GetStateCount());
        EXPECT_EQ(stack.GetState(0), stack.GetCurrentState());
        EXPECT_TRUE(m_log.Contains("\"FAILTEST:" + std::string(c.name) + "\" failed while the level ran"))
            << m_log.Text();
        // The player's message, once, here in the log for want of a screen.
        EXPECT_EQ(++left, m_log.Count("the level cannot go on")) << m_log.Text();
    }
}

TEST_F(LevelScriptFailureTest, AScriptThatWorksIsLeftToPlay)
{
    m_levels.Write("fine.lua", LevelWith("Log('still here')"));
    CGameState* state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), Launch("fine.lua"))));
    ASSERT_NE(nullptr, GameWorldOf(state));
    CGameStateStack& stack = m_host->GetStateStack();
    stack.RequestSwitch(1, ENTER_NEW);
    for (int t = 0; t < kPlayMs; t += kStepMs)
        stack.Update(kStepMs);
    EXPECT_TRUE(m_log.Contains("still here"));
    EXPECT_EQ(state, stack.GetCurrentState());
    EXPECT_FALSE(state->HasFailed());
}

TEST_F(LevelScriptFailureTest, AScriptThatFailsToLoadNeverStarts)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"syntax.lua", "Level = {\n"},
        {"raises_at_load.lua", "error('no cave today')\n"},
        {"no_map.lua", "Level = { MapGenScript = function() error('no floor') end }\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_levels.Write(c.name, c.text);
        HeadlessWorld world = MakeLaunchedWorld(m_host.get(), Launch(c.name));
        ASSERT_NE(nullptr, world);
        EXPECT_TRUE(StateOf(*world).HasFailed());
    }
    EXPECT_TRUE(m_log.Contains("did not return true")) << m_log.Text();
}
