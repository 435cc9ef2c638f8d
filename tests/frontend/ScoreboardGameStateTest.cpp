// The scoreboard's lines, signs, fade and way back, on a small screen that
// holds a few of the game's lines; and the hand-over from a finished level.
#include "FrontEndTestSupport.h"

#include "engine/ConstantManager.h"
#include "frontend/ScoreboardGameState.h"
#include "frontend/ScoreboardRules.h"
#include "render/GL.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/core/WorldServices.h"

#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/fakes/FakeStatManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

using namespace frontendtest;

namespace
{
const int kStep = CGameStateStack::kStepMs;

// Builds one statistic line for the screen below. The label carries the "Stat:" prefix that Text()
// looks up, and the "-" is placeholder text: a line still reading "-" was left untouched by the
// board, which the last test here relies on. y is in drawing units, counted downwards.
std::string Line(const std::string& name, int y)
{
    return "    <text inkscape:label=\"Stat:" + name + "\" x=\"20\" y=\"" + std::to_string(y) +
           "\" style=\"font-size:12px;fill:#ffffff\"><tspan>-</tspan></text>\n";
}

// A white page with the signs, a few statistic lines, the reward lines and an
// exit text at x 300..380, y 20..40 (y up); the rest of the game's lines are
// missing, as a screen may leave them out.
const std::string kScreen = SmallScreen(
    "    <rect inkscape:label=\"Page\" x=\"0\" y=\"0\" width=\"400\" height=\"300\" "
    "style=\"fill:#ffffff\"/>\n"
    "    <rect inkscape:label=\"VictorySign\" x=\"10\" y=\"10\" width=\"20\" height=\"20\" "
    "style=\"fill:#00ff00\"/>\n"
    "    <rect inkscape:label=\"DefeatSign\" x=\"40\" y=\"10\" width=\"20\" height=\"20\" "
    "style=\"fill:#ff0000\"/>\n" +
    Line("ST_KILLED_HIVES", 40) + Line("ST_KILLED_MOBILES", 60) + Line("ST_COMMANDS_ISSUED", 80) +
    Line("ST_COMBAT_TIME", 100) + Line("ObjectiveReward", 120) + Line("CombatReward", 140) +
    Line("ContractReward", 160) + Line("TotalReward", 180) +
    "    <rect inkscape:label=\"ExitText\" x=\"300\" y=\"260\" width=\"80\" height=\"20\" onclick=\"Exit\" "
    "onmouseover=\"TextHoverOver\" onmouseout=\"TextHoverOut\" style=\"fill:#0000ff\"/>\n"
    "  </g>\n"
    "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n"
    "    <rect inkscape:label=\"TextNormal\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
    "style=\"fill:#0000ff\"/>\n"
    "    <rect inkscape:label=\"TextHighlite\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
    "style=\"fill:#ffff00\"/>\n");

// The skirmish menu sits at the bottom of the stack and each test puts a board, or a level that
// turns into one, above it. Hence a state count of 2 means menu plus board.
class ScoreboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp at once and gtest then skips the test body, so no
        // test draws without a context.
        ASSERT_TRUE(m_gl.Create(400, 300)) << m_gl.Error();
        m_dir.Write("scoreboard.svg", kScreen);
        m_alias = std::make_unique<CAliasScope>("FETEST", m_dir.Path());
        // Names the screen through the alias made just above, so both must be in place before a
        // test makes a board.
        CConstantManager::GetInstance().SetString(CScoreboardGameState::kScreenConstant,
                                                  "FETEST:scoreboard.svg");
        // Host, GL context and page are all 400 by 300, so one drawing unit is one pixel. A
        // pointer position is the drawing's own with y turned over: the exit text at y 260..280
        // down is hit at 20..40 up.
        m_host.m_width = 400;
        m_host.m_height = 300;
        // The skirmish menu that started the level lies below.
        m_host.m_stack.PushAndSwitch(GS_SKIRMISH_MENU);
    }
    void TearDown() override
    {
        // The states go while the context still exists, so their destructors run with it in place;
        // destroying the context first would take it away under them.
        m_host.m_stack.DeleteAllStates();
        // The constant manager is shared by the whole process and outlives this fixture, so a path
        // into this test's temporary folder must not stay behind in it.
        CConstantManager::GetInstance().SetString(CScoreboardGameState::kScreenConstant, "");
        m_gl.Destroy();
    }
    // Gives back a board that is already current, since a pushed state takes over at the next
    // step. That step also moves the fade on by 16 ms. The stack owns the board, so the pointer is
    // good until the stack drops it.
    CScoreboardGameState* PushBoard()
    {
        auto* board =
            m_host.Push(GS_SCOREBOARD, std::make_unique<CScoreboardGameState>(&m_host, CParamMap()));
        m_host.Step();
        return board;
    }
    // A name the screen lacks still has to give an element from GetChild, one that converts to no
    // text rect; the fallback string then tells a missing line from an empty one.
    std::string Text(CScoreboardGameState& board, const std::string& name)
    {
        CUITextRect* text = board.GetUI().GetChild("Stat:" + name)->ToCUITextRect();
        return text ? text->GetText() : "<no such line>";
    }
    CGameState* Current() const { return m_host.m_stack.GetCurrentState(); }
    int CurrentKind() const
    {
        const auto* next = dynamic_cast<CStandInState*>(Current());
        return next ? next->GetKind() : -1;
    }

    // Members are destroyed from the last up: the host with any states left goes first, then the
    // sound record, the alias and at last the folder the alias points into. Keep that order when
    // adding one.
    CGLTestContext m_gl;
    CTempDir m_dir;
    std::unique_ptr<CAliasScope> m_alias;
    CFakeFrontEndSoundSink m_sounds;
    CHost m_host;
};
} // namespace

TEST_F(ScoreboardTest, CountsAndCombatTimeFormatAtTheirLimits)
{
    struct Case
    {
        int stat;
        // Floats hold whole numbers exactly up to 16,777,216. The longer times that must come out
        // to the second are exact as well: 36,061,000 is a multiple of 4, the spacing of floats at
        // that size.
        float value;
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {ST_KILLED_HIVES, 0.0f, "ST_KILLED_HIVES", "0"},
        {ST_KILLED_HIVES, 999.9f, "ST_KILLED_HIVES", "999"}, // truncated, not rounded
        {ST_KILLED_HIVES, 1000.0f, "ST_KILLED_HIVES", "1,000"},
        {ST_KILLED_MOBILES, 1234567.0f, "ST_KILLED_MOBILES", "1,234,567"},
        // Past what an int holds: the largest count, never a wrapped or
        // negative one.
        {ST_COMMANDS_ISSUED, 5e9f, "ST_COMMANDS_ISSUED", "2,147,483,647"},
        {ST_COMMANDS_ISSUED, NAN, "ST_COMMANDS_ISSUED", "0"},
        {ST_COMBAT_TIME, 0.0f, "ST_COMBAT_TIME", "00:00"},
        {ST_COMBAT_TIME, 59999.0f, "ST_COMBAT_TIME", "00:59"},
        {ST_COMBAT_TIME, 61000.0f, "ST_COMBAT_TIME", "01:01"},
        {ST_COMBAT_TIME, 3599999.0f, "ST_COMBAT_TIME", "59:59"},
        {ST_COMBAT_TIME, 3600000.0f, "ST_COMBAT_TIME", "01:00:00"},
        {ST_COMBAT_TIME, 36061000.0f, "ST_COMBAT_TIME", "10:01:01"},
        {ST_COMBAT_TIME, 360000000.0f, "ST_COMBAT_TIME", "100:00:00"},
        // INT_MAX ms: 596 h 31 min 23.647 s.
        {ST_COMBAT_TIME, 1e12f, "ST_COMBAT_TIME", "596:31:23"},
        {ST_COMBAT_TIME, -5000.0f, "ST_COMBAT_TIME", "00:00"},
    };
    // One board serves all the cases, so a second value for the same line also shows that SetStats
    // replaces the old text.
    CScoreboardGameState* board = PushBoard();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        CFakeStatManager stats;
        stats.SetStat(c.stat, c.value);
        // The text is read back without a step in between, so SetStats has to write it during the
        // call.
        board->SetStats(stats);
        EXPECT_EQ(Text(*board, c.line), c.shown);
    }
}

// The objective and combat rewards are shares of the contract. The table pins the combat share at
// both ends: three hives alone give nothing, while three hives with three towers already give the
// most, 1.5 contracts.
TEST_F(ScoreboardTest, RewardsShowDollarsWithCommasAndTheirSumsStayWithinAnInt)
{
    struct Case
    {
        const char* name;
        int contract;
        // Divides the tower kills before they are set against the points held; hives are not
        // divided.
        float divisor;
        // Statistics not named here count as zero, so a case without ST_MAX_POINTS_HELD is one in
        // which no point was held.
        std::map<int, float> stats;
        const char* objective;
        const char* combat;
        const char* contractShown;
        const char* total;
        // What SetRewards returns is objective plus combat, without the contract: 450,000 where
        // the total line shows $1,950,000. In the huge case 1.5 x 2,000,000,000 is past an int, so
        // the amount has to be capped before it is converted or added to the contract.
        int returned;
    };
    const Case cases[] = {
        {"nothing", 0, 1.0f, {}, "$0", "$0", "$0", "$0", 0},
        // Two objectives: 0.2 + 0.1 of the contract; no point held, no combat reward.
        {"no point held",
         1500000,
         1.0f,
         {{ST_OBJECTIVE_REWARD_COUNT, 2.0f}, {ST_KILLED_HIVES, 40.0f}},
         "$450,000",
         "$0",
         "$1,500,000",
         "$1,950,000",
         450000},
        // Ten hives and towers per point held give the most, 1.5 contracts.
        {"most combat",
         1000000,
         1.0f,
         {{ST_MAX_POINTS_HELD, 1.0f}, {ST_KILLED_HIVES, 10.0f}, {ST_KILLED_TOWERS, 10.0f}},
         "$0",
         "$1,500,000",
         "$1,000,000",
         "$2,500,000",
         1500000},
        // A few kills only: the offset leaves nothing.
        {"few kills",
         1000000,
         1.0f,
         {{ST_MAX_POINTS_HELD, 4.0f}, {ST_KILLED_HIVES, 1.0f}, {ST_KILLED_TOWERS, 1.0f}},
         "$0",
         "$0",
         "$1,000,000",
         "$1,000,000",
         0},
        // A divisor of 0 counts the towers as they are (no division by 0).
        {"divisor 0",
         1000,
         0.0f,
         {{ST_MAX_POINTS_HELD, 1.0f}, {ST_KILLED_HIVES, 3.0f}, {ST_KILLED_TOWERS, 3.0f}},
         "$0",
         "$1,500",
         "$1,000",
         "$2,500",
         1500},
        // A negative divisor is taken as given: the towers count against the
        // hives, and the share falls below the offset.
        {"negative divisor",
         1000,
         -1.0f,
         {{ST_MAX_POINTS_HELD, 1.0f}, {ST_KILLED_HIVES, 3.0f}, {ST_KILLED_TOWERS, 3.0f}},
         "$0",
         "$0",
         "$1,000",
         "$1,000",
         0},
        {"divisor 0 without towers",
         1000,
         0.0f,
         {{ST_MAX_POINTS_HELD, 1.0f}, {ST_KILLED_HIVES, 3.0f}},
         "$0",
         "$0",
         "$1,000",
         "$1,000",
         0},
        // A contract near the top of an int: each amount and sum stops there.
        {"huge contract",
         2000000000,
         1.0f,
         {{ST_MAX_POINTS_HELD, 1.0f}, {ST_KILLED_HIVES, 10.0f}, {ST_KILLED_TOWERS, 10.0f}},
         "$0",
         "$2,147,483,647",
         "$2,000,000,000",
         "$2,147,483,647",
         INT_MAX},
    };
    CScoreboardGameState* board = PushBoard();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeStatManager stats;
        for (const auto& stat : c.stats)
            stats.SetStat(stat.first, stat.second);
        // Has to run before the four lines are read, as it writes them as well as returning the
        // sum.
        EXPECT_EQ(board->SetRewards(c.contract, c.divisor, stats), c.returned);
        EXPECT_EQ(Text(*board, "ObjectiveReward"), c.objective);
        EXPECT_EQ(Text(*board, "CombatReward"), c.combat);
        EXPECT_EQ(Text(*board, "ContractReward"), c.contractShown);
        EXPECT_EQ(Text(*board, "TotalReward"), c.total);
    }
}

// Each further objective is worth half the one before: 0.2 + 0.1 + 0.05 makes 350 of 1,000 for
// three, and the endless sum is 0.4. The functions are static, so no board is needed.
TEST_F(ScoreboardTest, ObjectivesApproachTwoFifthsOfTheContractAndAHugeCountEndsAtOnce)
{
    EXPECT_EQ(CScoreboardGameState::ObjectiveReward(1000, 0), 0);
    EXPECT_EQ(CScoreboardGameState::ObjectiveReward(1000, -3), 0);
    EXPECT_EQ(CScoreboardGameState::ObjectiveReward(1000, 1), 200);
    EXPECT_EQ(CScoreboardGameState::ObjectiveReward(1000, 3), 350);
    // A count in the billions would loop for seconds if every term were added.
    const int many = CScoreboardGameState::ObjectiveReward(1000000, INT_MAX);
    // After 100 halvings the rest of the sum is far below one dollar, so stopping early must give
    // the very same amount as the largest count.
    EXPECT_EQ(many, CScoreboardGameState::ObjectiveReward(1000000, 100));
    // One dollar of slack, because a sum just under 0.4 may be cut to 399,999.
    EXPECT_NEAR(many, 400000, 1);
    // Between the clamps the share follows the kills: 2 hives and 1.5 towers
    // (after the divisor) per point weigh 2, so 2 x 1.11 - 0.86 = 1.36.
    CFakeStatManager stats;
    stats.SetStat(ST_MAX_POINTS_HELD, 2.0f);
    stats.SetStat(ST_KILLED_HIVES, 4.0f);
    stats.SetStat(ST_KILLED_TOWERS, 6.0f);
    // 4 hives / 2 points = 2, and 6 towers / divisor 2 / 2 points = 1.5. The result of 1.36
    // contracts lies between 0 and the cap of 1.5, so neither clamp can hide a wrong slope or
    // offset.
    EXPECT_NEAR(CScoreboardGameState::CombatReward(10000, 2.0f, stats), 13600, 1);
}

TEST_F(ScoreboardTest, OneSignShowsAtATimeAndMissingLinesAreSkipped)
{
    CScoreboardGameState* board = PushBoard();
    CUIParent& ui = board->GetUI();
    board->SetVictory(true);
    EXPECT_TRUE(ui.GetChild("VictorySign")->IsVisible());
    EXPECT_FALSE(ui.GetChild("DefeatSign")->IsVisible());
    // The same board is switched over, so each call must hide the other sign as well as show its
    // own.
    board->SetVictory(false);
    EXPECT_FALSE(ui.GetChild("VictorySign")->IsVisible());
    EXPECT_TRUE(ui.GetChild("DefeatSign")->IsVisible());

    // The screen lacks most lines: only its own change.
    CFakeStatManager stats;
    // Fills every statistic, including those without a line on this screen, so SetStats has to get
    // past each missing one and still reach the lines that exist.
    for (int stat = 0; stat < kStatCount; ++stat)
        stats.SetStat(stat, 7.0f);
    board->SetStats(stats);
    EXPECT_EQ(Text(*board, "ST_KILLED_HIVES"), "7");
    // 7 ms is less than a whole second.
    EXPECT_EQ(Text(*board, "ST_COMBAT_TIME"), "00:00");
    EXPECT_EQ(Text(*board, "ST_KILLED_TOWERS"), "<no such line>");
}

// The first frame is black all over; the page shows through more and more and
// has no cover at all after 1000 ms.
TEST_F(ScoreboardTest, FadesInFromBlackOverOneSecond)
{
    CScoreboardGameState* board = PushBoard(); // one step of 16 ms ran
    // Clears to grey, which differs from the black expected at the start and the white at the end,
    // so a board that drew nothing would fail both. The pixel lies on bare page, clear of signs
    // and lines.
    const auto draw = [&]()
    {
        m_gl.ResetState(0.5f, 0.5f, 0.5f, 1.0f);
        board->Draw(kStep);
        return m_gl.ReadPixel(200, 220);
    };
    // This board is never pushed or stepped, so its fade is still at 0; the one on the stack has
    // already let a little of the page through.
    CScoreboardGameState fresh(&m_host, CParamMap());
    m_gl.ResetState(0.5f, 0.5f, 0.5f, 1.0f);
    fresh.Draw(0);
    const CGLTestContext::Pixel first = m_gl.ReadPixel(200, 220);
    EXPECT_EQ(first.r + first.g + first.b, 0) << "the whole page covered at the start";
    EXPECT_EQ(m_gl.ReadPixel(2, 2).r, 0) << "up to the edges";

    // (500 - 16) / 16 gives 30 whole steps. With the step from PushBoard that makes 31 x 16 = 496
    // ms, just under half the fade, hence the tolerance around 128.
    const int halfway = (CScoreboardGameState::kFadeMs / 2 - kStep) / kStep;
    for (int i = 0; i < halfway; ++i)
        m_host.Step();
    const CGLTestContext::Pixel middle = draw();
    EXPECT_NEAR(middle.r, 128, 6);
    // Equal channels show that the cover darkens the white page without tinting it.
    EXPECT_EQ(middle.r, middle.b);

    // 32 more steps bring the time to 1,008 ms, past the end on purpose: the fade value must stop
    // at exactly 1,000.
    for (int i = 0; i < halfway + 2; ++i)
        m_host.Step();
    EXPECT_EQ(board->GetFadeValue(), CScoreboardGameState::kFadeMs);
    const CGLTestContext::Pixel last = draw();
    EXPECT_EQ(last.r, 255);
    EXPECT_EQ(last.g, 255);
}

TEST_F(ScoreboardTest, ExitOrEscapeGoBackAndTheBoardStaysAboveUntilThatScreenMoves)
{
    for (const bool byKey : {false, true})
    {
        SCOPED_TRACE(byKey ? "Escape" : "Exit");
        CScoreboardGameState* board = PushBoard();
        ASSERT_EQ(Current(), board);
        // Drops sounds left from the earlier pass, as the click below compares the whole list,
        // order included.
        m_sounds.m_played.clear();
        if (byKey)
        {
            board->OnKey(SDLK_ESCAPE, 0, false, false); // the release alone does nothing
            m_host.Step();
            ASSERT_EQ(Current(), board);
            board->OnKey(SDLK_ESCAPE, 0, true, false);
        }
        else
        {
            // Press and release both land inside the exit text; together they make the click that
            // raises its "Exit" event.
            board->OnMouseButton(1, true, 340, 30);
            board->OnMouseButton(1, false, 340, 30);
            EXPECT_EQ(m_sounds.m_played, (std::vector<std::string>{"UIMenuClick", "UIMenuTransition"}));
        }
        // The handlers just ask for the change; the stack carries it out at the next step.
        m_host.Step();
        EXPECT_EQ(CurrentKind(), GS_SKIRMISH_MENU);
        EXPECT_EQ(m_host.m_stack.GetStateCount(), 2);
        EXPECT_TRUE(m_host.m_stack.HasStateAbove());
        // Stands in for the menu's own move, which removes the board. The pointer is dead from
        // here on, and the next pass starts again with the menu alone.
        m_host.m_stack.PopAboveCurrent();
        m_host.Step();
    }
}

TEST_F(ScoreboardTest, TheExitTextLightsUpWhileThePointerIsOverIt)
{
    CScoreboardGameState* board = PushBoard();
    CUIElement* exit = board->GetUI().GetChild("ExitText");
    board->OnMouseMove(340, 30);
    EXPECT_EQ(m_sounds.m_played, std::vector<std::string>{"UIMenuHover"});
    // Yellow is the screen's TextHighlite swatch and the blue below its TextNormal, so the colours
    // come from the drawing.
    EXPECT_EQ(exit->GetColour(), CColour(1.0f, 1.0f, 0.0f, 1.0f));
    board->OnMouseMove(100, 200);
    EXPECT_EQ(exit->GetColour(), CColour(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(ScoreboardTest, AtTheBottomOfTheStackEscapeStaysAndSaysWhy)
{
    // Takes away the menu that SetUp pushed, leaving the board with nothing to go back to.
    m_host.m_stack.DeleteAllStates();
    CScoreboardGameState* board = PushBoard();
    CLogCapture log;
    board->OnKey(SDLK_ESCAPE, 0, true, false);
    m_host.Step();
    EXPECT_EQ(Current(), board);
    EXPECT_TRUE(log.Contains("no screen below"));
}

// The end of a level: the scoreboard takes the level's place, filled in from
// the level's statistics, and the level goes at the next step.
TEST_F(ScoreboardTest, AFinishedLevelHandsItsPlaceToAFilledInScoreboard)
{
    for (const bool won : {true, false})
    {
        SCOPED_TRACE(won ? "won" : "lost");
        m_host.m_stack.PushAndSwitch(GS_WORLD);
        m_host.Step();
        CGameState* level = Current();
        ASSERT_EQ(CurrentKind(), GS_WORLD);
        CFakeStatManager stats;
        stats.SetStat(ST_KILLED_MOBILES, 12345.0f);
        // 3,600,000 + 120,000 + 3,000 ms: one hour, two minutes and three seconds.
        stats.SetStat(ST_COMBAT_TIME, 3723000.0f);
        CWorldServices services;
        // The services are handed a pointer, so the statistics are declared first and outlive
        // them.
        services.Attach<IStatManager>(&stats);
        CScoreboardRules rules(*level, services);

        rules.ShowScoreboard(won);
        // The level is gone after this step, so neither its pointer nor the rules built on it may
        // be used further down.
        m_host.Step();
        auto* board = dynamic_cast<CScoreboardGameState*>(Current());
        ASSERT_NE(board, nullptr);
        // A count of 3 would mean that the level was still lying under the board.
        EXPECT_EQ(m_host.m_stack.GetStateCount(), 2) << "in the level's place";
        EXPECT_EQ(Text(*board, "ST_KILLED_MOBILES"), "12,345");
        EXPECT_EQ(Text(*board, "ST_COMBAT_TIME"), "01:02:03");
        EXPECT_EQ(board->GetUI().GetChild("VictorySign")->IsVisible(), won);
        EXPECT_EQ(board->GetUI().GetChild("DefeatSign")->IsVisible(), !won);

        board->OnKey(SDLK_ESCAPE, 0, true, false);
        m_host.Step();
        EXPECT_EQ(CurrentKind(), GS_SKIRMISH_MENU);
        // Clears the board away so that the second pass also starts from the menu alone.
        m_host.m_stack.PopAboveCurrent();
        m_host.Step();
    }
}

TEST_F(ScoreboardTest, ALevelWithoutStatisticsStillGetsItsScoreboard)
{
    m_host.m_stack.PushAndSwitch(GS_WORLD);
    m_host.Step();
    // Nothing is attached, so the rules find no statistics; the board must still open, with its
    // lines as the screen file has them.
    CWorldServices services;
    CScoreboardRules rules(*Current(), services);
    CLogCapture log;
    rules.ShowScoreboard(true);
    m_host.Step();
    auto* board = dynamic_cast<CScoreboardGameState*>(Current());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Text(*board, "ST_KILLED_HIVES"), "-") << "as drawn";
    EXPECT_TRUE(log.Contains("kept no statistics"));
}
