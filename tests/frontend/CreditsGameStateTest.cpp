// The pattern every menu screen shares, through the credits: the screen file
// named by a constant, mouse input, the slide in and out and the action that
// waits for the slide.
#include "FrontEndTestSupport.h"

#include "engine/ConstantManager.h"
#include "frontend/CreditsGameState.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace frontendtest;

namespace
{
// A 400 x 300 screen (the host's window here, so nothing is anchored): one
// panel that starts hidden below and slides to its place, holding a back
// button at x 100..200, y 150..200 (y up).
const std::string kScreen =
    SmallScreen("    <g inkscape:label=\"Panel\"><desc>CUIGroup tpos(normal)={0,0} tpos(hidden)={0,-300} "
                "tpos=hidden</desc>\n"
                "      <rect style=\"fill:#ff0000\" x=\"100\" y=\"100\" width=\"100\" height=\"50\" "
                "inkscape:label=\"Back\" onclick=\"Cancel\" />\n"
                "    </g>\n");

const int kStep = CGameStateStack::kStepMs;

class CreditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(400, 300)) << m_gl.Error();
        m_dir.Write("credits.svg", kScreen);
        m_alias = std::make_unique<CAliasScope>("FETEST", m_dir.Path());
        CConstantManager::GetInstance().SetString(CCreditsGameState::kScreenConstant, "FETEST:credits.svg");
        m_host.m_width = 400;
        m_host.m_height = 300;
        // The main menu lies below, as when it opened the credits.
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_credits = m_host.Push(GS_CREDITS, std::make_unique<CCreditsGameState>(&m_host, CParamMap()));
        m_host.Step(); // entered: the panel starts sliding in
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CConstantManager::GetInstance().SetString(CCreditsGameState::kScreenConstant, "");
        m_gl.Destroy();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_host.Step();
    }
    void ClickBack(int sdlButton = 1) { m_credits->OnMouseButton(sdlButton, true, 150, 175); }
    CGameState* Current() const { return m_host.m_stack.GetCurrentState(); }

    CGLTestContext m_gl;
    CTempDir m_dir;
    std::unique_ptr<CAliasScope> m_alias;
    CFakeFrontEndSoundSink m_sounds;
    CHost m_host;
    CCreditsGameState* m_credits = nullptr;
};
} // namespace

TEST_F(CreditsTest, CancelSlidesOutAndLeavesOnceWhenTheSlideHasHadItsTime)
{
    EXPECT_EQ(m_sounds.m_played, (std::vector<std::string>{"UIMenuTransition"}));
    EXPECT_EQ(m_credits->GetTransitionLength(), CFrontEndState::kSlideInCountdownMs);

    // While the panel slides in it takes no clicks.
    ClickBack();
    EXPECT_FALSE(m_credits->IsActionPending());

    Steps(CFrontEndState::kSlideInMs / kStep + 1);
    ClickBack();
    EXPECT_EQ(m_credits->GetPendingAction(), "Cancel");
    EXPECT_EQ(m_sounds.m_played,
              (std::vector<std::string>{"UIMenuTransition", "UIMenuClick", "UIMenuTransition"}));

    // A second click while the panel slides out is ignored.
    m_credits->OnUIEvent("Cancel", nullptr);
    EXPECT_EQ(m_sounds.m_played.size(), 3u);

    // 320 ms after the click: 20 steps. One step short, still here.
    Steps(CFrontEndState::kSlideOutCountdownMs / kStep - 1);
    EXPECT_EQ(Current(), m_credits);
    EXPECT_EQ(m_sounds.m_played.size(), 3u);
    m_host.Step();
    EXPECT_FALSE(m_credits->IsActionPending());
    EXPECT_EQ(m_sounds.m_played.back(), "UIMenuTransition");
    EXPECT_EQ(m_sounds.m_played.size(), 4u);

    // The pop takes effect at the next step: the menu below is current again.
    m_host.Step();
    ASSERT_EQ(m_host.m_stack.GetStateCount(), 1);
    EXPECT_EQ(static_cast<CStandInState*>(Current())->GetKind(), GS_MENU);
}

TEST_F(CreditsTest, AKeyLeavesAtOnceAndTheWaitingActionNeverRuns)
{
    Steps(CFrontEndState::kSlideInMs / kStep + 1);
    m_credits->OnUIEvent("Cancel", nullptr);
    // Sent by the state itself (no widget): no click sound, only the slide.
    EXPECT_EQ(m_sounds.m_played, (std::vector<std::string>{"UIMenuTransition", "UIMenuTransition"}));

    m_credits->OnKey(' ', 0, false, false); // a key going up counts too
    m_host.Step();
    ASSERT_EQ(m_host.m_stack.GetStateCount(), 1);
    EXPECT_EQ(static_cast<CStandInState*>(Current())->GetKind(), GS_MENU);
    Steps(30);
    EXPECT_EQ(m_sounds.m_played.size(), 2u);
}

TEST_F(CreditsTest, MouseButtonsReachTheWidgetsAsLeftRightAndOther)
{
    struct Case
    {
        int sdlButton;
        bool clicks;
        int capturedAs; // -1: neither left nor right capture
    };
    const Case cases[] = {{1, true, 0}, {3, false, 1}, {2, false, -1}};
    for (const Case& c : cases)
    {
        // A fresh screen each time: a container keeps its last capture.
        CCreditsGameState credits(&m_host, CParamMap());
        credits.Enter(ENTER_NEW);
        for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += kStep)
            credits.Update(kStep);
        credits.OnMouseButton(c.sdlButton, true, 150, 175);
        EXPECT_EQ(credits.IsActionPending(), c.clicks) << c.sdlButton;
        for (int widgetButton : {0, 1})
            EXPECT_EQ(credits.GetUI().GetCaptureChild(widgetButton) != nullptr, widgetButton == c.capturedAs)
                << c.sdlButton;
    }
}

TEST_F(CreditsTest, AMissingScreenFileGivesAnEmptyScreenThatKeepsRunning)
{
    CLogCapture log;
    CConstantManager::GetInstance().SetString(CCreditsGameState::kScreenConstant, "FETEST:nowhere.svg");
    CCreditsGameState empty(&m_host, CParamMap());
    EXPECT_TRUE(empty.GetUI().GetChildren().empty());
    EXPECT_TRUE(log.Contains("nowhere.svg")) << log.Text();
    empty.Enter(ENTER_NEW);
    EXPECT_TRUE(empty.Update(kStep));
    EXPECT_TRUE(empty.Draw(kStep));
}

// What the player sees: the panel slides up into place, and the stencil is
// cleared (only the stencil) before the screen is drawn.
TEST_F(CreditsTest, ThePanelIsDrawnWhereItHasSlid)
{
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_credits->Draw(kStep);
    // Early in the slide the button is still far below its place.
    EXPECT_EQ(m_gl.ReadPixel(150, 175).r, 0);
    Steps(CFrontEndState::kSlideInMs / kStep + 1);
    m_gl.Clear(0.0f, 0.0f, 0.0f, 1.0f);
    m_credits->Draw(kStep);
    EXPECT_EQ(m_gl.ReadPixel(150, 175).r, 255);
    EXPECT_EQ(m_gl.ReadPixel(150, 175).g, 0);
    EXPECT_EQ(m_gl.ReadPixel(250, 175).r, 0);
}
