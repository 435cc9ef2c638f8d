#include "ui/UIArrowGuide.h"
#include "ui/UIImageWave.h"
#include "ui/UIImageWobbler.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"

#include "render/RawTextureFile.h"
#include "render/TextureManager.h"
#include "support/GameAtlases.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

namespace
{
// "UIHilight_Arrow" as a solid white bar 8 units across and 40 high, centred
// on its pivot: the trail's spacing is half its height, 20.
void LoadBarArrow(const CTempDir& dir)
{
    std::vector<uint8_t> white(8 * 40 * 4, 255);
    CRawTextureFile::Write(dir.File("arrow.raw"), 8, 40, white.data());
    TiXmlDocument document;
    document.Parse(R"(<assets><atlases><atlas id="0" filename="arrow.raw">
  <sprite id="0" tx="0" ty="0" width="8" height="40" offset_x="-4" offset_y="-20" raw_width="8" raw_height="40"/>
  </atlas></atlases><names><sprite id="0" name="UIHilight_Arrow"/></names></assets>)");
    CTextureManager::GetInstance().Clear();
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), dir.Aliased("")));
}

class ArrowGuide : public ::testing::Test
{
protected:
    void SetUp() override { LoadBarArrow(m_dir); }
    void TearDown() override { CTextureManager::GetInstance().Clear(); }

    // A guide along a line 100 long, from (20, 64) to (120, 64).
    CUIArrowGuide* MakeGuide()
    {
        auto* guide = new CUIArrowGuide(&m_root);
        m_root.AddChild(guide, "guide");
        guide->SetFrom(vect2f(20.0f, 64.0f));
        guide->SetTo(vect2f(120.0f, 64.0f));
        guide->SetColour(CColour(1.0f, 0.0f, 0.0f, 1.0f));
        return guide;
    }

    CTempDir m_dir;
    CUIParent m_root{nullptr};
};

class ArrowGuideDraw : public ArrowGuide
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(160, 128)) << m_gl.Error();
        ArrowGuide::SetUp();
    }
    void TearDown() override
    {
        ArrowGuide::TearDown();
        m_gl.Destroy();
    }
    int RedAt(int x, int y) { return m_gl.ReadPixel(x, y).r; }

    CGLTestContext m_gl;
};

TEST_F(ArrowGuide, ArrowsMarchOneSpacingEvery500MsAndFadeInAndOutAtTheEnds)
{
    CUIArrowGuide* guide = MakeGuide();
    struct Case
    {
        int elapsed;
        std::vector<float> along;
        std::vector<float> factor;
    };
    // At 250 ms (half a step) the first arrow stands half a spacing in; the
    // last, at 90, is half past the end (90 / 20 = 4.5).
    const Case cases[] = {
        {250, {10, 30, 50, 70, 90}, {0.5f, 1, 1, 1, 0.5f}},
        {375, {15, 35, 55, 75, 95}, {0.75f, 1, 1, 1, 0.25f}},
        // 500 ms: the first arrow starts again from nothing at 0.
        {500, {0, 20, 40, 60, 80}, {0, 1, 1, 1, 0}},
    };
    int elapsed = 0;
    for (const Case& c : cases)
    {
        guide->Update(c.elapsed - elapsed);
        elapsed = c.elapsed;
        const std::vector<CUIArrowGuide::Arrow> arrows = guide->GetArrows();
        ASSERT_EQ(arrows.size(), c.along.size()) << c.elapsed;
        for (size_t i = 0; i < arrows.size(); ++i)
        {
            EXPECT_NEAR(arrows[i].along, c.along[i], 1e-3f) << c.elapsed << " arrow " << i;
            EXPECT_NEAR(arrows[i].factor, c.factor[i], 1e-3f) << c.elapsed << " arrow " << i;
        }
    }
    // No length, no arrows.
    guide->SetTo(guide->GetFrom());
    EXPECT_TRUE(guide->GetArrows().empty());
}

TEST_F(ArrowGuide, ALifetimeFadesOverItsLast500MsOnTopAndThenHides)
{
    CUIArrowGuide* guide = MakeGuide();
    guide->SetLifetime(3000);
    EXPECT_EQ(guide->GetLifetime(), 3500);
    EXPECT_EQ(guide->GetRemaining(), 3500);
    guide->Update(250); // phase 0.5: the middle arrows show the life factor alone
    EXPECT_NEAR(guide->GetArrows()[2].factor, 1.0f, 1e-3f);
    guide->Update(3000); // 250 ms left
    EXPECT_TRUE(guide->IsVisible());
    EXPECT_NEAR(guide->GetArrows()[2].factor, 0.5f, 1e-3f);
    EXPECT_NEAR(guide->GetArrows()[0].factor, 0.25f, 1e-3f) << "the first arrow's own fade times the trail's";
    guide->Update(249);
    EXPECT_TRUE(guide->IsVisible());
    guide->Update(1);
    EXPECT_FALSE(guide->IsVisible()) << "3500 ms after the call";
    EXPECT_EQ(guide->GetRemaining(), 0);
    EXPECT_EQ(m_root.GetChild("guide"), guide) << "hidden, not removed";

    // Without a lifetime it never hides itself and keeps its strength.
    guide->SetVisible(true);
    guide->ClearLifetime();
    guide->Update(100000);
    EXPECT_TRUE(guide->IsVisible());
    EXPECT_EQ(guide->GetRemaining(), 0);
    guide->Update(250);
    EXPECT_NEAR(guide->GetArrows()[2].factor, 1.0f, 1e-3f);
}

// A marine tab (or any widget) the HUD deletes while the guide, a wobbling
// frame or a wave still follows it: the followers hide, and never reach the
// freed widget again.
TEST_F(ArrowGuide, AFollowedWidgetDeletedFirstHidesTheGuide)
{
    CUIArrowGuide* guide = MakeGuide();
    auto* tab = new CUIRectangle(&m_root, rectf(0, 10, 0, 10));
    m_root.AddChild(tab, "tab");
    guide->SetLinkedElement(tab);
    auto* frame = new CUIImageWobbler(&m_root);
    frame->SetTarget(tab);
    m_root.AddChild(frame, "frame");
    auto* wave = new CUIImageWave(&m_root);
    wave->SetTarget(tab);
    m_root.AddChild(wave, "wave");
    EXPECT_EQ(guide->GetLinkedElement(), tab);
    EXPECT_EQ(frame->GetTarget(), tab);
    EXPECT_TRUE(wave->IsTargetShown());

    tab->Remove();
    m_root.Update(16); // the container deletes it
    EXPECT_EQ(m_root.GetChild("guide"), guide);
    EXPECT_EQ(guide->GetLinkedElement(), nullptr);
    EXPECT_EQ(frame->GetTarget(), nullptr);
    EXPECT_FALSE(wave->IsTargetShown());
    m_root.Update(16);
}

TEST_F(ArrowGuideDraw, TheTrailIsDrawnAlongTheLineWithFadedEnds)
{
    CUIArrowGuide* guide = MakeGuide();
    guide->Update(250);
    m_gl.ResetState();
    guide->Draw();
    // Arrows at 10, 30, 50, 70 and 90 along the line from x 20: bars 8 wide
    // round x 30, 50, 70, 90 and 110. Both end arrows at half strength.
    EXPECT_NEAR(RedAt(30, 64), 128, 2);
    EXPECT_EQ(RedAt(50, 64), 255);
    EXPECT_EQ(RedAt(90, 64), 255);
    EXPECT_NEAR(RedAt(110, 64), 128, 2);
    EXPECT_EQ(m_gl.ReadPixel(50, 64).g, 0);
    // Gaps between the bars, nothing before the first or past the last.
    EXPECT_EQ(RedAt(40, 64), 0);
    EXPECT_EQ(RedAt(24, 64), 0);
    EXPECT_EQ(RedAt(116, 64), 0);
    // The sprite's x axis runs along the line: the bar's 8 units along it,
    // its 40 across.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_NEAR(maxY - minY + 1, 40, 1);
    EXPECT_NEAR(minX, 26, 1);
    EXPECT_NEAR(maxX, 113, 1);
}

TEST_F(ArrowGuideDraw, NothingIsDrawnForAHiddenOrDeletedLinkOrAnEmptyLine)
{
    CUIArrowGuide* guide = MakeGuide();
    guide->Update(250);
    auto* tab = new CUIRectangle(&m_root, rectf(0, 10, 0, 10));
    m_root.AddChild(tab, "tab");
    guide->SetLinkedElement(tab);
    tab->SetVisible(false);
    m_gl.ResetState();
    guide->Draw();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));

    tab->SetVisible(true);
    m_gl.ResetState();
    guide->Draw();
    EXPECT_GT(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()), 0);

    tab->Remove();
    m_root.Update(16);
    m_gl.ResetState();
    guide->Draw();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));

    CUIArrowGuide* empty = MakeGuide();
    empty->SetTo(empty->GetFrom());
    m_gl.ResetState();
    empty->Draw();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));

    // A wobbling frame over a widget deleted first draws nothing either.
    auto* button = new CUIRectangle(&m_root, rectf(0, 10, 0, 10));
    m_root.AddChild(button, "button");
    CUIImageWobbler frame(&m_root);
    frame.SetSprite("UIHilight_Arrow");
    frame.SetPosition(vect2f(60.0f, 60.0f));
    frame.SetTarget(button);
    button->Remove();
    m_root.Update(16);
    m_gl.ResetState();
    frame.Draw();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));
}

// The game's own arrow art, for the eye: KRELVANE_ARROW_SCREENSHOT names the
// picture. A diagonal trail on a HUD-sized surface, half a step in.
TEST(ArrowGuideArt, TheGamesArrowsPointAlongTheTrail)
{
    CGLTestContext gl;
    ASSERT_TRUE(gl.Create(1280, 720)) << gl.Error();
    ASSERT_TRUE(LoadGameAtlases());
    CUIParent root(nullptr);
    auto* guide = new CUIArrowGuide(&root);
    root.AddChild(guide, "guide");
    guide->SetFrom(vect2f(740.0f, 300.0f));
    guide->SetTo(vect2f(1100.0f, 80.0f));
    guide->SetColour(CColour(1.0f, 0.91f, 0.29f, 1.0f));
    guide->Update(250);
    gl.ResetState(0.1f, 0.12f, 0.15f, 1.0f);
    guide->Draw();
    gl.SaveScreenshotIfAsked("KRELVANE_ARROW_SCREENSHOT");
    // Yellow arrows along the line, none off it.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(gl.LitBounds(minX, minY, maxX, maxY, 0, 200));
    EXPECT_GT(minX, 700);
    EXPECT_LT(maxX, 1130);
    EXPECT_GT(gl.CountLit(740, 60, 1110, 320, 0, 200), 200);
    CTextureManager::GetInstance().Clear();
}
} // namespace
