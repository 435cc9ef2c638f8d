#include "ui/UIScrollBar.h"

#include "audio/AudioEngine.h"

#include "UITestSprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The test atlas's scroll bar sprites: a 16 x 16 thumb, an 8 x 16 track tile
// and an 8 x 4 cap.
class ScrollBarTest : public uitest::CSpriteTest
{
protected:
    void SetUp() override
    {
        uitest::CSpriteTest::SetUp();
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
        m_bar = new CUIScrollBar(&m_root);
        m_root.AddChild(m_bar, "bar");
        m_bar->SetEventHandler(UIE_ONMOUSEMOVE, "scrolled");
        m_bar->SetEventHandler(UIE_ONMOUSEOVER, "over");
        m_bar->SetEventHandler(UIE_ONMOUSEOUT, "out");
    }
    void TearDown() override
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        uitest::CSpriteTest::TearDown();
    }
    int Count(const std::vector<std::string>& list, const std::string& text) const
    {
        int n = 0;
        for (const std::string& item : list)
        {
            n += item == text ? 1 : 0;
        }
        return n;
    }

    CUIScrollBar* m_bar = nullptr;
    std::vector<std::string> m_sounds;
};

TEST_F(ScrollBarTest, PositionsClampAndRunTopToBottomOrLeftToRight)
{
    struct Case
    {
        bool vertical;
        float value;
        float thumbAlong; // the thumb's y (vertical) or x
        float read;
    };
    const Case cases[] = {
        {true, -1.0f, 200.0f, 0.0f}, {true, 2.0f, 0.0f, 1.0f},    {true, 0.25f, 150.0f, 0.25f},
        {false, -1.0f, 0.0f, 0.0f},  {false, 2.0f, 200.0f, 1.0f}, {false, 0.25f, 50.0f, 0.25f},
    };
    for (const Case& c : cases)
    {
        m_bar->SetVertical(c.vertical);
        m_bar->SetRect(c.vertical ? rectf(0, 20, 0, 200) : rectf(0, 200, 0, 20));
        EXPECT_FLOAT_EQ(0.5f, m_bar->GetPosition()) << "a new track starts in the middle";
        m_bar->SetPosition(c.value);
        const vect2f thumb = m_bar->GetThumbPosition();
        EXPECT_FLOAT_EQ(c.thumbAlong, c.vertical ? thumb.y : thumb.x) << c.vertical << " " << c.value;
        EXPECT_FLOAT_EQ(10.0f, c.vertical ? thumb.x : thumb.y) << "centred across";
        EXPECT_FLOAT_EQ(c.read, m_bar->GetPosition()) << c.vertical << " " << c.value;
    }
    EXPECT_TRUE(m_owner.events.empty()) << "setting the value reports nothing";
    EXPECT_TRUE(m_sounds.empty()) << "and plays nothing";

    // A track of no length has one position.
    m_bar->SetRect(rectf(5, 5, 5, 5));
    m_bar->SetPosition(1.0f);
    EXPECT_FLOAT_EQ(0.5f, m_bar->GetPosition());
}

TEST_F(ScrollBarTest, DraggingTheThumbStaysOnTheTrackAndReportsEveryMove)
{
    m_bar->SetRect(rectf(0, 20, 0, 200));
    const vect2f thumb = m_bar->GetThumbPosition(); // (10, 100)

    m_root.DispatchMouseMove(thumb + vect2f(3.0f, 2.0f));
    EXPECT_TRUE(m_bar->IsHovered());
    EXPECT_FALSE(m_root.DispatchMouseButton(0, thumb + vect2f(3.0f, 2.0f), true))
        << "presses pass on to what lies below";
    EXPECT_TRUE(m_bar->IsDragging());
    EXPECT_EQ(std::vector<std::string>{"UIMenuClick"}, m_sounds);

    // The grab point keeps its distance from the thumb's centre.
    EXPECT_TRUE(m_bar->OnMouseMove(vect2f(300.0f, 52.0f)));
    EXPECT_FLOAT_EQ(50.0f, m_bar->GetThumbPosition().y);
    EXPECT_TRUE(m_bar->IsHovered()) << "a drag keeps the hover wherever the pointer goes";
    m_bar->OnMouseMove(vect2f(10.0f, -5000.0f));
    EXPECT_FLOAT_EQ(0.0f, m_bar->GetThumbPosition().y);
    EXPECT_FLOAT_EQ(1.0f, m_bar->GetPosition());
    m_bar->OnMouseMove(vect2f(10.0f, 5000.0f));
    EXPECT_FLOAT_EQ(0.0f, m_bar->GetPosition());

    // The right button neither ends nor starts a drag.
    m_bar->OnMouseButton(1, vect2f(10.0f, 5000.0f), false);
    EXPECT_TRUE(m_bar->IsDragging());
    m_bar->OnMouseButton(0, vect2f(10.0f, 5000.0f), false);
    EXPECT_FALSE(m_bar->IsDragging());
    m_bar->OnMouseMove(vect2f(300.0f, 300.0f));
    EXPECT_FALSE(m_bar->IsHovered());
    EXPECT_EQ((std::vector<std::string>{"over", "scrolled", "scrolled", "scrolled", "out"}), m_owner.Texts());
}

TEST_F(ScrollBarTest, SmallMovesReportEachTimeButTickOncePerHundredth)
{
    // 250 long: one unit is 0.004 of the range.
    m_bar->SetRect(rectf(0, 20, 0, 250));
    m_bar->SetPosition(0.0f); // at the top, and the last tick was at 0
    const vect2f start = m_bar->GetThumbPosition();
    m_bar->OnMouseButton(0, start, true);
    m_sounds.clear();
    for (int i = 1; i <= 7; ++i)
    {
        m_bar->OnMouseMove(start - vect2f(0.0f, static_cast<float>(i)));
    }
    EXPECT_EQ(7, Count(m_owner.Texts(), "scrolled"));
    // 0.004 and 0.008 stay within a hundredth of 0; 0.012 ticks, then 0.024.
    EXPECT_EQ(2, Count(m_sounds, "UIScrollbarMoved"));
}

TEST_F(ScrollBarTest, APressOnTheTrackJumpsTheThumbWithoutDragging)
{
    m_bar->SetVertical(false);
    m_bar->SetRect(rectf(0, 200, 0, 20));
    m_bar->OnMouseButton(0, vect2f(150.0f, 5.0f), true);
    EXPECT_FLOAT_EQ(150.0f, m_bar->GetThumbPosition().x);
    EXPECT_FLOAT_EQ(10.0f, m_bar->GetThumbPosition().y);
    EXPECT_FALSE(m_bar->IsDragging());
    EXPECT_EQ(std::vector<std::string>{"scrolled"}, m_owner.Texts());
    m_bar->OnMouseMove(vect2f(20.0f, 5.0f));
    EXPECT_FLOAT_EQ(150.0f, m_bar->GetThumbPosition().x);

    // Outside the track, or while hidden, a press changes nothing.
    m_bar->OnMouseButton(0, vect2f(250.0f, 5.0f), true);
    m_bar->SetVisible(false);
    m_bar->OnMouseButton(0, vect2f(20.0f, 5.0f), true);
    EXPECT_FLOAT_EQ(150.0f, m_bar->GetThumbPosition().x);
}

using ScrollBarGLTest = uitest::CSpriteGLTest;

TEST_F(ScrollBarGLTest, DrawsTilesCapsAndThumbInBothOrientations)
{
    CUIScrollBar vertical(&m_root);
    vertical.SetRect(rectf(20, 36, 20, 70)); // tiles at 20, 36, 52 and one cut to 68..70
    CUIScrollBar horizontal(&m_root);
    horizontal.SetVertical(false);
    horizontal.SetRect(rectf(50, 110, 100, 110));
    m_gl.ResetState();
    vertical.Draw();
    horizontal.Draw();
    // KRELVANE_UI_SCROLLBAR_SCREENSHOT names a PPM file to look at.
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_SCROLLBAR_SCREENSHOT");

    const struct
    {
        int x, y;
        bool lit;
        const char* what;
    } probes[] = {
        {28, 25, true, "a full tile"},
        {25, 69, true, "the cut tile"},
        {22, 25, false, "beside the tile"},
        {28, 72, true, "the upper cap"},
        {28, 18, true, "the lower cap"},
        {28, 76, false, "beyond the upper cap"},
        {28, 14, false, "beyond the lower cap"},
        {22, 45, true, "the thumb, wider than the track"},
        {60, 102, true, "a turned tile"},
        {60, 99, false, "below the turned tile"},
        {112, 105, true, "the right cap"},
        {47, 105, true, "the left cap"},
        {116, 105, false, "beyond the right cap"},
        {80, 112, true, "the horizontal thumb"},
    };
    for (const auto& p : probes)
    {
        EXPECT_EQ(p.lit, m_gl.ReadPixel(p.x, p.y).r > 200) << p.what << " at " << p.x << ", " << p.y;
    }
}

// A screen file's track of astronomic length, or one so far out that adding
// a tile no longer moves along it, held the frame for ever. The start of the
// track is drawn as before; the rest, past the tile limit, is not.
TEST_F(ScrollBarGLTest, AnAbsurdTrackEndsItsDrawing)
{
    CUIScrollBar longTrack(&m_root);
    longTrack.SetRect(rectf(20, 36, 20, 3.0e38f));
    CUIScrollBar farTrack(&m_root);
    farTrack.SetVertical(false);
    farTrack.SetRect(rectf(1.0e30f, 2.0e30f, 100, 110));
    m_gl.ResetState();
    longTrack.Draw();
    farTrack.Draw();
    EXPECT_TRUE(m_gl.ReadPixel(28, 25).r > 200) << "the first tile of the long track";
    EXPECT_TRUE(m_gl.ReadPixel(28, 18).r > 200) << "its lower cap";
}
} // namespace
