/*
 * Draws the animated widgets into a small GL context and measures the pixels they light. Time is
 * passed in by hand through Update, so each phase of an animation is exact, and a draw follows a
 * reset of the GL state. The sprite fixture serves the wobbler, spinner and wave. The text fixture
 * loads a real font for the number display and the floating text, whose checks therefore allow
 * some pixels of slack.
 */
#include "ui/UIFloatingText.h"
#include "ui/UIGroup.h"
#include "ui/UIImageSpinner.h"
#include "ui/UIImageWave.h"
#include "ui/UIImageWobbler.h"
#include "ui/UINumberDisplay.h"

#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"

#include "render/TextTestSupport.h"
#include "support/HeadlessWorld.h"
#include "world/draw/WorldCamera.h"

#include "UITestSprites.h"

#include <gtest/gtest.h>

namespace
{
using AnimatedWidgetDraw = uitest::CSpriteGLTest;

// The lit square around a point: how far the lit pixels reach left and right
// along the point's row.
int LitRunWidth(CGLTestContext& gl, int x, int y)
{
    // The starting pixel is counted without being tested, so a dark point still gives 1. Callers
    // therefore check for nothing drawn with CountLit instead. The walk ends at the first clear
    // pixel or at the edge of the context.
    int left = x;
    int right = x;
    while (left > 0 && gl.ReadPixel(left - 1, y).a > 0)
    {
        --left;
    }
    while (right < gl.Width() - 1 && gl.ReadPixel(right + 1, y).a > 0)
    {
        ++right;
    }
    return right - left + 1;
}

TEST_F(AnimatedWidgetDraw, WobblerAndSpinnerDrawTheirSpritesAtTheirCentres)
{
    CUIImageWobbler wobbler(&m_root);
    wobbler.SetSprite("Square");
    wobbler.SetScale(2.0f);
    // Half a pixel in is the middle of pixel 40, so a width of 35.2 covers 22.9..58.1, which is
    // the 35 pixels 23 to 57.
    wobbler.SetPosition(vect2f(40.5f, 40.5f));
    wobbler.SetColour(CColour(1.0f, 0.0f, 0.0f, 1.0f));
    CUIImageSpinner spinner(&m_root, vect2f(64.0f, 100.0f), "Blink");

    // 125 ms in: the square at 1.1 x 2 x 16 = 35.2 wide, centred on (40, 40).
    wobbler.Update(125);
    m_gl.ResetState();
    wobbler.Draw();
    spinner.Draw();
    EXPECT_NEAR(35, LitRunWidth(m_gl, 40, 40), 1);
    EXPECT_EQ(255, m_gl.ReadPixel(40, 40).r);
    EXPECT_EQ(0, m_gl.ReadPixel(40, 40).g);
    EXPECT_EQ(16, LitRunWidth(m_gl, 64, 100)) << "the spinner's first frame, the square";

    // 375 ms: 0.9 x 32 = 28.8; the spinner moved on to the wide frame.
    wobbler.Update(250);
    // The two widgets keep separate clocks: the wobbler is now at 125 + 250 = 375 ms, the spinner
    // at only 100 ms, which is enough to leave its first frame.
    spinner.Update(100);
    m_gl.ResetState();
    wobbler.Draw();
    spinner.Draw();
    EXPECT_NEAR(29, LitRunWidth(m_gl, 40, 40), 1);
    EXPECT_EQ(64, LitRunWidth(m_gl, 64, 100));

    // A hidden target hides the wobbler.
    CUIImageWobbler follower(&m_root);
    follower.SetSprite("Square");
    follower.SetPosition(vect2f(40.0f, 40.0f));
    follower.SetTarget(&spinner);
    spinner.SetVisible(false);
    m_gl.ResetState();
    follower.Draw();
    spinner.Draw();
    // Counting over the whole context covers both widgets: the spinner is hidden itself, and the
    // follower, still visible in its own right, must go with it.
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));
}

TEST_F(AnimatedWidgetDraw, WaveRingMovesOutwardAndFades)
{
    CUIImageWave wave(&m_root);
    wave.SetPosition(vect2f(64.0f, 64.0f));
    wave.SetScale(4.0f);
    wave.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    // A quarter in: w = 3.25, inner radius 6.5, band 19.5 (to 26).
    wave.Update(375);
    m_gl.ResetState();
    wave.Draw();
    // The three probes lie 16, 3 and 30 pixels from the centre, against a ring from 6.5 to 26.
    const int early = m_gl.ReadPixel(64 + 16, 64).g;
    EXPECT_GT(early, 100) << "inside the band";
    EXPECT_EQ(0, m_gl.ReadPixel(64 + 3, 64).g) << "the hole inside the ring";
    EXPECT_EQ(0, m_gl.ReadPixel(64 + 30, 64).g) << "beyond the band";

    // Three quarters in: inner 19.5, band to 78, alpha 1/16.
    wave.Update(750);
    m_gl.ResetState();
    wave.Draw();
    // Ten pixels out was inside the band at a quarter, but the hole has since grown to 19.5.
    EXPECT_EQ(0, m_gl.ReadPixel(64 + 10, 64).g);
    const int late = m_gl.ReadPixel(64 + 40, 64).g;
    EXPECT_GT(late, 0);
    // At alpha 1/16 green can reach only about 16, while a quarter of early is more than 25.
    EXPECT_LT(late, early / 4);
}

// The wave asks only its target whether it is shown: the group the target
// sits in does not count.
TEST_F(AnimatedWidgetDraw, AWaveGoesWithItsTargetAlone)
{
    CUIGroup group(&m_root);
    CUIElement counter(&group);
    // The wave hangs from the root and not from the group, so hiding the group cannot hide it as a
    // child. Only the link to its target is left to test.
    CUIImageWave wave(&m_root);
    wave.SetPosition(vect2f(64.0f, 64.0f));
    wave.SetScale(4.0f);
    wave.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    wave.SetTarget(&counter);
    // Time moves once, before the loop, so the cases draw the same phase and differ only in the
    // two visibility flags.
    wave.Update(375);
    struct Case
    {
        bool groupShown;
        bool targetShown;
        bool drawn;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, false}})
    {
        group.SetVisible(c.groupShown);
        counter.SetVisible(c.targetShown);
        m_gl.ResetState();
        wave.Draw();
        EXPECT_EQ(c.drawn, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()) > 0)
            << "group " << c.groupShown << ", target " << c.targetShown;
    }
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_WAVE_SCREENSHOT");
}

class TextWidgetDraw : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        texttest::LoadTextProgram(m_dir);
        CFlatTexGenerator generator;
        // The name given here is the one the widgets below ask for, and the 20 pixel size is what
        // their width and height limits are based on.
        ASSERT_NE(nullptr, CFontManager::GetInstance().CreateFont(std::string("ROOT:") + texttest::SansFile(),
                                                                  20.0f, "UISans", generator, false));
    }
    void TearDown() override
    {
        texttest::ReleaseTextState();
        CGLTest::TearDown();
    }
    CTempDir m_dir;
    CUIParent m_root{nullptr};
};

TEST_F(TextWidgetDraw, NumberDisplayWritesItsValueAtItsPoint)
{
    CUINumberDisplay number(&m_root, vect2f(20.7f, 60.0f), "UISans");
    // The fraction tells whole digits from rounding up or writing decimals: the checks below
    // expect four digits.
    number.ApplyCommand(0, 1234.9f, "");
    m_gl.ResetState();
    number.Draw();
    // KRELVANE_UI_NUMBER_SCREENSHOT names a PPM file to look at.
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_NUMBER_SCREENSHOT");
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 3, 60));
    EXPECT_NEAR(20, minX, 2) << "from the floored point";
    EXPECT_GT(maxX - minX, 30) << "four digits of a 20 px face";
    EXPECT_LT(maxX - minX, 60);
    EXPECT_LE(maxY, 60 + 20);

    const int shortWidth = maxX - minX;
    number.ApplyCommand(0, 0.0f, "12345678");
    m_gl.ResetState();
    number.Draw();
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 3, 60));
    // Eight digits should come to about twice the width of four; one and a half times leaves room
    // for digits of unequal width. The value passed is 0, so only the text can be this wide.
    EXPECT_GT(maxX - minX, shortWidth * 3 / 2) << "the given text, not the value";
}

TEST_F(TextWidgetDraw, FloatingTextIsCentredOnItsPlaceAndRises)
{
    HeadlessWorld world = MakeHeadlessWorld();
    // The headless world's 1280 x 720 screen: the camera's centre, the map's
    // middle, lands at (640, 360); the context shows 128 x 128 of it, so look
    // at a place 600 pixels left and 300 below, through the camera's scale.
    const float scale = CameraOf(*world).WorldToScreenLength(1.0f);
    // The next line divides by the scale, so the test stops here if it is not positive.
    ASSERT_GT(scale, 0.0f);
    // From the map's middle at (100, 100), 576 pixels left and 296 down lead from (640, 360) to
    // (64, 64), the middle of the context.
    const vect2f place = vect2f(100.0f, 100.0f) - vect2f(576.0f, 296.0f) / scale;
    // The function holds the camera by reference, so the world has to outlive the text. Declaring
    // the world first ensures that.
    CUIFloatingText text(
        &m_root, [&camera = CameraOf(*world)](const vect2f& p) { return camera.WorldToScreen(p); }, place,
        "UISans", "+5");
    text.SetColour(CColour(1.0f, 1.0f, 0.0f, 1.0f));
    m_gl.ResetState();
    text.Draw();
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 0, 60));
    EXPECT_NEAR(64, (minX + maxX + 1) / 2, 3);
    EXPECT_NEAR(64, (minY + maxY + 1) / 2, 4);
    // Screen y grows upwards here, so minY is the text's lower edge and rises with it.
    const int firstBottom = minY;

    for (int i = 0; i < 100; ++i)
    {
        text.Update(16);
    }
    m_gl.ResetState();
    text.Draw();
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 0, 60));
    // After 100 steps of 16 ms the drawn rise is compared with the widget's own offset, so the
    // exact speed is not fixed here. The next check only asks for more than 40 pixels.
    EXPECT_NEAR(firstBottom + static_cast<int>(text.GetOffset().y), minY, 1);
    EXPECT_GT(minY - firstBottom, 40);
}
} // namespace
