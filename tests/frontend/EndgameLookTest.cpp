// The shipped end pages as the player sees them: each page revealed from
// under the black cover, in the game's fonts, and the way back after the last.
#include "frontend/EndgameState.h"

#include "ui/UIParent.h"

#include "support/AliasScope.h"
#include "support/GameLookTest.h"

#include "FrontEndTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class EndgameLookTest : public CGameLookTest
{
protected:
    EndgameLookTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
        m_host.m_stack.PushAndSwitch(GS_CAMPAIGN);
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CGameLookTest::TearDown();
    }
    void Steps(int ms)
    {
        for (int i = 0; i < ms / CGameStateStack::kStepMs + 1; ++i)
            m_host.Step();
    }
    void Draw(CEndgameState& pages)
    {
        m_gl.ResetState(1.0f, 1.0f, 1.0f, 1.0f);
        pages.Draw(CGameStateStack::kStepMs);
    }
    // The page's frame (x 152..872, y 184..584 of the drawing, y down).
    int Frame(int r, int g, int b) { return CountColour(160, 190, 860, 580, r, g, b, 12); }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    frontendtest::CHost m_host;
};
} // namespace

// Set KRELVANE_ENDGAME_SCREENSHOT to a file to look at the first page.
TEST_F(EndgameLookTest, EachShippedPageShowsFromUnderTheCoverAndTheLastLeadsBack)
{
    auto* pages = m_host.Push(GS_ENDGAME, std::make_unique<CEndgameState>(&m_host, CParamMap()));
    m_host.Step();
    Draw(*pages);
    EXPECT_EQ(CountColour(0, 0, kWidth, kHeight, 0, 0, 0, 2), kWidth * kHeight) << "covered at first";

    for (int page = 1; page <= 3; ++page)
    {
        SCOPED_TRACE(page);
        Steps(CEndgameState::kCoverOutMs);
        ASSERT_EQ(pages->GetPhase(), CEndgameState::PHASE_SHOWING);
        EXPECT_EQ(pages->GetPage(), page);
        Draw(*pages);
        if (page == 1)
            m_gl.SaveScreenshotIfAsked("KRELVANE_ENDGAME_SCREENSHOT");
        EXPECT_GT(Frame(0x14, 0x1a, 0x22), 200000) << "the page's panel, uncovered";
        EXPECT_GT(CountColour(160, 190, 860, 580, 0xe8, 0xf4, 0xf8, 40), 300) << "its lines";
        pages->OnKey(' ', 0, true, false);
        Steps(CEndgameState::kCoverInMs);
    }
    m_host.Step();
    const auto* campaign = dynamic_cast<CStandInState*>(m_host.m_stack.GetCurrentState());
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->GetKind(), GS_CAMPAIGN);
}
