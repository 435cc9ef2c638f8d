#include "render/Texture.h"

#include "RenderTestData.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

using rendertest::MakePixels;

namespace
{
GLuint BoundTexture()
{
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return GLuint(name);
}
} // namespace

TEST(TextureTest, ReduceByTwoAveragesEachBlockTruncated)
{
    CTempDir dir;
    // Channel r holds x + 4y, channel g alternates 0/255 per column, b and a constant.
    const auto pixels = MakePixels(4, 4,
                                   [](int x, int y) {
                                       return std::vector<int>{x + 4 * y, (x % 2) * 255, 7, 255};
                                   });
    CRawTextureFile::Write(dir.File("t.raw"), 4, 4, pixels.data());

    CTexture texture;
    texture.Load(dir.Aliased("t.raw"));
    texture.Reduce(2.0f);

    ASSERT_EQ(2, texture.GetPixelWidth());
    ASSERT_EQ(2, texture.GetPixelHeight());
    EXPECT_EQ(4, texture.GetWidth()) << "the file size stays the divisor of texture coordinates";
    EXPECT_EQ(4, texture.GetHeight());
    const uint8_t* p = texture.GetPixels();
    // Block (0,0): r values 0,1,4,5 -> mean 2.5 -> 2; g 0,255,0,255 -> 127.
    EXPECT_EQ(2, p[0]);
    EXPECT_EQ(127, p[1]);
    EXPECT_EQ(7, p[2]);
    EXPECT_EQ(255, p[3]);
    // Block (1,1): r values 10,11,14,15 -> 12.
    EXPECT_EQ(12, p[(1 * 2 + 1) * 4]);
}

TEST(TextureTest, ReduceByThreeDropsTheLastRowAndColumn)
{
    CTempDir dir;
    // Only the last row and column are bright: a factor of 3 on 7 pixels makes
    // 2 output pixels from columns 0..5, so the bright edge must vanish.
    const auto pixels = MakePixels(7, 7,
                                   [](int x, int y) {
                                       return std::vector<int>{(x == 6 || y == 6) ? 255 : 0, 0, 0, 0};
                                   });
    CRawTextureFile::Write(dir.File("t.raw"), 7, 7, pixels.data());
    CTexture texture;
    texture.Load(dir.Aliased("t.raw"));
    texture.Reduce(3.0f);
    ASSERT_EQ(2, texture.GetPixelWidth());
    ASSERT_EQ(2, texture.GetPixelHeight());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(0, texture.GetPixels()[i * 4]) << "pixel " << i;
    }
}

// Factor 1 changes nothing; a texture that keeps no pixels has nothing to
// reduce and keeps the file's size.
TEST(TextureTest, ReduceLeavesTextureAloneForFactorOneAndWithoutPixels)
{
    CTempDir dir;
    rendertest::WriteSolid(dir.File("t.raw"), 4, 4, 1, 2, 3, 4);

    CTexture kept;
    kept.Load(dir.Aliased("t.raw"));
    kept.Reduce(1.0f);
    EXPECT_EQ(4, kept.GetPixelWidth());

    CTexture streamed;
    streamed.SetDoNotCache(true);
    streamed.Load(dir.Aliased("t.raw"));
    EXPECT_FALSE(streamed.HasPixels());
    EXPECT_EQ(4, streamed.GetWidth()) << "the header is read even when pixels are not kept";
    streamed.Reduce(2.0f);
    EXPECT_FALSE(streamed.HasPixels());
    EXPECT_EQ(4, streamed.GetPixelWidth());
    EXPECT_EQ(4, streamed.GetPixelHeight());
    EXPECT_EQ(4, streamed.GetWidth());
}

TEST(TextureTest, UnreadableFileKeepsEarlierSizesAndNoPixels)
{
    CTempDir dir;
    rendertest::WriteSolid(dir.File("t.raw"), 8, 2, 0, 0, 0, 0);
    CTexture texture;
    texture.Load(dir.Aliased("t.raw"));
    texture.Load(dir.Aliased("missing.raw"));
    EXPECT_FALSE(texture.HasPixels());
    EXPECT_EQ(8, texture.GetWidth());
    EXPECT_EQ(2, texture.GetHeight());
}

class TextureGLTest : public CGLTest
{
};

TEST_F(TextureGLTest, UploadsOnFirstBindAndReleasesAfter128MsUnbound)
{
    CTempDir dir;
    rendertest::WriteSolid(dir.File("t.raw"), 4, 4, 255, 0, 0, 255);
    CTexture texture;
    texture.Load(dir.Aliased("t.raw"));
    EXPECT_FALSE(texture.IsUploaded()) << "loading makes no GL texture";

    texture.Bind();
    ASSERT_TRUE(texture.IsUploaded());
    EXPECT_EQ(texture.GetGLName(), BoundTexture());

    // Bound every frame: never released.
    for (int frame = 0; frame < 20; ++frame)
    {
        texture.Tick(16);
        texture.Bind();
    }
    EXPECT_TRUE(texture.IsUploaded());

    // Left alone: idle 128 ms after the eighth tick is not above the limit, 144 ms is.
    for (int tick = 1; tick <= 8; ++tick)
    {
        texture.Tick(16);
    }
    EXPECT_TRUE(texture.IsUploaded());
    texture.Tick(16);
    EXPECT_FALSE(texture.IsUploaded());
    EXPECT_TRUE(texture.HasPixels()) << "a cached texture re-uploads from memory";

    texture.Bind();
    EXPECT_TRUE(texture.IsUploaded());

    // Weeks without a bind: the idle time saturates instead of wrapping to "just used".
    CTexture idle;
    idle.Tick(0x7FFFFFF0);
    idle.Tick(0x7FFFFFF0);
    EXPECT_GT(idle.GetIdleTime(), CTexture::kIdleReleaseMs);
}

TEST_F(TextureGLTest, UncachedTextureReadsItsFileOnEachUploadAndDropsThePixels)
{
    CTempDir dir;
    rendertest::WriteSolid(dir.File("t.raw"), 2, 2, 0, 255, 0, 255);
    CTexture texture;
    texture.SetDoNotCache(true);
    texture.Load(dir.Aliased("t.raw"));
    texture.Bind();
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_FALSE(texture.HasPixels());

    // What was uploaded is the file's image.
    m_gl.ResetState();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(10, 0);
    glTexCoord2f(1, 1);
    glVertex2f(10, 10);
    glTexCoord2f(0, 1);
    glVertex2f(0, 10);
    glEnd();
    const CGLTestContext::Pixel pixel = m_gl.ReadPixel(5, 5);
    EXPECT_EQ(0, pixel.r);
    EXPECT_EQ(255, pixel.g);

    texture.Release();
    EXPECT_FALSE(texture.IsUploaded());
    texture.Bind();
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_FALSE(texture.HasPixels());
}

// An atlas file cut short while the game ran (a tool rewriting it in place)
// ended the game with SIGBUS at the next upload, through the mapping its
// pixels came from. Now a cached texture uploads what the file still holds,
// blank where it was cut, and says so once; one that reads at each upload
// finds the file short and uploads no image.
TEST_F(TextureGLTest, AnAtlasFileCutShortWhileTheGameRunsStopsNothing)
{
    CTempDir dir;
    rendertest::WriteSolid(dir.File("cached.raw"), 64, 64, 0, 255, 0, 255);
    rendertest::WriteSolid(dir.File("streamed.raw"), 64, 64, 0, 255, 0, 255);
    CTexture cached;
    cached.Load(dir.Aliased("cached.raw"));
    CTexture streamed;
    streamed.SetDoNotCache(true);
    streamed.Load(dir.Aliased("streamed.raw"));
    for (const char* name : {"cached.raw", "streamed.raw"})
        boost::filesystem::resize_file(dir.File(name), CRawTextureFile::kHeaderBytes);

    CLogCapture log;
    auto drawnGreen = [this](CTexture& texture)
    {
        m_gl.ResetState();
        texture.Bind();
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(10, 0);
        glTexCoord2f(1, 1);
        glVertex2f(10, 10);
        glTexCoord2f(0, 1);
        glVertex2f(0, 10);
        glEnd();
        const CGLTestContext::Pixel pixel = m_gl.ReadPixel(5, 5);
        return pixel.r == 0 && pixel.g == 255;
    };
    EXPECT_FALSE(drawnGreen(cached));
    EXPECT_TRUE(cached.HasPixels());
    EXPECT_EQ(cached.GetPixels()[0], 0) << "what was cut away reads as nothing";
    EXPECT_EQ(1, log.Count("cached.raw\" was cut short while the game ran")) << log.Text();
    cached.Release();
    EXPECT_FALSE(drawnGreen(cached));
    EXPECT_EQ(1, log.Count("was cut short")) << "said once";
    EXPECT_FALSE(drawnGreen(streamed));
    EXPECT_TRUE(log.Contains("shorter than its 64 x 64 header promises")) << log.Text();
}

TEST_F(TextureGLTest, ReductionGivesTheGLTextureBack)
{
    CTempDir dir;
    rendertest::WriteSolid(dir.File("t.raw"), 4, 4, 9, 9, 9, 9);
    CTexture texture;
    texture.Load(dir.Aliased("t.raw"));
    texture.Bind();
    ASSERT_TRUE(texture.IsUploaded());
    texture.Reduce(2.0f);
    EXPECT_FALSE(texture.IsUploaded());
    EXPECT_EQ(2, texture.GetPixelWidth());
    EXPECT_EQ(4, texture.GetWidth());
}

TEST_F(TextureGLTest, EmptyTextureBindsNameZero)
{
    CTempDir dir;
    CTexture other;
    rendertest::WriteSolid(dir.File("t.raw"), 2, 2, 1, 1, 1, 1);
    other.Load(dir.Aliased("t.raw"));
    other.Bind();
    ASSERT_NE(0u, BoundTexture());

    CTexture::GetEmpty()->Bind();
    EXPECT_EQ(0u, BoundTexture());
    EXPECT_FALSE(CTexture::GetEmpty()->IsUploaded());
    EXPECT_EQ(CTexture::GetEmpty(), CTexture::GetEmpty());
}

TEST_F(TextureGLTest, EnableMipmapsSwitchesAnUploadedTextureAtOnce)
{
    CTempDir dir;
    CTexture texture;
    rendertest::WriteSolid(dir.File("t.raw"), 4, 4, 1, 1, 1, 1);
    texture.Load(dir.Aliased("t.raw"));
    texture.Bind();
    texture.EnableMipmaps();
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.GetGLName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, filter);

    CTexture later;
    later.Load(dir.Aliased("t.raw"));
    later.EnableMipmaps();
    EXPECT_FALSE(later.IsUploaded());
    later.Bind();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, filter);
}
