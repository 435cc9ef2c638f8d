#include "render/TextureCache.h"

#include "engine/ConstantManager.h"
#include "engine/Preferences.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kSize = 64;

// A level whose look depends on every world position: a checker of 8-unit cells
// in colours that differ per cell, and a diagonal band across it, so a tile put
// back in the wrong place or the wrong way up shows.
class CPatternLevel : public IMapTextureSource
{
public:
    void DrawLevelToTexture(const rectf& rect) override
    {
        ++calls;
        rects.push_back(rect);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(rect.minX, rect.maxX, rect.minY, rect.maxY, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
        for (int cy = 0; cy < kSize / 8; ++cy)
            for (int cx = 0; cx < kSize / 8; ++cx)
            {
                glColor3ub(static_cast<GLubyte>(cx * 32), static_cast<GLubyte>(cy * 32),
                           static_cast<GLubyte>(((cx + cy) % 2) * 200 + 20));
                glRecti(cx * 8, cy * 8, cx * 8 + 8, cy * 8 + 8);
            }
        glColor3ub(255, 255, 255);
        glBegin(GL_TRIANGLES);
        glVertex2f(0, 0);
        glVertex2f(64, 56);
        glVertex2f(56, 64);
        glEnd();
        glEnable(GL_BLEND);
    }
    void GetWindowSize(int& width, int& height) const override
    {
        width = windowWidth;
        height = windowHeight;
    }

    int calls = 0;
    std::vector<rectf> rects;
    int windowWidth = kSize;
    int windowHeight = kSize;
};

// A surface exactly as large as the test level, so one world unit is one pixel.
class TextureCache : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_gl.Create(kSize, kSize)) << m_gl.Error(); }
    void TearDown() override
    {
        CConstantManager::GetInstance().Clear();
        Preferences::GetInstance().SetToggle("CompatibilityMode", false);
        m_gl.Destroy();
    }

    std::vector<unsigned char> ReadAll()
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(m_gl.Width()) * m_gl.Height() * 4);
        glFinish();
        glReadPixels(0, 0, m_gl.Width(), m_gl.Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void PixelProjection(const rectf& view)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(view.minX, view.maxX, view.minY, view.maxY, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    CGLTestContext m_gl;
};
} // namespace

TEST_F(TextureCache, PlansTilesOverTheArea)
{
    const struct
    {
        float width, height, unitsPerPixel;
        const char* tileConstant;
        int across, down, tileSize;
    } cases[] = {
        {3000, 100, 1, nullptr, 6, 1, 512}, // ceil(5.86)
        {3000, 100, 2, nullptr, 3, 1, 512},
        {300, 200, 1, nullptr, 1, 1, 512}, // one tile of the full size
        {200, 120, 1, nullptr, 1, 1, 256}, // the smallest power of two
        {64, 64, 1, "32", 2, 2, 32},
        {64, 20, 1, "32", 2, 1, 32},
        // No tile size: the default, where the division gave an infinite count.
        {3000, 100, 1, "0", 6, 1, 512},
        {3000, 100, 1, "-512", 6, 1, 512},
    };
    for (const auto& c : cases)
    {
        CConstantManager::GetInstance().Clear();
        if (c.tileConstant)
            CConstantManager::GetInstance().SetString("MaxMapTextureSize", c.tileConstant);
        CTextureCache cache;
        cache.StartCaching(rectf(-10, c.width - 10, 5, c.height + 5), c.unitsPerPixel);
        EXPECT_EQ(cache.GetTilesAcross(), c.across) << c.width << " x " << c.height;
        EXPECT_EQ(cache.GetTilesDown(), c.down) << c.width << " x " << c.height;
        EXPECT_EQ(cache.GetTileSize(), c.tileSize) << c.width << " x " << c.height;
        EXPECT_TRUE(cache.HasTiles());
        EXPECT_FALSE(cache.IsComplete());
        EXPECT_NE(cache.GetFramebuffer(), 0u);
        EXPECT_EQ(cache.GetStencilBuffer(), 0u);
    }
}

// A scale of no units per pixel (or one not a number) gives counts that no
// int holds: nothing is cached and the world draws the map itself.
TEST_F(TextureCache, AGridWithoutACountIsNotCached)
{
    for (const float unitsPerPixel : {0.0f, -0.0f, std::nanf(""), 1e-30f})
    {
        CLogCapture log;
        CTextureCache cache;
        cache.StartCaching(rectf(0, 3000, 0, 100), unitsPerPixel);
        EXPECT_FALSE(cache.HasTiles()) << unitsPerPixel;
        EXPECT_EQ(cache.GetTilesAcross(), 0) << unitsPerPixel;
        EXPECT_TRUE(log.Contains("cannot be cached; the map is drawn directly")) << log.Text();
    }
}

TEST_F(TextureCache, RendersTilesAndDrawsThemBackIdentically)
{
    CConstantManager::GetInstance().SetString("MaxMapTextureSize", "32");
    const rectf area(0, kSize, 0, kSize);

    // The level drawn directly.
    CPatternLevel level;
    m_gl.ResetState();
    level.DrawLevelToTexture(area);
    const std::vector<unsigned char> direct = ReadAll();

    CTextureCache cache;
    cache.StartCaching(area, 1.0f);
    ASSERT_EQ(cache.GetTilesAcross(), 2);
    ASSERT_EQ(cache.GetTilesDown(), 2);
    m_gl.ResetState();
    int rendered = 0;
    while (cache.DrawMapTexture(level))
        ++rendered;
    EXPECT_EQ(rendered, 4);
    EXPECT_TRUE(cache.IsComplete());
    // Row-major from the lower left.
    ASSERT_EQ(level.rects.size(), 5u);
    // (The first call was the direct draw.)
    EXPECT_EQ(level.rects[2].minX, 32);
    EXPECT_EQ(level.rects[2].minY, 0);
    EXPECT_EQ(level.rects[3].minX, 0);
    EXPECT_EQ(level.rects[3].minY, 32);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], m_gl.Width());
    cache.ReleaseFramebuffer();
    EXPECT_EQ(cache.GetFramebuffer(), 0u);

    m_gl.ResetState();
    PixelProjection(area);
    cache.Draw(area);
    const std::vector<unsigned char> cached = ReadAll();
    ASSERT_EQ(cached.size(), direct.size());
    int different = 0;
    for (size_t i = 0; i < direct.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(direct[i + c]) - int(cached[i + c])) > 2)
            {
                ++different;
                break;
            }
    EXPECT_EQ(different, 0);

    // Complete: nothing more is drawn.
    EXPECT_FALSE(cache.DrawMapTexture(level));
    EXPECT_EQ(level.calls, 5);

    const GLuint tile = cache.GetTile(0);
    EXPECT_TRUE(glIsTexture(tile));
    cache.Clear();
    EXPECT_FALSE(cache.HasTiles());
    EXPECT_FALSE(glIsTexture(tile));
}

// After each tile the viewport is the game state's window, whatever it was
// before the tile; a failed tile puts back the viewport it found.
TEST_F(TextureCache, EachTileLeavesTheViewportOnTheWindow)
{
    CConstantManager::GetInstance().SetString("MaxMapTextureSize", "32");
    CTextureCache cache;
    cache.StartCaching(rectf(0, kSize, 0, kSize), 1.0f);
    CPatternLevel level;
    level.windowWidth = 48;
    level.windowHeight = 40;
    glViewport(0, 0, 10, 12);
    ASSERT_TRUE(cache.DrawMapTexture(level));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 48);
    EXPECT_EQ(viewport[3], 40);
}

TEST_F(TextureCache, TheBorderColourFillsTheViewOutsideTheArea)
{
    CConstantManager::GetInstance().SetString("MaxMapTextureSize", "32");
    CPatternLevel level;
    CTextureCache cache;
    cache.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    cache.StartCaching(rectf(0, kSize, 0, kSize), 1.0f);
    while (cache.DrawMapTexture(level))
    {
    }
    // The view starts 16 units left of the area and ends 16 below its top.
    const rectf view(-16, 48, 16, 80);
    m_gl.ResetState();
    PixelProjection(view);
    cache.Draw(view);
    for (int y : {2, 30, 62})
    {
        const CGLTestContext::Pixel border = m_gl.ReadPixel(5, y);
        EXPECT_EQ(border.r, 0) << y;
        EXPECT_EQ(border.g, 255) << y;
        EXPECT_EQ(border.b, 0) << y;
    }
    // Inside: world (0..8, 16..24) is cell (0, 2).
    const CGLTestContext::Pixel inside = m_gl.ReadPixel(16 + 6, 2);
    EXPECT_EQ(inside.r, 0);
    EXPECT_EQ(inside.g, 64);
    // Above the area's top (world y 64..80), along its width, also the border.
    EXPECT_EQ(m_gl.ReadPixel(40, 60).g, 255);

    // A view entirely left of the area: only border.
    const rectf left(-200, -136, 0, 64);
    m_gl.ResetState();
    PixelProjection(left);
    cache.Draw(left);
    EXPECT_EQ(m_gl.ReadPixel(32, 32).g, 255);
}

TEST_F(TextureCache, CompatibilityModeTurnsMipmapsOff)
{
    CConstantManager::GetInstance().SetString("MaxMapTextureSize", "32");
    for (bool compatibility : {false, true})
    {
        Preferences::GetInstance().SetToggle("CompatibilityMode", compatibility);
        CPatternLevel level;
        CTextureCache cache;
        cache.StartCaching(rectf(0, 32, 0, 32), 1.0f);
        ASSERT_TRUE(cache.DrawMapTexture(level));
        glBindTexture(GL_TEXTURE_2D, cache.GetTile(0));
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, compatibility ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    }
}

TEST_F(TextureCache, AnOffscreenStencilIsAttachedWhenAsked)
{
    CConstantManager::GetInstance().SetString("MaxMapTextureSize", "32");
    CConstantManager::GetInstance().SetString("CreateOffscreenStencil", "true");
    CLogCapture log;
    CTextureCache cache;
    cache.StartCaching(rectf(0, 32, 0, 32), 1.0f);
    EXPECT_NE(cache.GetStencilBuffer(), 0u);
    CPatternLevel level;
    EXPECT_TRUE(cache.DrawMapTexture(level));
    EXPECT_EQ(log.Text(), "");
    cache.ReleaseFramebuffer();
    EXPECT_EQ(cache.GetStencilBuffer(), 0u);
}

// A stencil buffer GL cannot make is logged once per error, in those words
// alone, and the caching goes on.
TEST_F(TextureCache, AStencilBufferGLRefusesIsLogged)
{
    GLint textureLimit = 0;
    GLint renderbufferLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &renderbufferLimit);
    const int tile = 2 * std::max(textureLimit, renderbufferLimit);
    CConstantManager::GetInstance().SetString("MaxMapTextureSize", std::to_string(tile));
    CConstantManager::GetInstance().SetString("CreateOffscreenStencil", "true");
    CLogCapture log;
    CTextureCache cache;
    cache.StartCaching(rectf(0, static_cast<float>(tile), 0, 16), 1.0f);
    ASSERT_TRUE(cache.HasTiles());
    EXPECT_TRUE(log.Contains("CTextureCache::StartCaching::glTexImage2D Failed: RBO\n")) << log.Text();
}

TEST_F(TextureCache, AnUnusableTileClearsTheCacheWithALogLine)
{
    // A tile larger than GL allows: its texture gets no storage, so the
    // framebuffer cannot be complete.
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    CConstantManager::GetInstance().SetString("MaxMapTextureSize", std::to_string(limit * 2));
    CTextureCache cache;
    cache.StartCaching(rectf(0, static_cast<float>(limit) * 2, 0, 16), 1.0f);
    ASSERT_TRUE(cache.HasTiles());
    CLogCapture log;
    CPatternLevel level;
    EXPECT_FALSE(cache.DrawMapTexture(level));
    EXPECT_EQ(level.calls, 0);
    EXPECT_TRUE(log.Contains("DrawMapTexture glTexImage2D Failed: Texture 1; GL_INVALID_VALUE\n"))
        << log.Text();
    EXPECT_TRUE(log.Contains("DrawMapTexture glCheckFramebufferStatusEXT Failed: GL_FRAMEBUFFER_INCOMPLETE_"))
        << log.Text();
    EXPECT_FALSE(cache.HasTiles());
    EXPECT_EQ(cache.GetFramebuffer(), 0u);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], m_gl.Width());
}
