/*
 * Draws text widgets with a real font into an off-screen GL picture and checks them by reading the
 * pixels back. Each test gets a fresh context, text program and "UISans" font from the fixture,
 * then builds its widget on the stack under a root that has no owner. Most checks go through one
 * helper that draws the widget alone and returns the box of lit pixels in one colour channel,
 * which is compared with the widget's own bounds, scale or offsets. Tolerances of a pixel or two
 * absorb the glyphs' soft edges and rounding.
 */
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

class UITextRectDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context has to exist before the text program and the font are made. A failed ASSERT
        // here ends SetUp, and gtest then skips the test body but still runs TearDown.
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        texttest::LoadTextProgram(m_dir);
        CFlatTexGenerator generator;
        ASSERT_NE(nullptr, CFontManager::GetInstance().CreateFont(std::string("ROOT:") + texttest::SansFile(),
                                                                  20.0f, "UISans", generator, false));
    }
    void TearDown() override
    {
        // Text state is released while the context still exists, the reverse of the order in
        // SetUp.
        texttest::ReleaseTextState();
        m_gl.Destroy();
    }
    struct Ink
    {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    // Lit pixels of one channel (0 r, 1 g, 2 b) after drawing the widget alone.
    bool DrawAndFindInk(CUITextRect& text, int channel, Ink& ink)
    {
        // Starts each picture afresh, so ink from an earlier draw in the same test can't widen the
        // box.
        m_gl.ResetState();
        text.Draw();
        return m_gl.LitBounds(ink.minX, ink.minY, ink.maxX, ink.maxY, channel, 60);
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    CUIParent m_root{nullptr};
};
} // namespace

TEST_F(UITextRectDraw, TextLandsWhereItsBoundsSayInTheMainColour)
{
    CUITextRect text(&m_root, rectf(20, 236, 20, 100), "UISans", "Squad 7");
    text.SetHorizontalAlign(2);
    text.SetVerticalAlign(2);
    text.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    Ink ink;
    ASSERT_TRUE(DrawAndFindInk(text, 1, ink));
    const rectf bounds = text.GetBounds();
    EXPECT_NEAR(bounds.minX, ink.minX, 2);
    // The lit maximum is the last pixel inside the text, while the bounds give its edge, hence the
    // + 1.
    EXPECT_NEAR(bounds.maxX, ink.maxX + 1, 2);
    EXPECT_NEAR(bounds.minY, ink.minY, 2);
    EXPECT_NEAR(bounds.maxY, ink.maxY + 1, 2);
    // Centred in the rectangle.
    EXPECT_NEAR(128, (ink.minX + ink.maxX + 1) / 2, 2);
    EXPECT_NEAR(60, (ink.minY + ink.maxY + 1) / 2, 2);
    Ink red;
    EXPECT_FALSE(DrawAndFindInk(text, 0, red)) << "no red in green text";

    text.SetVisible(false);
    EXPECT_FALSE(DrawAndFindInk(text, 1, ink));
}

TEST_F(UITextRectDraw, DropShadowIsDrawnBeneathAtItsOffset)
{
    CUITextRect text(&m_root, rectf(40, 236, 20, 100), "UISans", "Alert");
    text.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    Ink plain;
    ASSERT_TRUE(DrawAndFindInk(text, 1, plain));

    text.SetDropShadow(true);
    // A red shadow under a green face lets one picture be measured twice: red finds only the
    // shadow, green only the face.
    text.SetShadowColour(CColour(1.0f, 0.0f, 0.0f, 1.0f));
    text.SetShadowOffset(vect2f(4, -4));
    Ink shadow, face;
    ASSERT_TRUE(DrawAndFindInk(text, 0, shadow));
    ASSERT_TRUE(DrawAndFindInk(text, 1, face));
    EXPECT_EQ(plain.minX, face.minX);
    EXPECT_EQ(plain.maxY, face.maxY);
    EXPECT_NEAR(plain.minX + 4, shadow.minX, 1);
    EXPECT_NEAR(plain.maxY - 4, shadow.maxY, 1);
}

TEST_F(UITextRectDraw, MaxWidthShrinksTheDrawnTextOnly)
{
    CUITextRect text(&m_root, rectf(10, 246, 20, 100), "UISans", "Reinforcements");
    text.SetColour(CColour(1.0f, 1.0f, 1.0f, 1.0f));
    Ink full;
    ASSERT_TRUE(DrawAndFindInk(text, 1, full));
    const float width = text.GetBounds().maxX - text.GetBounds().minX;
    text.SetMaxWidth(width / 2.0f);
    // SetMaxWidth only stores the limit; setting the same text again places it anew and applies
    // the scale.
    text.SetText("Reinforcements");
    ASSERT_FLOAT_EQ(0.5f, text.GetScale());
    Ink half;
    ASSERT_TRUE(DrawAndFindInk(text, 1, half));
    EXPECT_NEAR((full.maxX - full.minX) / 2.0f, half.maxX - half.minX, 2);
    // Shrunk about the middle of the text, so it stays centred on the same x.
    EXPECT_NEAR((full.minX + full.maxX) / 2.0f, (half.minX + half.maxX) / 2.0f, 2);
    EXPECT_EQ(width, text.GetBounds().maxX - text.GetBounds().minX);
}

TEST_F(UITextRectDraw, CaretPulsesBrightThenDimBeforeItsGlyph)
{
    CUITextRect text(&m_root, rectf(20, 236, 20, 100), "UISans", "");
    text.SetColour(CColour(1.0f, 1.0f, 1.0f, 1.0f));
    text.SetEditable(true);
    text.SetCaret(0);
    const vect2f origin = text.GetTextOrigin();
    // Sample the middle of the 2-pixel caret, half a line below the origin.
    const int x = int(origin.x + text.GetCaretPosition().x) + 1;
    const int y = int(origin.y) - 5;

    struct Step
    {
        int dt;
        int level; // 0.8 or 0.5 of white
    };
    // The times add up to 0, 400, 600, 999 and 1000 ms: bright at 0 and 400, dim at 600 and 999,
    // bright again at 1000, so one pulse lasts a second.
    const Step steps[] = {{0, 204}, {400, 204}, {200, 128}, {399, 128}, {1, 204}};
    for (const Step& s : steps)
    {
        text.Update(s.dt);
        m_gl.ResetState();
        text.Draw();
        EXPECT_NEAR(s.level, m_gl.ReadPixel(x, y).r, 1) << "after " << s.dt;
    }

    // Typing moves it: at the end of "AB" it stands on the right of B's image.
    text.SetText("AB");
    // Index 2 is past the last glyph, so there is none to stand before.
    text.SetCaret(2);
    EXPECT_EQ(text.GetTextMesh().GetGlyphRect(1).maxX, text.GetCaretPosition().x);
}
