#include "render/Shader.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include "RenderTestData.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// A 16 x 16 image in four solid quadrants, stored first row first:
// upper left red, upper right green, lower left blue, lower right white.
std::vector<int> Quadrant(int x, int y)
{
    const bool right = x >= 8;
    const bool lower = y >= 8; // rows count down the image
    if (!lower && !right)
        return {255, 0, 0, 255};
    if (!lower && right)
        return {0, 255, 0, 255};
    if (lower && !right)
        return {0, 0, 255, 255};
    return {255, 255, 255, 255};
}

enum Colour
{
    RED,
    GREEN,
    BLUE,
    WHITE,
    NONE
};

Colour Classify(const CGLTestContext::Pixel& p)
{
    const bool r = p.r > 200, g = p.g > 200, b = p.b > 200;
    if (r && g && b)
        return WHITE;
    if (r && !g && !b)
        return RED;
    if (!r && g && !b)
        return GREEN;
    if (!r && !g && b)
        return BLUE;
    return NONE;
}

const char* kModulate = R"(#version 120
uniform sampler2D s_texture;
uniform vec4 u_colour;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(s_texture, v_texCoord) * u_colour;
})";
} // namespace

class SpriteDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        const auto pixels = rendertest::MakePixels(16, 16, Quadrant);
        CRawTextureFile::Write(m_dir.File("quad.raw"), 16, 16, pixels.data());
        m_texture.Load(m_dir.Aliased("quad.raw"));
        // Centred on its pivot, 16 x 16 units.
        m_sprite.Setup(0, 0, 16, 16, 1.0f, -8, -8, 16, 16, 8, &m_texture);
    }

    // Where the four quadrants land, sampled 4 units from the pivot along each diagonal.
    void ExpectQuadrants(float cx, float cy, float reach, Colour upperLeft, Colour upperRight,
                         Colour lowerLeft, Colour lowerRight)
    {
        EXPECT_EQ(upperLeft, Classify(m_gl.ReadPixel(int(cx - reach), int(cy + reach))));
        EXPECT_EQ(upperRight, Classify(m_gl.ReadPixel(int(cx + reach), int(cy + reach))));
        EXPECT_EQ(lowerLeft, Classify(m_gl.ReadPixel(int(cx - reach), int(cy - reach))));
        EXPECT_EQ(lowerRight, Classify(m_gl.ReadPixel(int(cx + reach), int(cy - reach))));
    }

    CTempDir m_dir;
    CTexture m_texture;
    CSprite m_sprite;
};

TEST_F(SpriteDrawTest, LandsAtTheTranslatedPositionUprightWithItsFullSize)
{
    glTranslatef(40.0f, 70.0f, 0.0f);
    m_sprite.DrawScaled(1.0f);

    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_EQ(32, minX);
    EXPECT_EQ(47, maxX);
    EXPECT_EQ(62, minY);
    EXPECT_EQ(77, maxY);
    // The image's first row shows at the top.
    ExpectQuadrants(40.5f, 70.5f, 4.0f, RED, GREEN, BLUE, WHITE);
}

TEST_F(SpriteDrawTest, ScaleRotationColourAndAlphaComeFromTheCaller)
{
    struct Case
    {
        const char* name;
        float scale;
        float degrees;
        Colour upperLeft, upperRight, lowerLeft, lowerRight;
        int expectedSide;
    };
    const Case cases[] = {
        {"scaled by 3", 3.0f, 0.0f, RED, GREEN, BLUE, WHITE, 48},
        // A quarter turn anticlockwise brings the upper left corner to the lower left.
        {"turned 90 degrees", 1.0f, 90.0f, GREEN, WHITE, RED, BLUE, 16},
        {"turned 180 degrees", 1.0f, 180.0f, WHITE, BLUE, GREEN, RED, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_gl.ResetState();
        glTranslatef(64.0f, 64.0f, 0.0f);
        glRotatef(c.degrees, 0.0f, 0.0f, 1.0f);
        glScalef(c.scale, c.scale, 1.0f);
        m_sprite.DrawScaled(1.0f);
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
        EXPECT_NEAR(c.expectedSide, maxX - minX + 1, 1);
        EXPECT_NEAR(c.expectedSide, maxY - minY + 1, 1);
        ExpectQuadrants(64.0f, 64.0f, 4.0f * c.scale, c.upperLeft, c.upperRight, c.lowerLeft, c.lowerRight);
    }

    // Colour tints: half red over the white quadrant leaves (128, 255, 255).
    m_gl.ResetState();
    glTranslatef(64.0f, 64.0f, 0.0f);
    glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
    m_sprite.DrawScaled(1.0f);
    CGLTestContext::Pixel tinted = m_gl.ReadPixel(68, 60);
    EXPECT_NEAR(128, tinted.r, 2);
    EXPECT_EQ(255, tinted.g);

    // Premultiplied alpha over a blue background: half the white plus half the blue.
    m_gl.ResetState(0.0f, 0.0f, 1.0f, 1.0f);
    glTranslatef(64.0f, 64.0f, 0.0f);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    m_sprite.DrawScaled(1.0f);
    CGLTestContext::Pixel faded = m_gl.ReadPixel(68, 60);
    EXPECT_NEAR(128, faded.r, 2);
    EXPECT_NEAR(128, faded.g, 2);
    EXPECT_EQ(255, faded.b);
}

TEST_F(SpriteDrawTest, FractionRevealsFromTheBottomWithoutSquashing)
{
    glTranslatef(64.0f, 64.0f, 0.0f);
    m_sprite.DrawFraction(0.5f);
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_EQ(56, minY);
    EXPECT_EQ(63, maxY);
    // The lower half of the image, at its own size: blue and white only.
    EXPECT_EQ(BLUE, Classify(m_gl.ReadPixel(60, 60)));
    EXPECT_EQ(WHITE, Classify(m_gl.ReadPixel(68, 60)));

    m_gl.ResetState();
    glTranslatef(64.0f, 64.0f, 0.0f);
    m_sprite.DrawFraction(0.0f);
    EXPECT_EQ(0, m_gl.CountLit(0, 0, 128, 128));
}

TEST_F(SpriteDrawTest, PixelAlignedDrawFloorsTheExtents)
{
    CSprite odd;
    odd.Setup(0, 0, 21, 4, 1.0f, -10.5f, -2, 0, 0, 0, &m_texture);
    glTranslatef(64.0f, 64.0f, 0.0f);
    odd.DrawPixelAligned();
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_EQ(64 - 11, minX);
    EXPECT_EQ(64 + 10 - 1, maxX);
}

TEST_F(SpriteDrawTest, EmptySpriteDrawsNothing)
{
    glTranslatef(64.0f, 64.0f, 0.0f);
    CSprite::GetEmpty()->DrawScaled(10.0f);
    CSprite::GetEmpty()->DrawWithProgram(CShaderProgram::GetEmpty(), true);
    EXPECT_EQ(0, m_gl.CountLit(0, 0, 128, 128));
}

TEST_F(SpriteDrawTest, ShaderPathDrawsWhatFixedFunctionDraws)
{
    CShader vertex, fragment;
    ASSERT_TRUE(vertex.Create(CShader::ST_VERTEX));
    vertex.SetSource(rendertest::kTexturedVertex);
    ASSERT_TRUE(vertex.Compile()) << vertex.GetInfoLog();
    ASSERT_TRUE(fragment.Create(CShader::ST_FRAGMENT));
    fragment.SetSource(kModulate);
    ASSERT_TRUE(fragment.Compile()) << fragment.GetInfoLog();
    CShaderProgram program;
    ASSERT_TRUE(program.Create());
    program.Attach(vertex);
    program.Attach(fragment);
    ASSERT_TRUE(program.Link()) << program.GetInfoLog();

    const auto drawScene = [&](bool withProgram)
    {
        m_gl.ResetState(0.0f, 0.0f, 0.3f, 1.0f);
        glTranslatef(50.0f, 70.0f, 0.0f);
        glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
        glScalef(2.0f, 1.5f, 1.0f);
        glColor4f(0.8f, 0.6f, 1.0f, 0.75f);
        if (withProgram)
        {
            m_sprite.DrawWithProgram(&program, true);
        }
        else
        {
            m_sprite.DrawQuad(-8, 8, -8, 8);
        }
        std::vector<uint8_t> pixels(128 * 128 * 4);
        glReadPixels(0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<uint8_t> fixed = drawScene(false);
    const std::vector<uint8_t> shaded = drawScene(true);
    EXPECT_EQ(0u, CShaderProgram::GetCurrentName()) << "the draw returns to fixed function";

    int differing = 0;
    int lit = 0;
    for (size_t i = 0; i < fixed.size(); i += 4)
    {
        lit += (fixed[i] > 0 || fixed[i + 1] > 0) ? 1 : 0;
        for (size_t c = 0; c < 4; ++c)
        {
            // Rasterisers may round an edge pixel differently; colours must agree.
            if (std::abs(int(fixed[i + c]) - int(shaded[i + c])) > 2)
            {
                ++differing;
                break;
            }
        }
    }
    EXPECT_GT(lit, 500);
    EXPECT_LT(differing, 40) << "of " << lit << " lit pixels";
}

// The shader path draws through whatever program it is given: the empty one
// that a failed build leaves feeds no vertices, so nothing shows, and the
// draw still returns to fixed function.
TEST_F(SpriteDrawTest, ProgramThatFailedToBuildDrawsNothing)
{
    CShader broken;
    ASSERT_TRUE(broken.Create(CShader::ST_FRAGMENT));
    broken.SetSource("#version 120\nvoid main() { gl_FragColor = nonsense; }\n");
    EXPECT_FALSE(broken.Compile());
    EXPECT_FALSE(broken.GetInfoLog().empty());

    // What a failed lookup hands out: the empty program.
    CShaderProgram* failed = CShaderProgram::GetEmpty();
    glTranslatef(64.0f, 64.0f, 0.0f);
    m_sprite.DrawWithProgram(failed, true);
    m_sprite.DrawWithProgram(nullptr, true);
    EXPECT_EQ(0, m_gl.CountLit(0, 0, 128, 128));
    EXPECT_EQ(0u, CShaderProgram::GetCurrentName());
    // Nothing is fed to attributes the program does not have: a GL error left
    // pending here would be logged against whatever the frame draws next.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}
