#include "render/Font.h"
#include "render/TextMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kLineHeight = 10;
constexpr int kAdvance = 10;
constexpr int kSpaceAdvance = 5;
constexpr int kLeft = 1;
constexpr int kInkWidth = 8;
constexpr int kTop = 7;

// A font with exact, simple metrics: every letter and digit advances 10 pixels
// and has a 8 x 7 image one pixel right of the pen; a space advances 5 and has
// an empty image. Byte 1 has no glyph.
void MakeFakeFont(CFont& font)
{
    font.SetMetrics(kLineHeight, 256);
    GlyphInfo letter;
    letter.width = kInkWidth;
    letter.height = kTop;
    letter.left = kLeft;
    letter.top = kTop;
    letter.advanceX = kAdvance;
    for (int c = '0'; c <= 'z'; ++c)
        font.AddGlyph(c, letter);
    GlyphInfo space;
    space.left = kLeft; // so every quad's pen is its x less kLeft
    space.advanceX = kSpaceAdvance;
    font.AddGlyph(' ', space);
}

// Where each quad's pen stood and on which line (0 = first) it sits.
struct Placed
{
    int penX;
    int line;
    bool operator==(const Placed& o) const { return penX == o.penX && line == o.line; }
};

std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << "(" << p.penX << ", line " << p.line << ")";
}

std::vector<Placed> Layout(const CTextMesh& mesh)
{
    std::vector<Placed> placed;
    for (int i = 0; i < mesh.GetQuadCount(); ++i)
    {
        const float* q = mesh.GetQuads() + i * CTextMesh::kFloatsPerQuad;
        const float x0 = q[0];
        const float y1 = q[5]; // upper left
        const int baseline = static_cast<int>(y1) - kTop;
        placed.push_back({static_cast<int>(x0) - kLeft, -baseline / kLineHeight - 1});
    }
    return placed;
}

class TextLayout : public ::testing::Test
{
protected:
    void SetUp() override { MakeFakeFont(m_font); }
    CFont m_font;
};
} // namespace

TEST_F(TextLayout, WrapsNewlinesAndOverWideWords)
{
    // Pen positions per quad; spaces are quads too (no image, but a place).
    const struct
    {
        const char* name;
        std::string text;
        int wrap;
        std::vector<Placed> expected;
    } cases[] = {
        {"newline", "ab\nc", 0, {{0, 0}, {10, 0}, {0, 1}}},
        {"no wrap width",
         "abcdefgh ijkl",
         0,
         {{0, 0},
          {10, 0},
          {20, 0},
          {30, 0},
          {40, 0},
          {50, 0},
          {60, 0},
          {70, 0},
          {80, 0},
          {85, 0},
          {95, 0},
          {105, 0},
          {115, 0}}},
        // e ends at 45 and f at 55: the word moves down, the space stays above.
        {"word moves down", "abc efg", 50, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 1}, {10, 1}, {20, 1}}},
        // A glyph that ends exactly on the width stays.
        {"ends on the width", "abcde", 50, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}},
        {"spaces never wrap",
         "abcd      ",
         40,
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {45, 0}, {50, 0}, {55, 0}, {60, 0}, {65, 0}}},
        // The break of the line above must not pull it along: the long word after
        // the newline breaks on its own lines.
        {"break resets at newline",
         "ab cd\nefghijkl",
         50,
         {{0, 0},
          {10, 0},
          {20, 0},
          {25, 0},
          {35, 0},
          {0, 1},
          {10, 1},
          {20, 1},
          {30, 1},
          {40, 1},
          {0, 2},
          {10, 2},
          {20, 2}}},
        // Moved once as a word, then broken where it passes the width again.
        {"over-wide word after others",
         "ab cdefghijkl",
         50,
         {{0, 0},
          {10, 0},
          {20, 0},
          {0, 1},
          {10, 1},
          {20, 1},
          {30, 1},
          {40, 1},
          {0, 2},
          {10, 2},
          {20, 2},
          {30, 2},
          {40, 2}}},
        // Each glyph is wider than the line: one per line, none lost.
        {"glyphs wider than the line", "abc", 5, {{0, 0}, {0, 1}, {0, 2}}},
        {"byte without a glyph", std::string("a\x01") + "b", 0, {{0, 0}, {10, 0}}},
    };
    for (const auto& c : cases)
    {
        CTextMesh mesh(&m_font, c.text, c.wrap);
        EXPECT_EQ(Layout(mesh), c.expected) << c.name;
        EXPECT_EQ(mesh.GetIndices().size(), c.expected.size() * 6) << c.name;
    }
}

TEST_F(TextLayout, BoundsAndGlyphRects)
{
    CTextMesh mesh(&m_font, "ab\nc", 0);
    const rectf bounds = mesh.GetBounds();
    EXPECT_EQ(bounds.minX, kLeft);
    EXPECT_EQ(bounds.maxX, 10 + kLeft + kInkWidth);
    EXPECT_EQ(bounds.maxY, -kLineHeight + kTop);
    EXPECT_EQ(bounds.minY, -2 * kLineHeight);
    const rectf c = mesh.GetGlyphRect(2);
    EXPECT_EQ(c.minX, kLeft);
    EXPECT_EQ(c.maxX, kLeft + kInkWidth);
    EXPECT_EQ(c.minY, -2 * kLineHeight);
    EXPECT_EQ(c.maxY, -2 * kLineHeight + kTop);
    for (int outside : {-1, 3})
    {
        const rectf r = mesh.GetGlyphRect(outside);
        EXPECT_EQ(r.minX, 0);
        EXPECT_EQ(r.maxX, 0);
        EXPECT_EQ(r.minY, 0);
        EXPECT_EQ(r.maxY, 0);
    }

    CTextMesh empty(&m_font, "", 0);
    EXPECT_EQ(empty.GetQuadCount(), 0);
    EXPECT_EQ(empty.GetBounds().maxX, 0);
    EXPECT_EQ(empty.GetBounds().minY, 0);
}

TEST_F(TextLayout, QuadsCarryTheGlyphTextureCorner)
{
    GlyphInfo g;
    g.u = 0.25f;
    g.v = 0.5f;
    g.width = 32;
    g.height = 16;
    g.advanceX = 40;
    m_font.AddGlyph('Q', g);
    CTextMesh mesh(&m_font, "Q", 0);
    const float* q = mesh.GetQuads();
    // Lower left, upper left, upper right, lower right.
    const float expected[16] = {0,  -26, 0.25f,  0.5f,    0,  -10, 0.25f,  0.5625f,
                                32, -10, 0.375f, 0.5625f, 32, -26, 0.375f, 0.5f};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(q[i], expected[i]) << i;
}

TEST_F(TextLayout, QuadArrayGrowsAndIsReused)
{
    CTextMesh mesh;
    mesh.SetText("ab", 0); // no font yet: nothing happens
    EXPECT_EQ(mesh.GetFont(), nullptr);
    EXPECT_EQ(mesh.GetCapacity(), 0);

    mesh.SetTextWithFont(&m_font, "abcdef", 0);
    EXPECT_EQ(mesh.GetCapacity(), 6);
    mesh.SetText("xy", 0);
    EXPECT_EQ(mesh.GetFont(), &m_font);
    EXPECT_EQ(mesh.GetCapacity(), 6);
    EXPECT_EQ(mesh.GetQuadCount(), 2);
    EXPECT_EQ(mesh.GetText(), "xy");
    mesh.SetText("abcdefghij", 0);
    EXPECT_EQ(mesh.GetCapacity(), 10);
    EXPECT_EQ(mesh.GetQuadCount(), 10);
}
