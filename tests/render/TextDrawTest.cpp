#include "render/FlatTexGenerator.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/ShaderManager.h"
#include "render/ShaderProgram.h"
#include "render/TextMesh.h"

#include "TextTestSupport.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 160;
// Ink: the red channel of white text on a transparent clear.
constexpr int kInkChannel = 0;
constexpr int kInkThreshold = 40;

struct Box
{
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class TextDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        texttest::LoadTextProgram(m_dir);
        CFlatTexGenerator generator;
        m_font = CFontManager::GetInstance().CreateFont(std::string("ROOT:") + texttest::SansFile(), 20.0f,
                                                        "TestSans", generator, false);
        ASSERT_NE(m_font, nullptr);
    }
    void TearDown() override
    {
        texttest::ReleaseTextState();
        m_gl.Destroy();
    }

    // Draws the mesh with its origin at (x, y) in white and returns the inked box.
    bool DrawAt(CTextMesh& mesh, float x, float y, Box& ink)
    {
        m_gl.ResetState();
        glTranslatef(x, y, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        mesh.Draw();
        return m_gl.LitBounds(ink.minX, ink.minY, ink.maxX, ink.maxY, kInkChannel, kInkThreshold);
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    CFont* m_font = nullptr;
};
} // namespace

TEST_F(TextDraw, AStringLandsInItsBoxInTheCurrentColour)
{
    CTextMesh mesh(m_font, "Krelvane 42", 0);
    const rectf bounds = mesh.GetBounds();
    ASSERT_GT(bounds.maxX, bounds.minX);
    Box ink;
    ASSERT_TRUE(DrawAt(mesh, 30.0f, 120.0f, ink));
    // The ink fills the laid-out box (anti-aliased edges may fall under the threshold).
    EXPECT_NEAR(ink.minX, 30 + bounds.minX, 2);
    EXPECT_NEAR(ink.maxX + 1, 30 + bounds.maxX, 2);
    EXPECT_NEAR(ink.minY, 120 + bounds.minY, 2);
    EXPECT_NEAR(ink.maxY + 1, 120 + bounds.maxY, 2);
    // The first baseline lies one line height under the origin: capitals reach up
    // close to it, nothing is drawn above it.
    EXPECT_LE(ink.maxY, 120);
    EXPECT_GT(ink.maxY, 120 - m_font->GetLineHeight());

    // Drawn in red, the ink has no green.
    m_gl.ResetState();
    glTranslatef(30.0f, 120.0f, 0.0f);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    mesh.Draw();
    EXPECT_GT(m_gl.CountLit(0, 0, kWidth, kHeight, 0, kInkThreshold), 50);
    EXPECT_EQ(m_gl.CountLit(0, 0, kWidth, kHeight, 1, 8), 0);
}

TEST_F(TextDraw, WordWrapBreaksAtTheWidth)
{
    const char* text = "march through the outer hive";
    CTextMesh single(m_font, text, 0);
    Box line;
    ASSERT_TRUE(DrawAt(single, 10.0f, 150.0f, line));
    ASSERT_GT(line.maxX - 10, 140);

    CTextMesh wrapped(m_font, text, 140);
    Box ink;
    ASSERT_TRUE(DrawAt(wrapped, 10.0f, 150.0f, ink));
    EXPECT_LE(ink.maxX, 10 + 140);
    // At least two lines: the ink reaches a line height further down.
    EXPECT_LT(ink.minY, line.minY - m_font->GetLineHeight() + 2);
    // Drawing repeatedly after a new text reuses the buffer and shows the new text.
    wrapped.SetText("hive", 140);
    Box small;
    ASSERT_TRUE(DrawAt(wrapped, 10.0f, 150.0f, small));
    EXPECT_LT(small.maxX, line.maxX);
    EXPECT_GE(small.minY, line.minY - 1);
}

TEST_F(TextDraw, EmptyTextAndUnknownFontDrawNothing)
{
    CTextMesh empty(m_font, "", 0);
    CTextMesh unknown("NoSuchFont", "words", 0);
    EXPECT_EQ(unknown.GetFont(), CFontManager::GetInstance().GetFont("AlsoMissing"));
    EXPECT_EQ(unknown.GetQuadCount(), 0);
    Box ink;
    EXPECT_FALSE(DrawAt(empty, 10.0f, 100.0f, ink));
    EXPECT_FALSE(DrawAt(unknown, 10.0f, 100.0f, ink));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextDraw, ImmediateDrawingRunsLinesDownward)
{
    const int lineHeight = m_font->GetLineHeight();
    m_gl.ResetState();
    glTranslatef(20.0f, 120.0f, 0.0f);
    EXPECT_EQ(m_font->DrawText("", 0), lineHeight);
    EXPECT_EQ(m_font->DrawText("A", 0), lineHeight);
    Box one;
    ASSERT_TRUE(m_gl.LitBounds(one.minX, one.minY, one.maxX, one.maxY, kInkChannel, kInkThreshold));
    // The first baseline sits at the origin.
    EXPECT_NEAR(one.minY, 120, 1);

    m_gl.ResetState();
    glTranslatef(20.0f, 120.0f, 0.0f);
    EXPECT_EQ(m_font->DrawText("A\nA", 0), 2 * lineHeight);
    Box two;
    ASSERT_TRUE(m_gl.LitBounds(two.minX, two.minY, two.maxX, two.maxY, kInkChannel, kInkThreshold));
    EXPECT_EQ(two.minY, one.minY - lineHeight);
    EXPECT_EQ(two.maxY, one.maxY);
    EXPECT_EQ(two.maxX, one.maxX);

    // Per-glyph wrapping: the glyph that would cross the width starts a new line.
    m_gl.ResetState();
    glTranslatef(20.0f, 120.0f, 0.0f);
    // A glyph ending exactly on the width stays: the second A does, the third wraps.
    const GlyphInfo* a = m_font->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    const int wrap = a->advanceX + a->left + static_cast<int>(a->width);
    EXPECT_EQ(m_font->DrawText("AAAA", wrap), 2 * lineHeight);

    // The newline byte is looked up like any other: a font with a record for
    // it (here the image of A) draws it at the start of the line it opens.
    m_font->Remap('A', '\n');
    m_gl.ResetState();
    glTranslatef(20.0f, 120.0f, 0.0f);
    EXPECT_EQ(m_font->DrawText("\n", 0), 2 * lineHeight);
    Box newline;
    ASSERT_TRUE(
        m_gl.LitBounds(newline.minX, newline.minY, newline.maxX, newline.maxY, kInkChannel, kInkThreshold));
    EXPECT_EQ(newline.minY, one.minY - lineHeight);
    EXPECT_EQ(newline.maxX, one.maxX);
}

TEST_F(TextDraw, TheGamesOwnTextProgramDrawsIt)
{
    CShaderManager::GetInstance().Clear();
    ASSERT_TRUE(LoadGameShaders());
    CTextMesh::ForgetProgram();
    ASSERT_TRUE(CShaderManager::GetInstance().GetProgram("Text")->IsValid());

    CTextMesh mesh(m_font, "Krelvane", 0);
    Box ink;
    ASSERT_TRUE(DrawAt(mesh, 30.0f, 120.0f, ink));
    const rectf bounds = mesh.GetBounds();
    EXPECT_NEAR(ink.minX, 30 + bounds.minX, 2);
    EXPECT_NEAR(ink.maxY + 1, 120 + bounds.maxY, 2);
}
