#include "ui/UIArrowGuide.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace
{
class ArrowGuideDraw : public CGLTest
{
protected:
    // Lit pixels of the column at x (alpha above zero).
    int ColumnHeight(int x) { return m_gl.CountLit(x, 0, x + 1, m_gl.Height()); }

    CUIParent m_root{nullptr};
};

TEST_F(ArrowGuideDraw, ShaftAndHeadRunFromTheStartToTheTarget)
{
    CUIArrowGuide arrow(&m_root);
    arrow.SetStart(vect2f(10.0f, 64.0f));
    arrow.SetEnd(vect2f(110.0f, 64.0f));
    arrow.SetColour(CColour(1.0f, 0.0f, 0.0f, 1.0f));
    m_gl.ResetState();
    arrow.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_ARROW_SCREENSHOT");

    const CGLTestContext::Pixel shaft = m_gl.ReadPixel(40, 64);
    EXPECT_EQ(255, shaft.r);
    EXPECT_EQ(0, shaft.g);
    // A thin shaft, a wide head near the target, nothing beyond the tip or
    // before the start.
    EXPECT_NEAR(6, ColumnHeight(40), 1);
    EXPECT_GT(ColumnHeight(90), 14);
    EXPECT_EQ(0, ColumnHeight(112));
    EXPECT_EQ(0, ColumnHeight(5));
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_NEAR(10, minX, 1);
    EXPECT_LE(maxX, 110);
}

TEST_F(ArrowGuideDraw, HiddenTargetOrTooShortALineDrawsNothing)
{
    CUIRectangle target(&m_root, rectf(0, 10, 0, 10));
    CUIArrowGuide arrow(&m_root);
    arrow.SetStart(vect2f(10.0f, 64.0f));
    arrow.SetEnd(vect2f(110.0f, 64.0f));
    arrow.SetTarget(&target);
    target.SetVisible(false);
    m_gl.ResetState();
    arrow.Draw();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));

    target.SetVisible(true);
    arrow.SetEnd(vect2f(15.0f, 64.0f));
    m_gl.ResetState();
    arrow.Draw();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));
}

TEST_F(ArrowGuideDraw, TimeLimitHidesTheArrowAndClearingItKeepsItUp)
{
    CUIArrowGuide arrow(&m_root);
    arrow.SetTimeLimit(100);
    arrow.Update(99);
    EXPECT_TRUE(arrow.IsVisible());
    arrow.Update(1);
    EXPECT_FALSE(arrow.IsVisible());

    arrow.SetVisible(true);
    arrow.ClearTimeLimit();
    arrow.Update(100000);
    EXPECT_TRUE(arrow.IsVisible());
}
} // namespace
