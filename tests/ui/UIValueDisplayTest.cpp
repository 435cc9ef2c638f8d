#include "ui/UIBarDisplay.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIDiskDisplay.h"

#include "support/LogCapture.h"

#include "UITestSprites.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
const CColour kRed(1.0f, 0.0f, 0.0f, 1.0f);
const CColour kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const CColour kBlue(0.0f, 0.0f, 1.0f, 1.0f);

void SetBarColours(CUIElement& widget)
{
    widget.SetNamedColour("BarSolid", kRed);
    widget.SetNamedColour("BarTransition", kGreen);
    widget.SetNamedColour("BarBack", kBlue);
}

// Which of the three bar colours a pixel shows ('r', 'g', 'b', or '-' for none).
char ColourAt(CGLTestContext& gl, int x, int y)
{
    const CGLTestContext::Pixel p = gl.ReadPixel(x, y);
    if (p.r > 200 && p.g < 50 && p.b < 50)
    {
        return 'r';
    }
    if (p.g > 200 && p.r < 50 && p.b < 50)
    {
        return 'g';
    }
    if (p.b > 200 && p.r < 50 && p.g < 50)
    {
        return 'b';
    }
    return '-';
}

using ValueDisplayTest = uitest::CSpriteTest;
using ValueDisplayGLTest = uitest::CSpriteGLTest;

TEST_F(ValueDisplayTest, BarValueAndTransitionStayWithinZeroAndOne)
{
    CUIBarDisplay bar(&m_root, rectf(0, 200, 0, 20));
    const float cases[][2] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        bar.SetValue(c[0]);
        bar.SetTransition(c[0]);
        EXPECT_FLOAT_EQ(c[1], bar.GetValue()) << c[0];
        EXPECT_FLOAT_EQ(c[1], bar.GetTransition()) << c[0];
    }
}

TEST_F(ValueDisplayTest, CounterCountsPipsThatFitAndTruncatesFractions)
{
    // "Square" is 16 wide; spacing 1.25 gives a pitch of 20.
    CUICounterDisplay counter(&m_root, rectf(10, 110, 0, 40), "Square", 1.25f);
    EXPECT_FLOAT_EQ(20.0f, counter.GetPitch());
    counter.FillWidth();
    EXPECT_EQ(5, counter.GetCount()) << "(100 - 16) / 20 + 1 = 5.2";
    EXPECT_EQ(5, counter.GetSolid());

    // The row of pips: from the left edge to the last pip's right edge,
    // one sprite high under the top.
    const rectf bounds = counter.GetBounds();
    EXPECT_FLOAT_EQ(10.0f, bounds.minX);
    EXPECT_FLOAT_EQ(106.0f, bounds.maxX);
    EXPECT_FLOAT_EQ(24.0f, bounds.minY);
    EXPECT_FLOAT_EQ(40.0f, bounds.maxY);

    counter.SetCount(10);
    counter.SetFraction(0.55f);
    EXPECT_EQ(5, counter.GetFilled()) << "5.5 truncated";
    EXPECT_EQ(5, counter.GetSolid());
    counter.SetPartial(3.0f);
    EXPECT_FLOAT_EQ(1.0f, counter.GetPartial());
}

TEST_F(ValueDisplayTest, CounterWithNoPitchKeepsItsCountAndSaysWhy)
{
    CLogCapture log;
    CUICounterDisplay counter(&m_root, rectf(0, 100, 0, 20), "Square", 0.01f);
    counter.SetCount(3);
    counter.FillWidth();
    EXPECT_EQ(3, counter.GetCount());
    EXPECT_TRUE(log.Contains("fits no count"));
}

// A screen file's rectangle decides the count: an absurd one gave a float
// beyond any int (undefined in the conversion) and a draw loop of billions.
TEST_F(ValueDisplayTest, AnAbsurdWidthCountsNoMoreThanTheLimitOfPips)
{
    const float huge = 3.0e38f;
    const struct
    {
        rectf rect;
        int count;
        bool logged;
    } cases[] = {
        {rectf(0, 100, 0, 20), 6, false}, // "Square" is 16 wide: (100 - 16) / 16 + 1 = 6.25
        {rectf(0, 1.0e9f, 0, 20), CUICounterDisplay::kMaxFilledPips, true},
        {rectf(0, huge, 0, 20), CUICounterDisplay::kMaxFilledPips, true},
        {rectf(-huge, huge, 0, 20), CUICounterDisplay::kMaxFilledPips, true}, // a width of infinity
        {rectf(0, 8, 0, 20), 0, false}, // narrower than one pip
        {rectf(0, std::nanf(""), 0, 20), 0, false},
    };
    for (const auto& c : cases)
    {
        CLogCapture log;
        CUICounterDisplay counter(&m_root, c.rect, "Square", 1.0f);
        counter.FillWidth();
        EXPECT_EQ(c.count, counter.GetCount()) << c.rect.minX << ".." << c.rect.maxX;
        EXPECT_EQ(c.logged, log.Contains("pips would fit its width")) << c.rect.minX << ".." << c.rect.maxX;
    }
    // A fraction far past 1 stays within an int instead of converting out of
    // range; NaN gives no pips.
    CUICounterDisplay counter(&m_root, rectf(0, 100, 0, 20), "Square", 1.0f);
    counter.SetCount(10);
    counter.SetFraction(1.0e30f);
    EXPECT_EQ(INT_MAX, counter.GetFilled());
    counter.SetFraction(-1.0e30f);
    EXPECT_EQ(INT_MIN, counter.GetSolid());
    counter.SetFraction(std::nanf(""));
    EXPECT_EQ(0, counter.GetFilled());
}

TEST_F(ValueDisplayTest, DiskTakesEveryCommandAndNeverDividesByAZeroMaximum)
{
    CUIDiskDisplay disk(&m_root, rectf(0, 64, 0, 64), "Square");
    EXPECT_TRUE(disk.ApplyCommand(0, 250.0f, ""));
    EXPECT_NEAR(3.1415927f / 2.0f, disk.GetAngle(), 1e-6f);
    EXPECT_TRUE(disk.ApplyCommand(3, 7.0f, ""));
    EXPECT_FLOAT_EQ(250.0f, disk.GetValue());
    EXPECT_TRUE(disk.ApplyCommand(5, 0.0f, ""));
    EXPECT_FALSE(disk.IsVisible());
    EXPECT_TRUE(disk.ApplyCommand(4, 0.0f, ""));
    EXPECT_TRUE(disk.IsVisible());

    EXPECT_TRUE(disk.ApplyCommand(1, 0.0f, ""));
    EXPECT_FLOAT_EQ(2.0f * 3.1415927f, disk.GetAngle()) << "a running timer of no length is done";
    disk.ApplyCommand(0, 0.0f, "");
    EXPECT_FLOAT_EQ(0.0f, disk.GetAngle());
    EXPECT_TRUE(std::isfinite(disk.GetAngle()));
}

TEST_F(ValueDisplayGLTest, BarDrawsSolidTransitionAndBackBands)
{
    CUIBarDisplay bar(&m_root, rectf(10, 110, 10, 30));
    SetBarColours(bar);
    bar.SetValue(0.5f);
    bar.SetTransition(0.2f);
    m_gl.ResetState();
    bar.Draw();
    // Solid to 10 + 40, the band to 10 + 50, then the back; the frame is solid.
    EXPECT_EQ('r', ColourAt(m_gl, 30, 20));
    EXPECT_EQ('r', ColourAt(m_gl, 48, 20));
    EXPECT_EQ('g', ColourAt(m_gl, 52, 20));
    EXPECT_EQ('g', ColourAt(m_gl, 58, 20));
    EXPECT_EQ('b', ColourAt(m_gl, 62, 20));
    EXPECT_EQ('b', ColourAt(m_gl, 100, 20));
    EXPECT_EQ('r', ColourAt(m_gl, 80, 29)) << "the frame inside the top edge";
    EXPECT_EQ('r', ColourAt(m_gl, 109, 20)) << "the frame inside the right edge";
    EXPECT_EQ('-', ColourAt(m_gl, 80, 35));

    // Hidden: nothing.
    m_gl.Clear();
    bar.SetVisible(false);
    bar.Draw();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, 128, 128));
}

TEST_F(ValueDisplayGLTest, CounterColoursEachPipAndFillsThePartialOneFromBelow)
{
    // Pitch 20: pip i covers x 10 + 20i .. 26 + 20i and y 24..40 (against the top).
    CUICounterDisplay counter(&m_root, rectf(10, 300, 0, 40), "Square", 1.25f);
    SetBarColours(counter);
    counter.SetCount(5);
    counter.SetFilled(3);
    counter.SetSolid(1);
    counter.SetPartial(0.5f);
    m_gl.ResetState();
    counter.Draw();
    // KRELVANE_UI_COUNTER_SCREENSHOT names a PPM file to look at.
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_COUNTER_SCREENSHOT");
    EXPECT_EQ('r', ColourAt(m_gl, 18, 32));
    EXPECT_EQ('g', ColourAt(m_gl, 38, 32));
    EXPECT_EQ('g', ColourAt(m_gl, 58, 32));
    EXPECT_EQ('r', ColourAt(m_gl, 78, 26)) << "the lower half of the first dim pip";
    EXPECT_EQ('b', ColourAt(m_gl, 78, 37)) << "its upper half";
    EXPECT_EQ('b', ColourAt(m_gl, 98, 26));
    EXPECT_EQ('-', ColourAt(m_gl, 118, 32)) << "only five pips";
    EXPECT_EQ('-', ColourAt(m_gl, 28, 32)) << "the gap between pips";
    EXPECT_EQ('-', ColourAt(m_gl, 18, 20)) << "below the row";
}

TEST_F(ValueDisplayGLTest, DiskWipesThePictureClockwiseFromTwelve)
{
    CUIDiskDisplay disk(&m_root, rectf(0, 64, 0, 64), "Square");
    // Quadrant centres: top right, bottom right, bottom left, top left.
    const int probes[4][2] = {{48, 48}, {48, 16}, {16, 16}, {16, 48}};
    const struct
    {
        float value;
        bool shown[4];
    } cases[] = {
        {0.0f, {true, true, true, true}},        {250.0f, {false, true, true, true}},
        {500.0f, {false, false, true, true}},    {750.0f, {false, false, false, true}},
        {1000.0f, {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        disk.ApplyCommand(0, c.value, "");
        m_gl.ResetState();
        disk.Draw();
        for (int q = 0; q < 4; ++q)
        {
            const bool lit = m_gl.ReadPixel(probes[q][0], probes[q][1]).r > 200;
            EXPECT_EQ(c.shown[q], lit) << "value " << c.value << ", quadrant " << q;
        }
    }
    // At 875 (seven eighths) only the wedge just left of twelve remains.
    disk.ApplyCommand(0, 875.0f, "");
    m_gl.ResetState();
    disk.Draw();
    EXPECT_GT(m_gl.ReadPixel(24, 60).r, 200);
    EXPECT_LT(m_gl.ReadPixel(4, 40).r, 50);
}
} // namespace
