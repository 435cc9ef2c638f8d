#include "FrontEndTestSupport.h"

#include "frontend/IntroGameState.h"
#include "render/TextureManager.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace frontendtest;

namespace
{
const int kStep = CGameStateStack::kStepMs;

struct Stage
{
    int stage;
    int timeLeft;
};

Stage After(CIntroGameState& intro, int stepMs)
{
    intro.Update(stepMs);
    return {intro.GetStage(), intro.GetStageTime()};
}
} // namespace

// The sequence by its steps: 500 ms white, 2000 fade in, 3000 held, 2000 fade
// out, then the profile screen; the sting plays once, at the first update.
TEST(IntroGameState, RunsItsStagesInOrderAndOpensTheProfileScreen)
{
    CFakeFrontEndSoundSink sounds;
    CHost host;
    CIntroGameState* intro = host.Push(GS_INTRO, std::make_unique<CIntroGameState>(&host, CParamMap()));

    struct Case
    {
        int stepMs;
        Stage expected;
    };
    const Case timeline[] = {
        {16, {4, 484}},    {484, {3, 2000}}, // the white screen
        {1999, {3, 1}},    {1, {2, 3000}},   // the fade in, to the millisecond
        {3000, {1, 2000}},                   // held
        {5000, {0, 0}},                      // a long stall ends the fade out, one stage only
    };
    for (const Case& c : timeline)
    {
        const Stage seen = After(*intro, c.stepMs);
        EXPECT_EQ(seen.stage, c.expected.stage) << c.stepMs;
        EXPECT_EQ(seen.timeLeft, c.expected.timeLeft) << c.stepMs;
    }
    EXPECT_EQ(sounds.m_played, (std::vector<std::string>{"LogoIndent"}));
    EXPECT_EQ(host.m_createdKinds, (std::vector<int>{GS_INTRO}));

    intro->Update(kStep);
    intro->Update(kStep); // asked once only
    EXPECT_EQ(sounds.m_played, (std::vector<std::string>{"LogoIndent", "<stop all>"}));
    EXPECT_EQ(host.m_createdKinds, (std::vector<int>{GS_INTRO, GS_PROFILE_MENU}));
}

TEST(IntroGameState, AnyClickOrKeyEndsItAtTheNextStepAndSilencesIt)
{
    const std::function<void(CIntroGameState&)> skips[] = {
        [](CIntroGameState& intro) { intro.OnMouseButton(3, false, 5, 5); },
        [](CIntroGameState& intro) { intro.OnKey('a', 0, true, false); },
    };
    for (const auto& skip : skips)
    {
        CFakeFrontEndSoundSink sounds;
        CHost host;
        CIntroGameState* intro = host.Push(GS_INTRO, std::make_unique<CIntroGameState>(&host, CParamMap()));
        // The sting plays even when the very first step is a long one.
        EXPECT_EQ(After(*intro, 900).stage, 3);
        intro->OnMouseMove(10, 10); // moving the mouse skips nothing
        EXPECT_EQ(intro->GetStage(), 3);
        skip(*intro);
        EXPECT_EQ(intro->GetStage(), 0);
        intro->Update(kStep);
        EXPECT_EQ(sounds.m_played, (std::vector<std::string>{"LogoIndent", "<stop all>"}));
        EXPECT_EQ(host.m_createdKinds.back(), GS_PROFILE_MENU);
    }
}

namespace
{
class IntroDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
        // The logo comes from the atlas the build packs from our art.
        const std::string folder = std::string(KRELVANE_GAME_DIR) + "/Data/atlases";
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((folder + "/atlases.xml").c_str()));
        ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), "ROOT:Data/atlases"));
        m_intro = m_host.Push(GS_INTRO, std::make_unique<CIntroGameState>(&m_host, CParamMap()));
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        m_gl.Destroy();
    }
    // Draws the next picture over a red screen, so what the intro leaves
    // uncovered shows.
    void DrawOverRed()
    {
        m_gl.ResetState(1.0f, 0.0f, 0.0f, 1.0f);
        // Entering sets the clear colour the intro's own clears use.
        m_intro->Enter(ENTER_NEW);
        m_intro->Draw(kStep);
    }

    static const int kWidth = 640;
    static const int kHeight = 400;
    // The atlas pages are read by their aliased names.
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CGLTestContext m_gl;
    CFakeFrontEndSoundSink m_sounds;
    CHost m_host;
    CIntroGameState* m_intro = nullptr;
};
} // namespace

TEST_F(IntroDrawTest, WhiteThenTheLogoThenFadingToBlack)
{
    // Stage 4: white over everything, no logo yet.
    DrawOverRed();
    EXPECT_EQ(m_gl.CountLit(0, 0, kWidth, kHeight, 1, 254), kWidth * kHeight);

    // Stage 2: the logo, centred, on white; the corners stay white.
    m_intro->Update(500);
    m_intro->Update(2000);
    ASSERT_EQ(m_intro->GetStage(), 2);
    DrawOverRed();
    m_gl.SaveScreenshotIfAsked("KRELVANE_INTRO_SCREENSHOT");
    const int dark = kWidth * kHeight - m_gl.CountLit(0, 0, kWidth, kHeight, 1, 200);
    EXPECT_GT(dark, 2000) << "the logo's dark shapes";
    EXPECT_EQ(m_gl.CountLit(0, 0, 80, 80, 1, 254), 80 * 80);
    EXPECT_EQ(m_gl.CountLit(kWidth - 80, kHeight - 80, kWidth, kHeight, 1, 254), 80 * 80);
    // The dark pixels lie around the middle: the logo's box is centred.
    EXPECT_EQ(m_gl.CountLit(0, 0, kWidth / 2 - 260, kHeight, 1, 200), (kWidth / 2 - 260) * kHeight);
    EXPECT_EQ(m_gl.CountLit(kWidth / 2 + 260, 0, kWidth, kHeight, 1, 200), (kWidth / 2 - 260) * kHeight);

    // Halfway through stage 1 white has faded to about half over a cleared
    // (black) screen.
    m_intro->Update(3000);
    m_intro->Update(1000);
    ASSERT_EQ(m_intro->GetStage(), 1);
    DrawOverRed();
    const CGLTestContext::Pixel corner = m_gl.ReadPixel(5, 5);
    EXPECT_NEAR(corner.r, 128, 2);
    EXPECT_NEAR(corner.g, 128, 2);

    // Stage 0: black.
    m_intro->Update(1000);
    ASSERT_EQ(m_intro->GetStage(), 0);
    DrawOverRed();
    EXPECT_EQ(m_gl.CountLit(0, 0, kWidth, kHeight, 0, 0), 0);
}
