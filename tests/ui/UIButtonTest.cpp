/*
 * Checks a CUIButton from two sides: its answers to mouse calls and commands, and the pixels it
 * draws. The logic tests call the button directly and read the events gathered in m_owner, so the
 * return value and the reported event are checked apart from each other. The drawing test brings
 * the button into a state through ApplyCommand and OnMouseMove, then reads the frame back. Hover
 * and toggle stay in the button between calls, so earlier calls decide which colour a later check
 * sees.
 */
#include "ui/UIButton.h"
#include "ui/UIParent.h"

#include "render/TextureManager.h"

#include "UITestSprites.h"
#include "UITestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using uitest::CRecordingProxy;

namespace
{
const CColour kHighlite(1.0f, 0.9f, 0.1f, 1.0f);
const CColour kToggle(1.0f, 0.5f, 0.3f, 1.0f);

using UIButtonTest = uitest::CSpriteTest;
} // namespace

// The size passed to the constructor acts as a radius: (55, 55) lies about 7.07 from the centre
// and counts, (59.9, 50) just counts, and (60, 50) at exactly 10 does not.
TEST_F(UIButtonTest, TakesLeftClicksStrictlyInsideItsDisc)
{
    CUIButton button(&m_root, vect2f(50, 50), 10.0f, "Square", "Opens the map");
    EXPECT_EQ("Opens the map", button.GetTipText());
    struct Case
    {
        int mouse;
        bool pressed;
        vect2f point;
        bool taken;
        // Differs from taken for a release: the button takes it but sends no event.
        bool reported;
    };
    const Case cases[] = {
        {0, true, vect2f(55, 55), true, true},    {0, false, vect2f(55, 55), true, false},
        {0, true, vect2f(60, 50), false, false}, // on the rim: outside
        {0, true, vect2f(59.9f, 50), true, true}, {1, true, vect2f(50, 50), false, false},
        {2, true, vect2f(50, 50), false, false},
    };
    for (const Case& c : cases)
    {
        // Events pile up over the loop, so the count below needs an empty list for each case.
        m_owner.events.clear();
        EXPECT_EQ(c.taken, button.OnMouseButton(c.mouse, c.point, c.pressed)) << c.mouse << " " << c.point.x;
        ASSERT_EQ(c.reported ? 1u : 0u, m_owner.events.size());
        if (c.reported)
        {
            // Sent although no onclick text was set.
            EXPECT_EQ("", m_owner.events[0].text);
            EXPECT_EQ(&button, m_owner.events[0].sender);
        }
    }
    button.SetScriptHidden(true);
    EXPECT_FALSE(button.OnMouseButton(0, vect2f(50, 50), true));
}

TEST_F(UIButtonTest, HoverTakesThePointerAndReportsEvenEmptyHandlers)
{
    CUIButton button(&m_root, vect2f(50, 50), 10.0f, "Square", "");
    button.SetEventHandler(UIE_ONMOUSEOVER, "Lit");
    // Entering sends "Lit", the second move stays inside and adds nothing, and the third leaves at
    // the rim and sends the unset mouse-out text.
    EXPECT_TRUE(button.OnMouseMove(vect2f(52, 50)));
    EXPECT_TRUE(button.OnMouseMove(vect2f(53, 50)));
    EXPECT_FALSE(button.OnMouseMove(vect2f(60, 50)));
    EXPECT_EQ((std::vector<std::string>{"Lit", ""}), m_owner.Texts());
}

TEST_F(UIButtonTest, HighliteWinsOverToggleWhichWinsOverTheMainColour)
{
    CUIButton button(&m_root, vect2f(50, 50), 10.0f, "Square", "");
    button.SetColour(CColour(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(CColour(0.2f, 0.2f, 0.2f, 1.0f), button.GetDrawColour());
    EXPECT_TRUE(button.ApplyCommand(CUIButton::CMD_TOGGLE_ON, 0.0f, ""));
    button.OnMouseMove(vect2f(50, 50));
    EXPECT_EQ(kHighlite, button.GetDrawColour());
    // Leaving uncovers the toggle colour, which hovering had covered without clearing.
    button.OnMouseMove(vect2f(0, 0));
    EXPECT_EQ(kToggle, button.GetDrawColour());
    EXPECT_TRUE(button.ApplyCommand(CUIButton::CMD_TOGGLE_OFF, 0.0f, ""));
    EXPECT_FALSE(button.IsToggled());

    // Every command is handled; 4 and 5 still show and hide.
    EXPECT_TRUE(button.ApplyCommand(9, 0.0f, ""));
    EXPECT_TRUE(button.ApplyCommand(UIC_HIDE, 0.0f, ""));
    EXPECT_FALSE(button.IsVisible());

    // Its own colours can be replaced; it runs no fade.
    button.SetHighliteColour(CColour(0.0f, 0.0f, 1.0f, 1.0f));
    button.SetToggleColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(CColour(0.0f, 0.0f, 1.0f, 1.0f), button.GetNamedColour("Highlite"));
    button.FadeColourTo(CColour(1.0f, 1.0f, 1.0f, 1.0f), 100);
    button.Update(100);
    EXPECT_EQ(CColour(0.2f, 0.2f, 0.2f, 1.0f), button.GetColour());
}

using UIButtonDraw = uitest::CSpriteGLTest;

TEST_F(UIButtonDraw, SpriteIsCentredAndTintedByState)
{
    CUIButton button(&m_root, vect2f(50, 60), 8.0f, "Square", "");
    struct Case
    {
        bool hovered, toggled;
        int r, g, b;
    };
    // Main colour white; "Highlite" (1, 0.9, 0.1) and "Toggle" (1, 0.5, 0.3).
    const Case cases[] = {
        {false, false, 255, 255, 255}, {false, true, 255, 128, 77}, {true, true, 255, 230, 26}};
    for (const Case& c : cases)
    {
        // One button serves all the cases, so both states are set each time instead of carrying
        // over from the case before.
        button.ApplyCommand(c.toggled ? CUIButton::CMD_TOGGLE_ON : CUIButton::CMD_TOGGLE_OFF, 0, "");
        button.OnMouseMove(c.hovered ? vect2f(50, 60) : vect2f(0, 0));
        m_gl.ResetState();
        button.Draw();
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
        // Radius 8 around (50, 60) gives 16 pixels a side. The maxima are inclusive: 50 - 8 = 42
        // to 50 + 8 - 1 = 57 across, and 52 to 67 in y.
        EXPECT_EQ(42, minX);
        EXPECT_EQ(57, maxX);
        EXPECT_EQ(52, minY);
        EXPECT_EQ(67, maxY);
        const CGLTestContext::Pixel p = m_gl.ReadPixel(50, 60);
        // Scaled to 255, 0.5 gives 127.5 and 0.9 gives 229.5, which may round either way, hence
        // the tolerance of 1.
        EXPECT_NEAR(c.r, p.r, 1) << c.hovered << c.toggled;
        EXPECT_NEAR(c.g, p.g, 1) << c.hovered << c.toggled;
        EXPECT_NEAR(c.b, p.b, 1) << c.hovered << c.toggled;
    }
}
