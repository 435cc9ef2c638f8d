/*
 * Loads TrueType faces through CFont and checks the glyph records, the texture and the text widths
 * that come out. A fake texture generator takes the place of OpenGL: it limits the texture size,
 * records the parameters of the request and keeps the pixels, so the tests can read single texels
 * without a context. FreeType, opened a second time on the same file, supplies the expected
 * bitmaps, metrics and character maps. The fixture's FONTS alias and log capture last for a whole
 * test, while each font and generator is local to its test or block.
 */
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GLTexGenerator.h"

#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/fakes/FakeGLTexGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string kSansFolder = std::string(KRELVANE_GAME_DIR) + "/Data/fonts";
const std::string kSansPath = "FONTS:DejaVuSans.ttf";
// Debian's faces as they come, with their full character maps.
const std::string kSystemFolder = "/usr/share/fonts/truetype/dejavu";

// The FreeType library is borrowed from the font manager, not owned: the tests close the faces
// they open themselves but leave the library alone.
class FontLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_library = CFontManager::GetInstance().GetLibrary();
        ASSERT_NE(m_library, nullptr);
    }
    std::string Log() const { return m_log.Text(); }

    CTempDir m_dir;
    CAliasScope m_fonts{"FONTS", kSansFolder};
    CLogCapture m_log;
    FT_Library m_library = nullptr;
};

// Tells whether two glyph images share a pixel. u and v are fractions of the texture's side, so
// they are scaled to pixels first, while width and height already are pixels. Touching edges do
// not count: an image at x = 1 that is 5 wide ends where one at x = 6 begins, and 6 < 6 is false.
bool Overlap(const GlyphInfo& a, const GlyphInfo& b, float size)
{
    const float ax = a.u * size, ay = a.v * size, bx = b.u * size, by = b.v * size;
    return ax < bx + b.width && bx < ax + a.width && ay < by + b.height && by < ay + a.height;
}
} // namespace

TEST_F(FontLoad, RendersEveryCharacterIntoOneUprightAlphaTexture)
{
    CFakeGLTexGenerator generator(4096);
    CFont font;
    font.Load(kSansPath, 20.0f, m_library, generator, false);

    ASSERT_EQ(generator.calls, 1);
    EXPECT_EQ(generator.internalFormat, static_cast<GLenum>(GL_ALPHA8));
    EXPECT_EQ(generator.pixelFormat, static_cast<GLenum>(GL_ALPHA));
    EXPECT_EQ(generator.wrapS, static_cast<GLenum>(GL_REPEAT));
    EXPECT_EQ(generator.wrapT, static_cast<GLenum>(GL_REPEAT));
    EXPECT_LT(generator.priority, 0.0f);
    const int size = static_cast<int>(font.GetTextureSize());
    EXPECT_EQ(generator.width, size);
    EXPECT_EQ(generator.height, size);
    // A power of two has a single bit set, so taking one away clears it: 512 & 511 is 0, whereas
    // 500 & 499 is 496.
    EXPECT_EQ(size & (size - 1), 0) << "a power of two";
    // The game's face maps the codes a byte can name, and every one is rendered.
    EXPECT_GT(font.GetGlyphCount(), 180u);
    EXPECT_LE(font.GetGlyphCount(), 256u);
    EXPECT_NE(font.FindGlyph(0xE9), nullptr);
    EXPECT_EQ(font.FindGlyph(0x416), nullptr);
    EXPECT_LE(size, 512);

    // Compare the stored image of A with FreeType's own bitmap, flipped.
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(m_library, (kSansFolder + "/DejaVuSans.ttf").c_str(), 0, &face), 0);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so 20 * 64 asks for 20 pixels.
    // The zero width and zero vertical resolution mean the same as the other value.
    FT_Set_Char_Size(face, 0, 20 * 64, 72, 0);
    ASSERT_EQ(FT_Load_Char(face, 'A', FT_LOAD_RENDER), 0);
    // The bitmap belongs to the face's glyph slot. Loading another character or closing the face
    // ends its life, so all comparisons come before FT_Done_Face.
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const GlyphInfo* a = font.FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, bitmap.width);
    EXPECT_EQ(a->height, bitmap.rows);
    EXPECT_EQ(a->left, face->glyph->bitmap_left);
    EXPECT_EQ(a->top, face->glyph->bitmap_top);
    // The advance is in 1/64 pixel too; the shift keeps whole pixels, so 832 becomes 13.
    EXPECT_EQ(a->advanceX, face->glyph->advance.x >> 6);
    const int x = static_cast<int>(a->u * size);
    const int y = static_cast<int>(a->v * size);
    int ink = 0;
    for (int r = 0; r < static_cast<int>(bitmap.rows); ++r)
        for (int c = 0; c < static_cast<int>(bitmap.width); ++c)
        {
            const unsigned char expected = bitmap.buffer[r * bitmap.pitch + c];
            // FreeType's top row is row 0, but in the texture it lies highest: with 15 rows, r = 0
            // is read at y + 14 and r = 14 at y. The source is stepped by pitch, not width,
            // because its rows may be padded.
            ASSERT_EQ(generator.At(x + c, y + static_cast<int>(bitmap.rows) - 1 - r), expected)
                << r << "," << c;
            ink += expected;
        }
    // Two blank images would match as well, so the glyph must have some ink for the comparison to
    // mean anything.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(font.GetLineHeight(), face->size->metrics.height >> 6);
    FT_Done_Face(face);

    // The one-pixel margin: the first row and column stay empty.
    for (int i = 0; i < size; ++i)
    {
        ASSERT_EQ(generator.At(i, 0), 0) << i;
        ASSERT_EQ(generator.At(0, i), 0) << i;
    }
}

TEST_F(FontLoad, GlyphsThatDoNotFitAreLeftOutNotDrawnOverTheCorner)
{
    // 64 pixels hold only a small part of the face at 20 pixels.
    CFakeGLTexGenerator generator(64);
    CFont font;
    font.Load(kSansPath, 20.0f, m_library, generator, false);
    ASSERT_EQ(generator.calls, 1);
    const float size = static_cast<float>(font.GetTextureSize());
    EXPECT_LE(size, 64.0f);
    EXPECT_NE(Log().find("did not fit"), std::string::npos) << Log();

    std::vector<const GlyphInfo*> images;
    // The scan covers codes up to 0xFFFF. Glyphs without an area, such as the space, take up no
    // texels and would only blur the overlap check.
    for (int code = 0; code < 0x10000; ++code)
        if (const GlyphInfo* g = font.FindGlyph(code))
            if (g->width > 0 && g->height > 0)
                images.push_back(g);
    // With no images the pair loop below would pass without testing anything.
    ASSERT_FALSE(images.empty());
    EXPECT_LT(images.size(), 100u);
    for (size_t i = 0; i < images.size(); ++i)
    {
        EXPECT_GE(images[i]->u * size, 1.0f) << "inside the margin";
        EXPECT_GE(images[i]->v * size, 1.0f);
        for (size_t j = i + 1; j < images.size(); ++j)
            ASSERT_FALSE(Overlap(*images[i], *images[j], size)) << i << " and " << j;
    }
    // A glyph without a place of its own that was still drawn at the origin would leave ink in
    // this row.
    for (int i = 0; i < generator.width; ++i)
        ASSERT_EQ(generator.At(i, 0), 0) << i;
}

// Every character of a face's map is rendered, whatever its code. When the
// texture cannot hold them all, the characters a byte of text can name are
// the ones kept.
TEST_F(FontLoad, EveryCharacterOfTheMapIsRenderedAndBytesAreKeptWhenTheTextureIsFull)
{
    CAliasScope system("SYSFONTS", kSystemFolder);
    {
        SCOPED_TRACE("room for all");
        CFakeGLTexGenerator generator(4096);
        CFont font;
        font.Load("SYSFONTS:DejaVuSans.ttf", 20.0f, m_library, generator, false);
        EXPECT_GT(font.GetGlyphCount(), 5000u);
        ASSERT_NE(font.FindGlyph(0x416), nullptr);
        EXPECT_GT(font.FindGlyph(0x416)->width, 0.0f);
        ASSERT_NE(font.FindGlyph(0x20AC), nullptr);
        font.Remap(0x20AC, 128);
        EXPECT_EQ(font.GetGlyphAdvance(128), font.FindGlyph(0x20AC)->advanceX);
        // The log capture belongs to the fixture and spans both blocks, so the absence of the
        // message has to be checked here, before the small texture below brings it about.
        EXPECT_EQ(Log().find("did not fit"), std::string::npos) << Log();
    }
    {
        SCOPED_TRACE("room for the bytes alone");
        CFakeGLTexGenerator generator(256);
        CFont font;
        font.Load("SYSFONTS:DejaVuSans.ttf", 20.0f, m_library, generator, false);
        EXPECT_NE(Log().find("did not fit"), std::string::npos) << Log();
        EXPECT_LE(font.GetTextureSize(), 256u);
        // 33 to 126 are the printable ASCII characters without the space. 0xE9 then stands for the
        // bytes above ASCII, and 0x416, a Cyrillic letter, for the codes no byte can name.
        for (int code = 33; code < 127; ++code)
            ASSERT_NE(font.FindGlyph(code), nullptr) << code;
        EXPECT_NE(font.FindGlyph(0xE9), nullptr);
        EXPECT_EQ(font.FindGlyph(0x416), nullptr);
    }
}

// The game's faces are written with their maps narrowed to the codes a byte
// can name: the same characters below 256, on the same glyphs, and no other.
TEST_F(FontLoad, TheGameFacesMapEveryByteTheSourceFaceHasAndNothingElse)
{
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"})
    {
        SCOPED_TRACE(name);
        FT_Face shipped = nullptr;
        FT_Face source = nullptr;
        ASSERT_EQ(FT_New_Face(m_library, (kSansFolder + "/" + name).c_str(), 0, &shipped), 0);
        ASSERT_EQ(FT_New_Face(m_library, (kSystemFolder + "/" + name).c_str(), 0, &source), 0);
        std::vector<std::pair<FT_ULong, FT_UInt>> mapped, expected;
        FT_UInt glyph = 0;
        // This loop has no upper limit, so that a code above 255 left in the shipped map lands in
        // the list and breaks the equality. FreeType reports the end of the map as glyph 0.
        for (FT_ULong code = FT_Get_First_Char(shipped, &glyph); glyph != 0;
             code = FT_Get_Next_Char(shipped, code, &glyph))
            mapped.emplace_back(code, glyph);
        // Codes come in ascending order, so the first one from 256 on can end the loop.
        for (FT_ULong code = FT_Get_First_Char(source, &glyph); glyph != 0 && code < 256;
             code = FT_Get_Next_Char(source, code, &glyph))
            expected.emplace_back(code, glyph);
        EXPECT_GT(expected.size(), 180u);
        EXPECT_EQ(mapped, expected);
        // The glyph count is unchanged because only the map was narrowed. Removing glyphs would
        // renumber the rest and upset the pairs compared above.
        EXPECT_EQ(shipped->num_glyphs, source->num_glyphs);
        FT_Done_Face(shipped);
        FT_Done_Face(source);
    }
}

TEST_F(FontLoad, ASmallWindowGetsMipmappedGlyphs)
{
    // Mipmaps come when asked for, or when the window is under 1024 wide or under 720 high. The
    // last three rows sit on these limits: 1023 and 719 each switch them on, while exactly 1024 x
    // 720 does not.
    const struct
    {
        int width, height;
        bool asked, expected;
    } cases[] = {
        {1280, 1024, false, false}, {1280, 1024, true, true},  {1023, 768, false, true},
        {1024, 719, false, true},   {1024, 720, false, false},
    };
    for (const auto& c : cases)
    {
        CFont::SetWindowSize(c.width, c.height);
        CFakeGLTexGenerator generator(4096);
        CFont font;
        font.Load(kSansPath, 12.0f, m_library, generator, c.asked);
        EXPECT_EQ(generator.mipmaps, c.expected) << c.width << " x " << c.height;
    }
    // The window size is static and outlives this test, so the last case's size must not stay
    // behind for fonts loaded later.
    CFont::SetWindowSize(0, 0);
}

TEST_F(FontLoad, MissingFileLeavesTheFontEmpty)
{
    CFakeGLTexGenerator generator(4096);
    CFont font;
    font.Load(m_dir.Aliased("missing.ttf"), 20.0f, m_library, generator, false);
    EXPECT_FALSE(font.IsValid());
    EXPECT_EQ(generator.calls, 0);
    EXPECT_EQ(font.GetGlyphCount(), 0u);
    EXPECT_EQ(font.GetLineHeight(), 0);

    // This time the file exists but FreeType cannot read it. The same font object is used again,
    // so a failed load must leave it fit for another try.
    m_dir.Write("notafont.ttf", "this is not a font file");
    const std::string notAFont = m_dir.Aliased("notafont.ttf");
    font.Load(notAFont, 20.0f, m_library, generator, false);
    EXPECT_FALSE(font.IsValid());
    EXPECT_EQ(generator.calls, 0);
}

TEST_F(FontLoad, MeasuringRemappingAndHighBytes)
{
    CFakeGLTexGenerator generator(4096);
    CFont font;
    font.Load(kSansPath, 20.0f, m_library, generator, false);
    const int a = static_cast<int>(font.GetGlyphAdvance('a'));
    const int b = static_cast<int>(font.GetGlyphAdvance('b'));
    ASSERT_GT(a, 0);
    EXPECT_EQ(font.MeasureWidth("ab"), a + b);
    // The width is that of the widest line, wherever it stands: here the second line, "abb", and
    // in the next check the first.
    EXPECT_EQ(font.MeasureWidth("a\nabb"), a + 2 * b);
    EXPECT_EQ(font.MeasureWidth("abb\na"), a + 2 * b);
    EXPECT_EQ(font.MeasureWidth(""), 0);

    // Latin-1 e-acute: found by the unsigned lookups, skipped by the signed ones.
    EXPECT_GT(font.GetGlyphAdvance(0xE9), 0.0f);
    // As a signed char this byte is -23, which has no glyph record, so it adds nothing.
    EXPECT_EQ(font.MeasureWidth("\xE9"), 0);

    // Remapping copies the whole record; a source without a record changes nothing.
    font.Remap('A', 192);
    const GlyphInfo* from = font.FindGlyph('A');
    const GlyphInfo* to = font.FindGlyph(192);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->u, from->u);
    EXPECT_EQ(to->advanceX, from->advanceX);
    const size_t count = font.GetGlyphCount();
    // No record exists for this code, so B must keep its own image and the number of records must
    // not change.
    font.Remap(0x10FFFF, 'B');
    EXPECT_EQ(font.GetGlyphCount(), count);
    EXPECT_NE(font.FindGlyph('B')->u, from->u);

    // The newline ends a line and is then looked up like any byte: with a
    // record of its own it counts on the line it opens.
    ASSERT_EQ(font.FindGlyph('\n'), nullptr);
    font.Remap('A', '\n');
    // The second line now measures the newline's record, a copy of A, plus two b, and is wider
    // than the single a before it.
    EXPECT_EQ(font.MeasureWidth("a\nbb"), from->advanceX + 2 * b);
}
