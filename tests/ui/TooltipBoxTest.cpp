/*
 * Checks the tooltip in two stages. The first fixture uses a font with made-up exact metrics, so
 * that fading, wrapping, anchoring and keeping to the window can be compared as whole numbers
 * without drawing. The second loads a real font into a GL context, draws the box and reads pixels
 * back. Both register their font as "TooltipFont" and hand the tooltip a state that stands for the
 * window.
 */
#include "ui/TooltipBox.h"

#include "app/Application.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "render/FlatTexGenerator.h"
#include "render/Font.h"
#include "render/FontManager.h"

#include "UITestFonts.h"
#include "render/TextTestSupport.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The window the tooltip keeps to: the application's default 1024 x 768.
class CScreenState : public CGameState
{
public:
    CScreenState() : CGameState(&CApplication::GetInstance(), CParamMap()) {}
};

// "TooltipFont" with exact metrics: each letter is a 10 x 20 image on a 10
// pixel advance, 15 above and 5 below the baseline, lines 20 apart. So ten
// letters lie over x 0..100 and y -25..-5: 100 wide and 20 high.
void RegisterExactTooltipFont()
{
    GlyphInfo letter;
    letter.width = 10;
    letter.height = 20;
    letter.top = 15;
    letter.advanceX = 10;
    uitest::RegisterExactFont("TooltipFont", 20, letter);
}

class TooltipBoxTest : public ::testing::Test
{
protected:
    // Members are constructed before SetUp runs, so m_tip exists before its font does. The font
    // has to be there only once a test shows text or asks for the box.
    void SetUp() override { RegisterExactTooltipFont(); }
    void TearDown() override { CFontManager::GetInstance().Shutdown(); }

    CScreenState m_state;
    CTooltipBox m_tip{&m_state};
};

// The edges are compared one by one so that a failure names the one that is off. In the literals
// below, rectf takes minX, maxX, minY, maxY, not two corners.
void ExpectRect(const rectf& expected, const rectf& actual)
{
    EXPECT_EQ(expected.minX, actual.minX);
    EXPECT_EQ(expected.maxX, actual.maxX);
    EXPECT_EQ(expected.minY, actual.minY);
    EXPECT_EQ(expected.maxY, actual.maxY);
}
} // namespace

TEST_F(TooltipBoxTest, ShowGivesFullStrengthThenUpdatesFadeItOut)
{
    EXPECT_EQ(0.0f, m_tip.GetAlpha()) << "nothing shown after construction";
    m_tip.Show("ABCDEFGHIJ", 500, 300);
    // Each 100 ms takes 0.2 off, so a full fade lasts 500 ms. The sixth update, after this list,
    // would go below 0 without the clamp.
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    EXPECT_EQ(1.0f, m_tip.GetAlpha());
    for (const float alpha : expected)
    {
        m_tip.Update(100);
        EXPECT_NEAR(alpha, m_tip.GetAlpha(), 1e-6f);
    }
    m_tip.Update(100);
    EXPECT_EQ(0.0f, m_tip.GetAlpha()) << "clamped at 0";
    m_tip.Restore();
    EXPECT_EQ(1.0f, m_tip.GetAlpha());
    // Negative time runs the fade backwards, which would give 1.6 from full strength if nothing
    // held it at 1.
    m_tip.Update(-300);
    EXPECT_EQ(1.0f, m_tip.GetAlpha()) << "clamped at full strength";
    m_tip.Hide();
    EXPECT_EQ(0.0f, m_tip.GetAlpha());
    m_tip.Show("AB", 1, 2);
    m_tip.Clear();
    EXPECT_EQ(0.0f, m_tip.GetAlpha());
    EXPECT_EQ("", m_tip.GetText());
    EXPECT_EQ(vect2f(0, 0), m_tip.GetPosition());
}

TEST_F(TooltipBoxTest, BoxWrapsTheTextWithItsMarginsAroundTheAnchor)
{
    m_tip.Show("ABCDEFGHIJ", 500, 300);
    // The text is 100 x 20 and the margins add 12 on each side, so the box is 124 x 44. Centred on
    // (500, 300) it reaches 62 to either side and 22 up and down: 438..562 and 278..322.
    ExpectRect(rectf(438, 562, 278, 322), m_tip.GetScreenRect());

    m_tip.SetAnchor(1, 1);
    // Anchor 1 puts the box's min corner on the point, and -1 its max corner: 500..624 against
    // 376..500 across.
    ExpectRect(rectf(500, 624, 300, 344), m_tip.GetScreenRect());
    m_tip.SetAnchor(-1, -1);
    ExpectRect(rectf(376, 500, 256, 300), m_tip.GetScreenRect());
    // Show resets the anchor.
    m_tip.Show("ABCDEFGHIJ", 500, 300);
    ExpectRect(rectf(438, 562, 278, 322), m_tip.GetScreenRect());

    // Text wider than the box's 296 inner pixels wraps: the third word (which
    // would end at 310) starts a second line.
    m_tip.Show("ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ", 500, 300);
    const rectf wrapped = m_tip.GetScreenRect();
    // Two words of 100 with a 5 pixel space make 205, and a second space and word would make 310.
    // The first line sets the width, the two lines of 20 the height, and 24 is the margins of both
    // sides.
    EXPECT_EQ(205 + 24, wrapped.maxX - wrapped.minX);
    EXPECT_EQ(2 * 20 + 24, wrapped.maxY - wrapped.minY);
}

TEST_F(TooltipBoxTest, KeepOnScreenPullsTheBoxFiveUnitsInsideEachEdge)
{
    struct Case
    {
        vect2f shownAt;
        rectf kept;
    };
    // The 124 x 44 box on the default 1024 x 768 window.
    const Case cases[] = {
        {vect2f(10, 300), rectf(5, 129, 278, 322)},
        {vect2f(500, 10), rectf(438, 562, 5, 49)},
        {vect2f(1020, 300), rectf(895, 1019, 278, 322)},
        {vect2f(500, 760), rectf(438, 562, 719, 763)},
        {vect2f(0, 0), rectf(5, 129, 5, 49)},
        {vect2f(500, 300), rectf(438, 562, 278, 322)},
    };
    // Unmoved, the box at x 10 would span -52..72, so it shifts right by 57 to 5..129. At x 1020
    // its max edge goes to 1024 - 5 = 1019, and at y 760 to 768 - 5 = 763. The point (0, 0) needs
    // both axes moved, and the last case must not move at all.
    for (const Case& c : cases)
    {
        m_tip.Show("ABCDEFGHIJ", c.shownAt.x, c.shownAt.y);
        m_tip.KeepOnScreen();
        SCOPED_TRACE(testing::Message() << c.shownAt.x << "," << c.shownAt.y);
        ExpectRect(c.kept, m_tip.GetScreenRect());
        EXPECT_FALSE(m_tip.IsOffScreen());
    }
    // Centred on 950 the box ends at 1012, inside the 1024 window. With its min corner there it
    // ends at 1074.
    m_tip.Show("ABCDEFGHIJ", 950, 300);
    EXPECT_FALSE(m_tip.IsOffScreen());
    m_tip.SetAnchor(1, 1);
    EXPECT_TRUE(m_tip.IsOffScreen()) << "its min corner on the point, it reaches past the right edge";
}

namespace
{
class TooltipBoxDraw : public CGLTest
{
protected:
    // The GL context from the base class has to exist before the text program is loaded, and
    // TearDown releases in the opposite order. A failed font assertion here keeps the test body
    // from running.
    void SetUp() override
    {
        CGLTest::SetUp();
        texttest::LoadTextProgram(m_dir);
        CFlatTexGenerator generator;
        ASSERT_NE(nullptr, CFontManager::GetInstance().CreateFont(std::string("ROOT:") + texttest::BoldFile(),
                                                                  14.0f, "TooltipFont", generator, false));
    }
    void TearDown() override
    {
        texttest::ReleaseTextState();
        CGLTest::TearDown();
    }
    CTempDir m_dir;
    CScreenState m_state;
};
} // namespace

TEST_F(TooltipBoxDraw, DarkPanelLightFrameGreyLineAndTextFadeTogether)
{
    CTooltipBox tip(&m_state);
    tip.Show("Hold", 64, 64);
    const rectf box = tip.GetScreenRect();
    const int x0 = int(box.minX), y0 = int(box.minY), x1 = int(box.maxX), y1 = int(box.maxY);

    m_gl.ResetState();
    tip.Draw();
    // Outer grey line, inner light frame, dark see-through fill.
    const CGLTestContext::Pixel outer = m_gl.ReadPixel(x0 - 1, (y0 + y1) / 2);
    const CGLTestContext::Pixel frame = m_gl.ReadPixel(x0 + 1, (y0 + y1) / 2);
    const CGLTestContext::Pixel fill = m_gl.ReadPixel(x0 + 5, y0 + 5);
    EXPECT_NEAR(128, outer.r, 1);
    EXPECT_EQ(255, outer.a);
    // The expected levels are shares of 255: 0.9 gives about 230 for the frame, and 0.7 about 179
    // for the fill's alpha. The half-strength checks below start from these.
    EXPECT_NEAR(230, frame.r, 1);
    EXPECT_EQ(0, fill.r);
    EXPECT_NEAR(179, fill.a, 1);
    // The text is drawn inside the margins, in white.
    int lit = m_gl.CountLit(x0 + 10, y0 + 10, x1 - 10, y1 - 10, 0, 200);
    EXPECT_GT(lit, 20);
    EXPECT_EQ(0, m_gl.CountLit(x1 + 2, 0, m_gl.Width(), m_gl.Height(), 3, 0)) << "nothing right of the box";

    // At half strength every channel halves (premultiplied).
    tip.Update(CTooltipBox::kFadeTime / 2);
    m_gl.ResetState();
    tip.Draw();
    EXPECT_NEAR(115, m_gl.ReadPixel(x0 + 1, (y0 + y1) / 2).r, 1);
    // The frame's alpha 0.5 over the fill's 0.35: 0.5 + 0.35 x (1 - 0.5).
    EXPECT_NEAR(172, m_gl.ReadPixel(x0 + 1, (y0 + y1) / 2).a, 1);

    // Faded out, hidden, or without text: nothing at all.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    // A new box for each case keeps the alpha left by one from deciding the next.
    for (int step = 0; step < 3; ++step)
    {
        CTooltipBox quiet(&m_state);
        if (step == 0)
        {
            quiet.Show("Hold", 64, 64);
            quiet.Update(CTooltipBox::kFadeTime);
        }
        else if (step == 1)
        {
            quiet.Show("Hold", 64, 64);
            quiet.Hide();
        }
        else
        {
            quiet.Show("", 64, 64);
        }
        m_gl.ResetState();
        quiet.Draw();
        EXPECT_FALSE(m_gl.LitBounds(minX, minY, maxX, maxY)) << "case " << step;
    }
}
