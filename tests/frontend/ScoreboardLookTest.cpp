// What the player sees when a skirmish ends: the shipped random map played to
// its end, won or lost, hands over to the scoreboard with the game's own
// screen file, fonts and statistics.
#include "frontend/ScoreboardGameState.h"

#include "engine/ParamMap.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityWorld.h"
#include "world/level/GameWorldMaker.h"

#include "support/AliasScope.h"
#include "support/GameClasses.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include "FrontEndTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class ScoreboardLookTest : public CGameLookTest
{
protected:
    ScoreboardLookTest() : CGameLookTest(kWidth, kHeight) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        UseGameClasses();
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
        // The skirmish menu started the level.
        m_host.m_stack.PushAndSwitch(GS_SKIRMISH_MENU);
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CGameLookTest::TearDown();
    }

    // Plays the shipped random map a few seconds, ends it and steps until the
    // scoreboard has taken its place and faded in; null when it never did.
    CScoreboardGameState* PlayToTheScoreboard(bool won)
    {
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
        params.SetParam("LevelSeed", "31");
        std::unique_ptr<CGameState> level = MakeGameWorld(&m_host, params, nullptr);
        if (!level || level->HasFailed())
            return nullptr;
        CGameWorld* world = GameWorldOf(level.get());
        m_host.Push(GS_WORLD, std::move(level));
        for (int i = 0; i < 100; ++i)
            m_host.Step();
        IEntityWorld& entities = EntitiesOf(*world);
        entities.GetServices().Find<IStatManager>()->ChangeStat(ST_KILLED_MOBILES, 1234.0f);
        IMissionEnd* end = entities.GetServices().Find<IMissionEnd>();
        if (!end)
            return nullptr;
        end->GameOver(won);
        CScoreboardGameState* board = nullptr;
        m_host.StepUntil(
            [&]()
            {
                board = dynamic_cast<CScoreboardGameState*>(m_host.m_stack.GetCurrentState());
                return board != nullptr;
            });
        if (!board)
            return nullptr;
        for (int i = 0; i < CScoreboardGameState::kFadeMs / CGameStateStack::kStepMs + 1; ++i)
            m_host.Step();
        return board;
    }
    void Draw(CScoreboardGameState& board)
    {
        m_gl.ResetState(1.0f, 1.0f, 1.0f, 1.0f);
        board.Draw(CGameStateStack::kStepMs);
    }
    std::string Line(CScoreboardGameState& board, const char* stat)
    {
        CUITextRect* text = board.GetUI().GetChild(std::string("Stat:") + stat)->ToCUITextRect();
        return text ? text->GetText() : "<missing>";
    }
    // The sign's plate (x 332..692, y 112..176 of the drawing, y down).
    int SignPixels(int r, int g, int b) { return CountColour(332, 592, 692, 656, r, g, b, 24); }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    frontendtest::CHost m_host;
};
} // namespace

// Set KRELVANE_SCOREBOARD_WON_SCREENSHOT and KRELVANE_SCOREBOARD_LOST_SCREENSHOT
// to files to look at the two boards.
TEST_F(ScoreboardLookTest, AWonAndALostSkirmishEachShowTheirSignAndTheLevelsStatistics)
{
    struct Case
    {
        bool won;
        const char* screenshot;
        int plate[3]; // the sign's plate colour
        int other[3]; // the other sign's
    };
    const Case cases[] = {
        {true, "KRELVANE_SCOREBOARD_WON_SCREENSHOT", {0x12, 0x30, 0x1c}, {0x34, 0x14, 0x0f}},
        {false, "KRELVANE_SCOREBOARD_LOST_SCREENSHOT", {0x34, 0x14, 0x0f}, {0x12, 0x30, 0x1c}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.won ? "won" : "lost");
        CScoreboardGameState* board = PlayToTheScoreboard(c.won);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(m_host.m_stack.GetStateCount(), 2) << "the level's place, above the skirmish menu";
        // 1,234 and whatever the level's own fighting added (its start
        // bunker shoots), in thousands.
        const std::string kills = Line(*board, "ST_KILLED_MOBILES");
        ASSERT_EQ(kills.size(), 5u) << kills;
        EXPECT_EQ(kills.substr(0, 2), "1,") << kills;
        EXPECT_GE(std::stoi(kills.substr(2)), 234) << kills;
        // The level ran 100 steps before its end: 1.6 s of combat.
        EXPECT_EQ(Line(*board, "ST_COMBAT_TIME"), "00:01");

        Draw(*board);
        m_gl.SaveScreenshotIfAsked(c.screenshot);
        EXPECT_GT(SignPixels(c.plate[0], c.plate[1], c.plate[2]), 10000) << "its own sign";
        EXPECT_EQ(SignPixels(c.other[0], c.other[1], c.other[2]), 0) << "never the other";
        // The statistics panel (x 232..792, y 200..630 down) with its lines
        // in white on the panel's blue-black.
        EXPECT_GT(CountColour(240, 150, 790, 560, 0x14, 0x1a, 0x22, 12), 150000);
        EXPECT_GT(CountColour(600, 150, 780, 560, 0xe8, 0xf4, 0xf8, 40), 200) << "the figures";
        EXPECT_EQ(CountColour(0, 0, kWidth, kHeight, 0xff, 0xff, 0xff, 2), 0) << "the clear colour shows";

        // "Exit" leads back to the skirmish menu.
        board->OnUIEvent("Exit", nullptr);
        m_host.Step();
        const auto* menu = dynamic_cast<CStandInState*>(m_host.m_stack.GetCurrentState());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetKind(), GS_SKIRMISH_MENU);
        m_host.m_stack.PopAboveCurrent();
        m_host.Step();
    }
}
