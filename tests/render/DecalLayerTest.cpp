#include "render/DecalLayer.h"

#include "render/ShaderProgram.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/GameAtlases.h"
#include "support/GameShaders.h"

#include <gtest/gtest.h>

namespace
{
// A sprite 16 wide and 8 high centred on its origin, on no texture, with
// texture coordinates u 0.25 .. 0.75 and v (top row) 0.1 .. (bottom) 0.3.
CSprite MakeSprite()
{
    CSprite sprite;
    sprite.Setup(0, 0, 16, 8, 1.0f, -8, -4, 16, 8, 0, nullptr);
    return sprite;
}

std::vector<vect2f> Corners(const CDecalLayer& layer, int quad)
{
    std::vector<vect2f> corners;
    for (int i = 0; i < 4; ++i)
    {
        const DecalVertex& v = layer.GetVertices()[static_cast<size_t>(quad * 4 + i)];
        corners.emplace_back(v.x, v.y);
    }
    return corners;
}

float Alpha(const CDecalLayer& layer, int quad)
{
    return layer.GetVertices()[static_cast<size_t>(quad * 4)].a;
}
} // namespace

// The sprite's vertical axis runs along the direction (only its way counts),
// its horizontal axis along the direction's right-hand perpendicular, or the
// left one when mirrored; the quad keeps the sprite's aspect, 2 x scale wide.
TEST(DecalLayerGeometry, QuadsFollowDirectionScaleAndMirror)
{
    const CSprite sprite = MakeSprite();
    const vect2f p(100, 50);
    struct Case
    {
        vect2f direction;
        float scale;
        bool mirror;
        std::vector<vect2f> corners;
    };
    const Case cases[] = {
        {vect2f(0, 1),
         2.0f,
         false,
         {p + vect2f(2, 1), p + vect2f(-2, 1), p + vect2f(-2, -1), p + vect2f(2, -1)}},
        {vect2f(0, 1),
         2.0f,
         true,
         {p + vect2f(-2, 1), p + vect2f(2, 1), p + vect2f(2, -1), p + vect2f(-2, -1)}},
        {vect2f(0, 5),
         2.0f,
         false,
         {p + vect2f(2, 1), p + vect2f(-2, 1), p + vect2f(-2, -1), p + vect2f(2, -1)}},
        // Pointing along +x, the sprite's top row lies towards +x.
        {vect2f(3, 0),
         4.0f,
         false,
         {p + vect2f(2, -4), p + vect2f(2, 4), p + vect2f(-2, 4), p + vect2f(-2, -4)}},
    };
    for (const Case& c : cases)
    {
        CDecalLayer layer(nullptr, 0, "none");
        layer.AddDecal(&sprite, p, c.scale, c.direction, CColour(1.0f, 0.5f, 0.25f, 0.5f), c.mirror);
        ASSERT_EQ(layer.GetQuadCount(), 1);
        const auto corners = Corners(layer, 0);
        // The direction's length comes from the fast inverse square root
        // (one Newton step): within 0.2 %.
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(corners[i].x, c.corners[i].x, 0.01f) << i;
            EXPECT_NEAR(corners[i].y, c.corners[i].y, 0.01f) << i;
        }
        EXPECT_EQ(layer.GetLifetimes()[0], CDecalLayer::kLifetimeMs);
    }
}

TEST(DecalLayerGeometry, CornersCarryTheSpritesTextureCornersAndTheColour)
{
    const CSprite sprite = MakeSprite();
    const rectf tex = sprite.GetTexRect(); // uL, uR, vB, vT
    CDecalLayer layer(nullptr, 0, "none");
    layer.AddDecal(&sprite, vect2f(), 1.0f, vect2f(0, 1), CColour(0.1f, 0.2f, 0.3f, 0.4f), false);
    const auto& v = layer.GetVertices();
    const float expected[4][2] = {
        {tex.maxX, tex.maxY}, {tex.minX, tex.maxY}, {tex.minX, tex.minY}, {tex.maxX, tex.minY}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].u, expected[i][0]) << i;
        EXPECT_EQ(v[i].v, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].a, 0.4f);
        EXPECT_FLOAT_EQ(v[i].g, 0.2f);
    }
}

TEST(DecalLayerGeometry, ASpriteWithoutWidthAddsNothing)
{
    CDecalLayer layer(nullptr, 0, "none");
    layer.AddDecal(CSprite::GetEmpty(), vect2f(), 1.0f, vect2f(0, 1), CColour(), false);
    layer.AddDecal(nullptr, vect2f(), 1.0f, vect2f(0, 1), CColour(), false);
    EXPECT_EQ(layer.GetQuadCount(), 0);
    EXPECT_EQ(layer.GetVertices().size(), 0u);
}

TEST(DecalLayerFading, TheFadeRunsOnEveryFifthStepOf16Ms)
{
    const CSprite sprite = MakeSprite();
    CDecalLayer layer(nullptr, 0, "none");
    layer.AddDecal(&sprite, vect2f(), 1.0f, vect2f(0, 1), CColour(1.0f, 1.0f, 1.0f, 1.0f), false);
    std::vector<int> fadedOn;
    int lifetime = layer.GetLifetimes()[0];
    for (int update = 1; update <= 12; ++update)
    {
        layer.Update(16);
        if (layer.GetLifetimes()[0] != lifetime)
            fadedOn.push_back(update);
        lifetime = layer.GetLifetimes()[0];
    }
    EXPECT_EQ(fadedOn, (std::vector<int>{1, 6, 11}));
}

// A splat keeps its colour for its 15 s (the lifetime is tested before each
// step lowers it), then loses 5 % per step and is trimmed once invisible.
TEST(DecalLayerFading, ASplatHoldsFifteenSecondsThenFadesAndGoes)
{
    const CSprite sprite = MakeSprite();
    CDecalLayer layer(nullptr, 0, "none");
    layer.AddDecal(&sprite, vect2f(), 1.0f, vect2f(0, 1), CColour(1.0f, 1.0f, 1.0f, 1.0f), false);
    int steps = 0;
    while (steps < 188)
    {
        layer.Update(CDecalLayer::kFadePeriodMs);
        ++steps;
    }
    EXPECT_EQ(Alpha(layer, 0), 1.0f);
    layer.Update(CDecalLayer::kFadePeriodMs);
    EXPECT_FLOAT_EQ(Alpha(layer, 0), 0.95f);
    // A newer splat behind it lets the faded one be trimmed.
    layer.AddDecal(&sprite, vect2f(), 1.0f, vect2f(0, 1), CColour(1.0f, 1.0f, 1.0f, 1.0f), false);
    int fadeSteps = 1;
    while (layer.GetQuadCount() == 2 && fadeSteps < 200)
    {
        layer.Update(CDecalLayer::kFadePeriodMs);
        ++fadeSteps;
    }
    // 0.95^k <= 0.01 from k = 90 on; the quad goes at the step that finds it so.
    EXPECT_EQ(fadeSteps, 90);
    ASSERT_EQ(layer.GetQuadCount(), 1);
    EXPECT_EQ(Alpha(layer, 0), 1.0f);
}

TEST(DecalLayerFading, QuadsBeyondTheMaximumFadeAtOnce)
{
    const CSprite sprite = MakeSprite();
    CDecalLayer layer(nullptr, 10, "none");
    for (int i = 0; i < 12; ++i)
        layer.AddDecal(&sprite, vect2f(float(i), 0), 1.0f, vect2f(0, 1), CColour(1.0f, 1.0f, 1.0f, 1.0f),
                       false);
    layer.Update(16);
    ASSERT_EQ(layer.GetQuadCount(), 12); // the oldest is still visible: nothing trimmed
    EXPECT_FLOAT_EQ(Alpha(layer, 0), 0.95f);
    EXPECT_FLOAT_EQ(Alpha(layer, 1), 0.95f);
    for (int i = 2; i < 12; ++i)
        EXPECT_EQ(Alpha(layer, i), 1.0f) << i;
}

TEST(DecalLayerFading, OnlyFadedQuadsAtTheOldEndAreTrimmed)
{
    const CSprite sprite = MakeSprite();
    CDecalLayer layer(nullptr, 0, "none");
    const CColour faded(0.0f, 0.0f, 0.0f, 0.005f);
    const CColour visible(1.0f, 1.0f, 1.0f, 1.0f);
    // visible, faded: the visible oldest quad keeps the faded one alive.
    layer.AddDecal(&sprite, vect2f(0, 0), 1.0f, vect2f(0, 1), visible, false);
    layer.AddDecal(&sprite, vect2f(1, 0), 1.0f, vect2f(0, 1), faded, false);
    layer.Update(16);
    EXPECT_EQ(layer.GetQuadCount(), 2);

    // faded, faded only: nothing is visible, nothing goes.
    CDecalLayer allFaded(nullptr, 0, "none");
    allFaded.AddDecal(&sprite, vect2f(0, 0), 1.0f, vect2f(0, 1), faded, false);
    allFaded.AddDecal(&sprite, vect2f(1, 0), 1.0f, vect2f(0, 1), faded, false);
    allFaded.Update(16);
    EXPECT_EQ(allFaded.GetQuadCount(), 2);
    // Once a visible quad sits behind them, the next step removes both.
    allFaded.AddDecal(&sprite, vect2f(2, 0), 1.0f, vect2f(0, 1), visible, false);
    allFaded.Update(CDecalLayer::kFadePeriodMs);
    ASSERT_EQ(allFaded.GetQuadCount(), 1);
    EXPECT_NEAR(Corners(allFaded, 0)[0].x, 3.0f, 0.01f); // the quad at x = 2
    EXPECT_EQ(Alpha(allFaded, 0), 1.0f);
}

// Draws decals of the game's own splat art and reads them back.
class DecalLayerDraw : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        ASSERT_TRUE(LoadGameShaders());
        ASSERT_TRUE(LoadGameAtlases());
    }
    void TearDown() override
    {
        CTextureManager::GetInstance().Clear();
        CGLTest::TearDown();
    }

    // Four splats in the corners of the surface, one tinted per channel.
    void Fill(CDecalLayer& layer)
    {
        layer.Clear();
        ASSERT_NE(layer.GetTexture(), nullptr);
        const CSprite* sprite = layer.GetGroup()->GetMembers()[0];
        layer.AddDecal(sprite, vect2f(32, 32), 20.0f, vect2f(0, 1), CColour(1.0f, 0.0f, 0.0f, 1.0f), false);
        layer.AddDecal(sprite, vect2f(96, 32), 20.0f, vect2f(0, 1), CColour(0.0f, 1.0f, 0.0f, 1.0f), false);
        layer.AddDecal(sprite, vect2f(32, 96), 20.0f, vect2f(0, 1), CColour(0.0f, 0.0f, 1.0f, 1.0f), false);
    }
    std::vector<CGLTestContext::Pixel> Sample()
    {
        std::vector<CGLTestContext::Pixel> pixels;
        for (const auto& p : {std::pair<int, int>(32, 32), {96, 32}, {32, 96}, {96, 96}, {64, 64}})
            pixels.push_back(m_gl.ReadPixel(p.first, p.second));
        return pixels;
    }
};

TEST_F(DecalLayerDraw, QuadsDrawTheSameFromMemoryAndFromTheirBuffer)
{
    CDecalLayer layer(nullptr, 0, "Splats");
    Fill(layer);
    m_gl.ResetState();
    layer.Draw(rectf(0, 128, 0, 128));
    const auto fromMemory = Sample();
    EXPECT_GT(fromMemory[0].r, 100);
    EXPECT_EQ(fromMemory[0].g, 0);
    EXPECT_GT(fromMemory[1].g, 100);
    EXPECT_GT(fromMemory[2].b, 100);
    EXPECT_EQ(fromMemory[3].a, 0); // no decal there
    EXPECT_EQ(fromMemory[4].a, 0);

    layer.UploadBuffer();
    const GLuint buffer = layer.GetBuffer();
    ASSERT_NE(buffer, 0u);
    layer.UploadBuffer();
    EXPECT_EQ(layer.GetBuffer(), buffer);
    // A layer with a buffer takes no more decals: they would never show.
    layer.AddGroupDecal(vect2f(96, 96), 20.0f, 0.0f, CColour(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(layer.GetQuadCount(), 3);

    m_gl.ResetState();
    layer.Draw(rectf(0, 128, 0, 128));
    const auto fromBuffer = Sample();
    for (size_t i = 0; i < fromMemory.size(); ++i)
    {
        EXPECT_EQ(fromBuffer[i].r, fromMemory[i].r) << i;
        EXPECT_EQ(fromBuffer[i].g, fromMemory[i].g) << i;
        EXPECT_EQ(fromBuffer[i].b, fromMemory[i].b) << i;
    }
    // The program and the array buffer are put back for fixed-function drawing.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(CShaderProgram::GetCurrentName(), 0u);

    layer.Clear();
    EXPECT_EQ(layer.GetBuffer(), 0u);
    Fill(layer);
    layer.UploadBuffer();
    EXPECT_NE(layer.GetBuffer(), 0u);
}

TEST_F(DecalLayerDraw, SplatsDimOnTheirScheduleOnScreen)
{
    CDecalLayer layer(nullptr, 0, "Splats");
    Fill(layer);
    m_gl.ResetState();
    layer.Draw(rectf(0, 128, 0, 128));
    const int fresh = m_gl.ReadPixel(32, 32).r;
    // 188 steps of 80 ms: still the fresh colour.
    for (int i = 0; i < 188; ++i)
        layer.Update(CDecalLayer::kFadePeriodMs);
    m_gl.ResetState();
    layer.Draw(rectf(0, 128, 0, 128));
    EXPECT_EQ(m_gl.ReadPixel(32, 32).r, fresh);
    // Then 14 fading steps: 0.95^14 = 0.49 of the colour.
    for (int i = 0; i < 14; ++i)
        layer.Update(CDecalLayer::kFadePeriodMs);
    m_gl.ResetState();
    layer.Draw(rectf(0, 128, 0, 128));
    EXPECT_NEAR(m_gl.ReadPixel(32, 32).r, fresh * 0.49, 3);
}

TEST_F(DecalLayerDraw, AGroupOnSeveralTexturesOrNoneDrawsNothing)
{
    CDecalLayer layer(nullptr, 0, "NoSuchGroup");
    layer.Clear();
    EXPECT_EQ(layer.GetGroup(), CSpriteGroup::GetDummy());
    layer.AddGroupDecal(vect2f(32, 32), 20.0f, 0.0f, CColour(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(layer.GetQuadCount(), 0); // the empty group's sprite has no width
    m_gl.ResetState();
    layer.Draw(rectf(0, 128, 0, 128));
    EXPECT_EQ(m_gl.ReadPixel(32, 32).a, 0);
}
