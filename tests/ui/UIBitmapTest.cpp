/*
 * Checks how a bitmap widget answers the mouse, how it sizes itself to a frame or a sprite, and
 * which pixels it lights. The input and layout tests call the widget directly and read its reports
 * back from the fixture's m_owner. The drawing test runs on a GL fixture and reads the surface
 * back. The tests share the sprites "Square" (16 x 16) and "Wide" (64 x 32), while "Missing"
 * stands for a sprite without a size.
 */
#include "ui/UIBitmap.h"
#include "ui/UIParent.h"

#include "render/Sprite.h"
#include "render/TextureManager.h"

#include "UITestSprites.h"
#include "UITestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using uitest::CRecordingProxy;

namespace
{
// Compares edge by edge with non-fatal checks, so one failure still shows the other edges.
// Failures are reported at these lines, so a caller that loops over cases needs a trace to tell
// which one failed.
void ExpectRect(const rectf& expected, const rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.minX, actual.minX);
    EXPECT_FLOAT_EQ(expected.maxX, actual.maxX);
    EXPECT_FLOAT_EQ(expected.minY, actual.minY);
    EXPECT_FLOAT_EQ(expected.maxY, actual.maxY);
}

using UIBitmapTest = uitest::CSpriteTest;
} // namespace

// Taking a click and reporting it are separate. A visible bitmap takes either a press or a release
// of any tested button on its rectangle, edges included, even without a handler; a report also
// needs button 0, a press and a handler.
TEST_F(UIBitmapTest, TakesEveryClickOnItAndReportsOnlyALeftPress)
{
    struct Case
    {
        int button;
        bool pressed;
        vect2f point;
        bool handler;
        bool taken;
        bool reported;
    };
    const Case cases[] = {
        {0, true, vect2f(5, 5), true, true, true},    {0, true, vect2f(0, 10), true, true, true}, // corner
        {0, false, vect2f(5, 5), true, true, false},  {1, true, vect2f(5, 5), true, true, false},
        {2, true, vect2f(5, 5), true, true, false},   {0, true, vect2f(5, 5), false, true, false},
        {0, true, vect2f(11, 5), true, false, false},
    };
    for (const Case& c : cases)
    {
        // The owner is shared by all the cases, so the reports of the previous one must go before
        // this one is counted.
        m_owner.events.clear();
        // A new bitmap for each case, so that a handler set in one does not carry over to the
        // next.
        CUIBitmap bitmap(&m_root, rectf(0, 10, 0, 10), "Square");
        if (c.handler)
        {
            bitmap.SetEventHandler(UIE_ONCLICK, "Portrait");
        }
        EXPECT_EQ(c.taken, bitmap.OnMouseButton(c.button, c.point, c.pressed)) << "button " << c.button;
        EXPECT_EQ(c.reported ? 1u : 0u, m_owner.events.size()) << "button " << c.button;
    }
    CUIBitmap hidden(&m_root, rectf(0, 10, 0, 10), "Square");
    hidden.SetVisible(false);
    EXPECT_FALSE(hidden.OnMouseButton(0, vect2f(5, 5), true));
}

TEST_F(UIBitmapTest, ReportsHoverCrossingsButLeavesTheHoverToWidgetsBelow)
{
    CUIBitmap bitmap(&m_root, rectf(0, 10, 0, 10), "Square");
    bitmap.SetEventHandler(UIE_ONMOUSEOVER, "Over");
    bitmap.SetEventHandler(UIE_ONMOUSEOUT, "Out");
    EXPECT_FALSE(bitmap.OnMouseMove(vect2f(5, 5)));
    // Still inside, so this is no crossing and adds no second "Over".
    EXPECT_FALSE(bitmap.OnMouseMove(vect2f(6, 5)));
    EXPECT_EQ(std::vector<std::string>{"Over"}, m_owner.Texts());

    // Blocked: no report and the hover state stays, so no "Out" either later.
    bitmap.SetIgnoreInput(true);
    EXPECT_FALSE(bitmap.OnMouseMove(vect2f(50, 5)));
    EXPECT_EQ(std::vector<std::string>{"Over"}, m_owner.Texts());
    bitmap.SetIgnoreInput(false);
    // The bitmap still counts as hovered from before the block, so coming back is not a crossing;
    // only the next move, off it, reports "Out".
    EXPECT_FALSE(bitmap.OnMouseMove(vect2f(5, 5)));
    EXPECT_FALSE(bitmap.OnMouseMove(vect2f(50, 5)));
    EXPECT_EQ((std::vector<std::string>{"Over", "Out"}), m_owner.Texts());
}

// The sprite is scaled until it covers both sides of the frame and is centred on it. "Wide" on 400
// x 100 would be only 200 wide at the frame's height, so the width decides: 400 x 200, from y -50
// to 150.
TEST_F(UIBitmapTest, FitToFrameCoversTheFrameWithTheSpritesProportions)
{
    struct Case
    {
        const char* sprite;
        rectf frame;
        rectf fitted;
    };
    const Case cases[] = {
        {"Square", rectf(0, 200, 0, 100), rectf(0, 200, -50, 150)}, // overflows up and down
        {"Square", rectf(0, 100, 0, 200), rectf(-50, 150, 0, 200)}, // overflows left and right
        {"Wide", rectf(0, 100, 0, 100), rectf(-50, 150, 0, 100)},   // 2:1 on a square
        {"Wide", rectf(0, 400, 0, 100), rectf(0, 400, -50, 150)},
        {"Missing", rectf(0, 40, 0, 30), rectf(0, 40, 0, 30)}, // no proportions: the frame
        {"Square", rectf(0, 40, 5, 5), rectf(0, 40, -15, 25)}, // a flat frame: its width decides
    };
    for (const Case& c : cases)
    {
        // Starts with an empty rectangle, so the result can come only from the frame and the
        // sprite.
        CUIBitmap bitmap(&m_root, rectf(), c.sprite);
        bitmap.FitToFrame(c.frame);
        SCOPED_TRACE(c.sprite);
        ExpectRect(c.fitted, bitmap.GetRect());
    }
}

TEST_F(UIBitmapTest, SetSpriteResizesAroundTheOldCentreOnlyWhenAsked)
{
    CUIBitmap bitmap(&m_root, rectf(100, 120, 50, 70), "Square");
    bitmap.SetSprite("Wide", false);
    ExpectRect(rectf(100, 120, 50, 70), bitmap.GetRect());
    EXPECT_EQ(CTextureManager::GetInstance().GetSprite("Wide"), bitmap.GetSprite());
    bitmap.SetSprite("Wide", true);
    // The old centre is (110, 60) and "Wide" is 64 x 32, so the edges lie 32 to either side and 16
    // above and below.
    ExpectRect(rectf(78, 142, 44, 76), bitmap.GetRect());
    EXPECT_EQ(&bitmap, bitmap.ToCUIBitmap());
}

using UIBitmapDraw = uitest::CSpriteGLTest;

TEST_F(UIBitmapDraw, SpriteFillsItsRectangleExactlyInTheMainColour)
{
    // A 16 x 16 sprite over 60 x 30 and a 64 x 32 one over 20 x 40.
    struct Case
    {
        const char* sprite;
        rectf rect;
    };
    // Neither rectangle has its sprite's proportions, so the sprite has to be stretched on both
    // axes to fill it.
    const Case cases[] = {{"Square", rectf(20, 80, 40, 70)}, {"Wide", rectf(50, 70, 10, 50)}};
    for (const Case& c : cases)
    {
        m_gl.ResetState();
        CUIBitmap bitmap(&m_root, c.rect, c.sprite);
        bitmap.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
        bitmap.Draw();
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        // Fatal, because the bounds compared below mean nothing if no pixel was lit.
        ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY)) << c.sprite;
        EXPECT_EQ(int(c.rect.minX), minX) << c.sprite;
        // The bounds name the last lit pixel, while the rectangle's far edge lies one past it: x
        // 20 to 80 lights pixels 20 to 79.
        EXPECT_EQ(int(c.rect.maxX) - 1, maxX) << c.sprite;
        EXPECT_EQ(int(c.rect.minY), minY) << c.sprite;
        EXPECT_EQ(int(c.rect.maxY) - 1, maxY) << c.sprite;
        const CGLTestContext::Pixel p = m_gl.ReadPixel(int(c.rect.GetCentre().x), int(c.rect.GetCentre().y));
        EXPECT_EQ(0, p.r);
        EXPECT_EQ(255, p.g);

        // Hidden, or with a sprite that has no size, it draws nothing.
        m_gl.ResetState();
        // Both draws go to the same cleared surface, so the single check at the end covers the
        // hidden bitmap and the one without a size. It is shown again before the second draw, or
        // that draw would prove nothing about the sprite.
        bitmap.SetVisible(false);
        bitmap.Draw();
        bitmap.SetVisible(true);
        bitmap.SetSprite("Missing", false);
        bitmap.Draw();
        EXPECT_FALSE(m_gl.LitBounds(minX, minY, maxX, maxY)) << c.sprite;
    }
}
