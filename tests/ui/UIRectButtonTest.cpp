/*
 * Checks a sprite button's placement, clicks, hover state and drawn colour. The input tests call
 * the mouse handlers directly and compare both the return value, which says whether the button
 * took the input, and the events recorded by m_owner. The drawing test renders into a GL context
 * and reads pixels back, using the same hover handler to switch colour.
 */
#include "ui/UIParent.h"
#include "ui/UIRectButton.h"

#include "render/TextureManager.h"

#include "UITestSprites.h"
#include "UITestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using uitest::CRecordingProxy;

namespace
{
using UIRectButtonTest = uitest::CSpriteTest;
} // namespace

TEST_F(UIRectButtonTest, SpriteStandsAtTheCentreRoundedDown)
{
    // Rectangles are given as minX, maxX, minY, maxY. The first centre is exactly (20, 30); the
    // second is (20.5, 30.5), which must round down to the same point.
    CUIRectButton even(&m_root, rectf(10, 30, 20, 40), "Square", "Label", "Go");
    CUIRectButton odd(&m_root, rectf(10, 31, 20, 41), "Square", "Label", "Go");
    EXPECT_EQ(vect2f(20, 30), even.GetSpriteOrigin());
    EXPECT_EQ(vect2f(20, 30), odd.GetSpriteOrigin());
    EXPECT_EQ("Label", even.GetText());
    // Its bounds are the base's: empty.
    EXPECT_EQ(0.0f, even.GetBounds().maxX);
}

TEST_F(UIRectButtonTest, LeftPressInsideSendsTheClickTextOnce)
{
    CUIRectButton button(&m_root, rectf(10, 30, 20, 40), "Square", "Label", "Go");
    struct Case
    {
        int mouse;
        bool pressed;
        vect2f point;
        bool taken;
        bool sent;
    };
    const Case cases[] = {
        {0, true, vect2f(10, 20), true, true},   // the corner counts as inside
        {0, false, vect2f(10, 20), true, false}, // a release is taken silently
        {1, true, vect2f(20, 30), false, false},
        {0, true, vect2f(9.5f, 30), false, false},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case so that the count below covers one call.
        m_owner.events.clear();
        EXPECT_EQ(c.taken, button.OnMouseButton(c.mouse, c.point, c.pressed)) << c.mouse << " " << c.point.x;
        // An assertion rather than an expectation, because events[0] is read next and must exist.
        ASSERT_EQ(c.sent ? 1u : 0u, m_owner.events.size());
        if (c.sent)
        {
            EXPECT_EQ("Go", m_owner.events[0].text);
            EXPECT_EQ(&button, m_owner.events[0].sender);
        }
    }
    // An empty click text is sent all the same.
    CUIRectButton silent(&m_root, rectf(10, 30, 20, 40), "Square", "", "");
    m_owner.events.clear();
    EXPECT_TRUE(silent.OnMouseButton(0, vect2f(20, 30), true));
    EXPECT_EQ(std::vector<std::string>{""}, m_owner.Texts());
    // Ignoring input refuses even a left press at the centre.
    silent.SetIgnoreInput(true);
    EXPECT_FALSE(silent.OnMouseButton(0, vect2f(20, 30), true));
}

TEST_F(UIRectButtonTest, HoverFollowsThePointerWhileVisibleEvenIgnoringInput)
{
    CUIRectButton button(&m_root, rectf(10, 30, 20, 40), "Square", "", "Go");
    // The maximum corner (30, 40) counts as inside too; one unit further right does not.
    EXPECT_TRUE(button.OnMouseMove(vect2f(30, 40)));
    EXPECT_TRUE(button.IsHovered());
    EXPECT_FALSE(button.OnMouseMove(vect2f(31, 40)));
    EXPECT_FALSE(button.IsHovered());

    button.SetIgnoreInput(true);
    // Sets the hover flag that the hidden button must still hold below.
    EXPECT_TRUE(button.OnMouseMove(vect2f(20, 30)));
    button.SetIgnoreInput(false);

    // Hidden: moves change nothing.
    EXPECT_TRUE(button.ApplyCommand(UIC_HIDE, 0.0f, ""));
    // The point is outside, so a visible button would have dropped its hover here.
    EXPECT_FALSE(button.OnMouseMove(vect2f(100, 100)));
    EXPECT_TRUE(button.IsHovered());
    // This command is reported as handled but does not bring the button back.
    EXPECT_TRUE(button.ApplyCommand(7, 0.0f, ""));
    EXPECT_FALSE(button.IsVisible());
    EXPECT_TRUE(m_owner.events.empty()) << "hover reports nothing";
}

using UIRectButtonDraw = uitest::CSpriteGLTest;

TEST_F(UIRectButtonDraw, DrawsWhiteOrYellowAtTheRoundedCentre)
{
    CUIRectButton button(&m_root, rectf(10, 31, 20, 41), "Square", "", "Go");
    for (const bool hovered : {false, true})
    {
        // (0, 0) lies outside the button, so the first pass draws it without hover.
        button.OnMouseMove(hovered ? vect2f(20, 30) : vect2f(0, 0));
        m_gl.ResetState();
        button.Draw();
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        // The bounds are inclusive pixels: 16 units around x 20 cover 12..27, and around y 30 they
        // cover 22..37.
        ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
        // The 16-unit sprite around (20, 30).
        EXPECT_EQ(12, minX);
        EXPECT_EQ(27, maxX);
        EXPECT_EQ(22, minY);
        EXPECT_EQ(37, maxY);
        const CGLTestContext::Pixel p = m_gl.ReadPixel(20, 30);
        EXPECT_EQ(255, p.r);
        // Blue separates the colours best, 255 against 26; the tolerance of 1 allows for rounding
        // to bytes.
        EXPECT_NEAR(hovered ? 230 : 255, p.g, 1);
        EXPECT_NEAR(hovered ? 26 : 255, p.b, 1);
    }
}
