#include "ui/UIAnnouncement.h"
#include "ui/UINoticeList.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"

#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"

#include "render/TextTestSupport.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kWidth = 256;
constexpr int kHeight = 128;
constexpr int kStep = 16;

// The announcement banner and the notice list drawn with a real face.
class HudTextDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        texttest::LoadTextProgram(m_dir);
        CFlatTexGenerator generator;
        ASSERT_NE(nullptr, CFontManager::GetInstance().CreateFont(std::string("ROOT:") + texttest::SansFile(),
                                                                  20.0f, "UISans", generator, false));
    }
    void TearDown() override
    {
        texttest::ReleaseTextState();
        m_gl.Destroy();
    }
    struct Ink
    {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    bool FindInk(int channel, int threshold, Ink& ink)
    {
        return m_gl.LitBounds(ink.minX, ink.minY, ink.maxX, ink.maxY, channel, threshold);
    }
    // The highest value of a channel in a rectangle.
    int Peak(int x0, int y0, int x1, int y1, int channel)
    {
        int peak = 0;
        for (int level = 255; level > 0 && peak == 0; level -= 5)
        {
            if (m_gl.CountLit(x0, y0, x1, y1, channel, level - 1) > 0)
                peak = level;
        }
        return peak;
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    CUIParent m_root{nullptr};
};

TEST_F(HudTextDraw, TheBannerShowsItsLineInTheMiddleOverAHalfDarkBand)
{
    CUIAnnouncement banner(&m_root, rectf(0.0f, 256.0f, 40.0f, 88.0f), "UISans");
    banner.SetColour(CColour(1.0f, 0.0f, 0.0f, 1.0f));
    m_gl.ResetState();
    banner.Draw();
    Ink none;
    EXPECT_FALSE(FindInk(3, 0, none)) << "an idle banner draws nothing";

    banner.AddAnnouncement("go");
    while (banner.GetState() != CUIAnnouncement::STATE_HOLDING)
        banner.Update(kStep);
    for (int i = 0; i < 20; ++i)
        banner.Update(kStep);
    m_gl.ResetState();
    banner.Draw();

    // The text: red, centred on the band's middle.
    Ink text;
    ASSERT_TRUE(FindInk(0, 100, text));
    EXPECT_NEAR(128, (text.minX + text.maxX + 1) / 2, 2);
    EXPECT_NEAR(64, (text.minY + text.maxY + 1) / 2, 3);
    // The band: black at half strength across the whole width, as tall as the
    // line and a half.
    const CGLTestContext::Pixel band = m_gl.ReadPixel(5, 64);
    EXPECT_EQ(0, band.r);
    EXPECT_NEAR(128, band.a, 2);
    Ink bandInk;
    ASSERT_TRUE(FindInk(3, 100, bandInk));
    EXPECT_EQ(0, bandInk.minX);
    EXPECT_EQ(kWidth - 1, bandInk.maxX);
    EXPECT_NEAR(banner.GetBandHeight() + 2.0f, float(bandInk.maxY - bandInk.minY + 1), 2.0f);

    banner.SetVisible(false);
    m_gl.ResetState();
    banner.Draw();
    EXPECT_FALSE(FindInk(3, 0, none));
}

TEST_F(HudTextDraw, NoticesStandCentredAboveTheBaseLineAndFade)
{
    CUINoticeList list(&m_root);
    list.SetRect(rectf(20.0f, 236.0f, 20.0f, 120.0f));
    list.SetFont("UISans");
    list.AddNotice("Spitters mutated", "", CColour(0.0f, 1.0f, 0.0f, 1.0f));
    list.AddNotice("Hive grows", "", CColour(1.0f, 0.0f, 0.0f, 1.0f));
    m_gl.ResetState();
    list.Draw();

    Ink green, red;
    ASSERT_TRUE(FindInk(1, 100, green));
    ASSERT_TRUE(FindInk(0, 100, red));
    EXPECT_NEAR(128, (green.minX + green.maxX + 1) / 2, 2);
    EXPECT_NEAR(128, (red.minX + red.maxX + 1) / 2, 2);
    // The first line's baseline lies on the list's base at y 20 (descenders
    // aside), the second stacks above it.
    EXPECT_NEAR(20, green.minY, 5);
    EXPECT_GT(red.minY, green.maxY);

    const int fullPeak = Peak(green.minX, green.minY, green.maxX + 1, green.maxY + 1, 1);
    EXPECT_GT(fullPeak, 240);
    // Half-way through the last second the colour and its alpha are both
    // halved, and text blends by its alpha: a quarter of the green.
    for (int i = 0; i < 14; ++i)
        list.Update(250);
    m_gl.ResetState();
    list.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_NOTICE_SCREENSHOT");
    const int peak = Peak(green.minX, green.minY, green.maxX + 1, green.maxY + 1, 1);
    EXPECT_NEAR(64, peak, 8);
}

// Both widgets over a grey backdrop, for the eye (KRELVANE_HUDTEXT_SCREENSHOT).
TEST_F(HudTextDraw, BannerAndNoticesTogether)
{
    CUIAnnouncement banner(&m_root, rectf(0.0f, 256.0f, 70.0f, 110.0f), "UISans");
    banner.SetColour(CColour(1.0f, 0.85f, 0.2f, 1.0f));
    banner.AddAnnouncement("Point captured");
    CUINoticeList list(&m_root);
    list.SetRect(rectf(0.0f, 256.0f, 8.0f, 60.0f));
    list.SetFont("UISans");
    list.AddNotice("Brutes gain armour", "", CColour(1.0f, 0.3f, 0.2f, 1.0f));
    list.AddNotice("Reinforcements ready", "", CColour(0.6f, 1.0f, 0.6f, 1.0f));
    while (banner.GetState() != CUIAnnouncement::STATE_HOLDING)
        banner.Update(kStep);
    for (int i = 0; i < 20; ++i)
        banner.Update(kStep);
    m_gl.ResetState(0.3f, 0.4f, 0.5f, 1.0f);
    banner.Draw();
    list.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_HUDTEXT_SCREENSHOT");
    // The band darkens the backdrop beside the text; the notices keep it below.
    EXPECT_LT(m_gl.ReadPixel(3, 90).b, 100);
    EXPECT_GT(m_gl.ReadPixel(3, 64).b, 120);
}
} // namespace
