/*
 * Exercises two pointer widgets: a round image button that takes left presses within its radius,
 * and a rectangular hotspot that notes the hover but lets input pass. Each test hands a new widget
 * to m_root, which owns it from then on, and feeds it points directly or through the root's
 * dispatch calls. Click texts come back through the recording owner m_owner. The drawing tests use
 * a GL fixture instead and read single pixels inside and outside a sprite.
 */
#include "ui/UIHotspot.h"
#include "ui/UIImageButton.h"

#include "render/GL.h"
#include "support/AliasScope.h"

#include "UITestSprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ImageButtonTest : public uitest::CSpriteTest
{
protected:
    CUIImageButton* Add(const vect2f& centre)
    {
        auto* button = new CUIImageButton(&m_root, centre, "Square");
        button->SetEventHandler(UIE_ONCLICK, "Pressed");
        m_root.AddChild(button, "button");
        return button;
    }
};

TEST_F(ImageButtonTest, OnlyALeftPressStrictlyInsideTheRadiusReports)
{
    // "Square" is 16 wide: a radius of 8 around (100, 100).
    CUIImageButton* button = Add(vect2f(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(8.0f, button->GetRadius());
    // The rows run in order against one button, and reports is the running total, not a count per
    // row: the first press makes it 1 and the refused ones leave it there. (104, 103) lies 4 and 3
    // from the centre, a distance of 5, while (108, 100) lies at 8 and fails the strict
    // comparison.
    const struct
    {
        int button;
        vect2f point;
        bool pressed;
        bool taken;
        size_t reports;
    } cases[] = {
        {0, vect2f(104.0f, 103.0f), true, true, 1},
        {0, vect2f(108.0f, 100.0f), true, false, 1}, // exactly on the radius
        {0, vect2f(104.0f, 103.0f), false, true, 1}, // a release is taken, not reported
        {1, vect2f(100.0f, 100.0f), true, false, 1}, // the right button never
        {2, vect2f(100.0f, 100.0f), true, false, 1},
        {0, vect2f(120.0f, 100.0f), true, false, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.taken, button->OnMouseButton(c.button, c.point, c.pressed))
            << c.button << " at " << c.point.x << "," << c.point.y;
        EXPECT_EQ(c.reports, m_owner.Texts().size());
    }
    EXPECT_EQ("Pressed", m_owner.Texts().at(0));

    // An empty click text is still reported.
    button->SetEventHandler(UIE_ONCLICK, "");
    button->OnMouseButton(0, vect2f(100.0f, 100.0f), true);
    ASSERT_EQ(2u, m_owner.events.size());
    EXPECT_EQ("", m_owner.events[1].text);
    EXPECT_EQ(button, m_owner.events[1].sender);

    button->SetVisible(false);
    EXPECT_FALSE(button->OnMouseButton(0, vect2f(100.0f, 100.0f), true));
}

TEST_F(ImageButtonTest, TheScreenFileGivesCentreSpriteAndHoverSprite)
{
    m_dir.Write("screen.svg",
                "<?xml version=\"1.0\"?>\n<svg width=\"200\" height=\"200\" "
                "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">\n"
                "<g inkscape:label=\"Hud\" inkscape:groupmode=\"layer\">\n"
                "<rect inkscape:label=\"info\" x=\"40\" y=\"60\" width=\"20\" height=\"20\" "
                "onclick=\"Info\"><desc>CUIImageButton sprite=Square hoverSprite=Wide</desc></rect>\n"
                "</g>\n</svg>\n");
    CAliasScope alias("UISCREEN", m_dir.Path());
    m_root.LoadSVGUnscaled("UISCREEN:screen.svg");
    // GetChild gives a placeholder rather than null for an unknown name, so the cast fails both
    // for a missing child and for one of another class.
    auto* button = dynamic_cast<CUIImageButton*>(m_root.GetChild("info"));
    ASSERT_NE(nullptr, button);
    // The box 40..60 across and, flipped, 120..140 up.
    EXPECT_FLOAT_EQ(50.0f, button->GetPosition().x);
    // SVG counts y downward, so 60..80 in a drawing 200 high turns into 200 - 80 = 120 up to 200 -
    // 60 = 140.
    EXPECT_FLOAT_EQ(130.0f, button->GetPosition().y);
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(10.0f, 10.0f)));
    EXPECT_TRUE(m_root.DispatchMouseMove(vect2f(52.0f, 131.0f)));
    EXPECT_TRUE(button->IsHovered());
    m_root.DispatchMouseButton(0, vect2f(52.0f, 131.0f), true);
    EXPECT_EQ((std::vector<std::string>{"Info"}), m_owner.Texts());
}

TEST_F(ImageButtonTest, AHotspotNotesTheHoverButLetsTheMotionThrough)
{
    auto* spot = new CUIHotspot(&m_root, rectf(10.0f, 30.0f, 10.0f, 20.0f), "", "Here");
    m_root.AddChild(spot, "spot");
    // (30, 20) is the upper right corner of the box, whose arguments run minX, maxX, minY, maxY.
    // The hotspot hovers yet answers false, so the dispatch reports that nobody took the move.
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(30.0f, 20.0f)));
    EXPECT_TRUE(spot->IsHovered()) << "edges count";
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(31.0f, 20.0f)));
    EXPECT_FALSE(spot->IsHovered());
    EXPECT_FALSE(spot->OnMouseButton(0, vect2f(20.0f, 15.0f), true));
    EXPECT_EQ("Here", spot->GetText());
}

class ImageButtonDraw : public uitest::CSpriteGLTest
{
};

TEST_F(ImageButtonDraw, TheHoverSpriteReplacesTheNormalOneUnderThePointer)
{
    auto* button = new CUIImageButton(&m_root, vect2f(64.0f, 64.0f), "Square");
    button->SetHoverSprite("Wide");
    m_root.AddChild(button, "button");
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    EXPECT_EQ(255, m_gl.ReadPixel(64, 64).r);
    // Centred on 64, the square reaches from 56 to 72 and the hover sprite from 32 to 96, so x =
    // 84 tells the two apart.
    EXPECT_EQ(0, m_gl.ReadPixel(84, 64).r) << "the 16-wide square";

    m_root.DispatchMouseMove(vect2f(66.0f, 66.0f));
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    EXPECT_EQ(255, m_gl.ReadPixel(84, 64).r) << "the 64-wide hover sprite";
    EXPECT_EQ(0, m_gl.ReadPixel(64, 84).r) << "32 high";
}

TEST_F(ImageButtonDraw, AHotspotDrawsItsSpriteInItsMiddleAndNothingWithout)
{
    m_root.AddChild(new CUIHotspot(&m_root, rectf(0.0f, 40.0f, 0.0f, 40.0f), "Square", ""), "a");
    m_root.AddChild(new CUIHotspot(&m_root, rectf(60.0f, 100.0f, 0.0f, 40.0f), "", ""), "b");
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    // The first box has its middle at (20, 20), so the sprite covers 12..28 and leaves (4, 4)
    // black although that point is inside the box.
    EXPECT_EQ(255, m_gl.ReadPixel(20, 20).r);
    EXPECT_EQ(0, m_gl.ReadPixel(4, 4).r);
    EXPECT_EQ(0, m_gl.ReadPixel(80, 20).r);
}
} // namespace
