// The daily challenge (a new one each week) as the player sees it, on its shipped screen file in
// the game's fonts: a ranked medal's trophy lit in gold beside the grey ones,
// and a board's page with the player's own row marked. Set
// KRELVANE_DAILY_CHALLENGE_SCREENSHOT (and ..._BOARD_SCREENSHOT) to a file to
// look at them.
#include "frontend/DailyChallengeGameState.h"
#include "platform/SteamClient.h"

#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/TempDir.h"

#include "FrontEndTestSupport.h"

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kSaturdayOfWeek7 = 1392465600u;

class DailyChallengeLookTest : public CGameLookTest
{
protected:
    DailyChallengeLookTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
        setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
        unsetenv("KRELVANE_STEAM_FAIL");
        ASSERT_TRUE(m_client.Init());
        m_client.SetServerTimeForTests(kSaturdayOfWeek7);
        boost::filesystem::create_directories(m_client.GetFolder());
        const std::string board = "<leaderboards><board name=\"Week 7, 2014 Gold\" sort=\"2\">"
                                  "<entry user=\"11\" name=\"Ada\" score=\"4000\"/>"
                                  "<entry user=\"" +
                                  std::to_string(CSteamClient::kLocalPlayerId) +
                                  "\" name=\"Me\" score=\"1200\"/>"
                                  "<entry user=\"12\" name=\"Bo\" score=\"900\"/></board></leaderboards>";
        FILE* file = fopen((m_client.GetFolder() + "/leaderboards.xml").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs(board.c_str(), file);
        fclose(file);
        m_client.GetLeaderboards().SetFolder(m_client.GetFolder());
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CGameLookTest::TearDown();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_client.RunCallbacks();
            m_host.Step();
        }
    }
    void Draw(CGameState& screen)
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        screen.Draw(CGameStateStack::kStepMs);
    }
    // The trophy of the medal box at the given left edge (page y 240 to 346).
    int Trophy(int left, int r, int g, int b)
    {
        return CountColour(left + 50, 422, left + 160, 528, r, g, b, 12);
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_dir;
    CAliasScope m_user{"USER", m_dir.Path()};
    frontendtest::CHost m_host;
    CSteamClient m_client;
};
} // namespace

TEST_F(DailyChallengeLookTest, ARankedMedalShowsItsTrophyLitAndTheOthersGrey)
{
    auto* screen = m_host.Push(GS_DAILY_CHALLENGE,
                               std::make_unique<CDailyChallengeGameState>(&m_host, CParamMap(), m_client));
    Frames(60);
    Draw(*screen);
    m_gl.SaveScreenshotIfAsked("KRELVANE_DAILY_CHALLENGE_SCREENSHOT");
    const int bronze = 62, silver = 292, gold = 522;
    EXPECT_GT(Trophy(gold, 0xf2, 0xb6, 0x32), 2000) << "ranked on the Gold board";
    EXPECT_EQ(Trophy(silver, 0xf2, 0xb6, 0x32), 0);
    EXPECT_GT(Trophy(silver, 0x34, 0x42, 0x4d), 2000);
    EXPECT_GT(Trophy(bronze, 0x34, 0x42, 0x4d), 2000);
    // The ranked box's score in the light earned colour (page y about 375 to 395).
    EXPECT_GT(CountColour(gold + 10, 372, gold + 200, 396, 0xf4, 0xf8, 0xe8, 30), 50);
}

TEST_F(DailyChallengeLookTest, ABoardPageMarksThePlayersOwnRow)
{
    auto* screen = m_host.Push(GS_DAILY_CHALLENGE,
                               std::make_unique<CDailyChallengeGameState>(&m_host, CParamMap(), m_client));
    Frames(20);
    screen->OnUIEvent("Leaderboards:Gold", nullptr);
    Frames(60);
    Draw(*screen);
    m_gl.SaveScreenshotIfAsked("KRELVANE_DAILY_CHALLENGE_BOARD_SCREENSHOT");
    // Three rows of 45 pixels' background from the list's top (page y 154):
    // the player's is the second, the others are plain.
    EXPECT_GT(CountColour(142, 768 - 154 - 51 - 48, 702, 768 - 154 - 51 - 3, 0x3a, 0x32, 0x16, 4), 15000);
    EXPECT_GT(CountColour(142, 768 - 154 - 48, 702, 768 - 154 - 3, 0x18, 0x22, 0x2c, 4), 15000);
    EXPECT_EQ(CountColour(142, 130, 702, 768 - 154 - 153, 0x3a, 0x32, 0x16, 4), 0) << "no fourth row";
}
