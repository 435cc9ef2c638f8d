#include "effects/ParticleSystem.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"
#include "support/GLTestContext.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A particle that holds its colour for 100 ms, then fades out.
CParticle Still(const CSprite& sprite, const vect2f& position, const CColour& colour, float scale = 15.0f,
                float angle = 0.0f)
{
    CParticle p(&sprite);
    p.position = position;
    p.angle = angle;
    p.AddKeyframe(vect2f(), 0.0f, scale, colour, 100.0f, 1.0f);
    p.AddKeyframe(vect2f(), 0.0f, scale, CColour(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    return p;
}

class ParticleDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        world = MakeHeadlessWorld();
        // 16 x 16 about its centre, on no texture: a plain tinted square.
        square.Setup(0, 0, 16, 16, 1.0f, -8, -8, 16, 16, 8, nullptr);
        m_gl.ResetState();
        glDisable(GL_TEXTURE_2D);
    }

    // Every pixel of the surface, for comparing two pictures.
    std::vector<uint32_t> Picture()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < m_gl.Height(); ++y)
            for (int x = 0; x < m_gl.Width(); ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                pixels.push_back(uint32_t(p.r) << 24 | uint32_t(p.g) << 16 | uint32_t(p.b) << 8 | p.a);
            }
        return pixels;
    }

    HeadlessWorld world;
    CSprite square;
};
} // namespace

// A burst draws each live particle where it is, at scale / 15 of its sprite,
// in its colour under the premultiplied blend; dead ones wait unseen.
TEST_F(ParticleDrawTest, ABurstDrawsItsLiveParticles)
{
    CParticleSystem burst(&EntitiesOf(*world), vect2f(64, 64), 1.0f);
    burst.AddParticle(Still(square, vect2f(32, 32), CColour(1.0f, 0.0f, 0.0f, 1.0f)));
    burst.AddParticle(Still(square, vect2f(96, 32), CColour(0.0f, 1.0f, 0.0f, 1.0f)));
    // Double size, half covering: premultiplied, so half of blue over the red.
    burst.AddParticle(Still(square, vect2f(96, 96), CColour(0.0f, 0.0f, 0.5f, 0.5f), 30.0f));
    burst.AddParticle(Still(square, vect2f(40, 32), CColour(0.0f, 0.0f, 0.5f, 0.5f)));
    burst.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_PARTICLE_SHOT");

    const CGLTestContext::Pixel red = m_gl.ReadPixel(28, 32);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.b, 0);
    // The overlap of the later, half-covering particle over the red one.
    const CGLTestContext::Pixel mixed = m_gl.ReadPixel(36, 32);
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
    EXPECT_EQ(m_gl.ReadPixel(96, 32).g, 255);
    // Scale 30: 32 pixels wide, centred.
    EXPECT_EQ(m_gl.CountLit(0, 64, 128, 128, 2, 100), 32 * 32);
    EXPECT_EQ(m_gl.ReadPixel(64, 64).a, 0);
}

TEST_F(ParticleDrawTest, ADeadParticleBehindALiveOneIsNotDrawn)
{
    CParticleSystem burst(&EntitiesOf(*world), vect2f(64, 64), 1.0f);
    CParticle longLived(&square);
    longLived.position = vect2f(32, 32);
    longLived.AddKeyframe(vect2f(), 0.0f, 15.0f, CColour(1.0f, 0.0f, 0.0f, 1.0f), 500.0f, 1.0f);
    longLived.AddKeyframe(vect2f(), 0.0f, 15.0f, CColour(1.0f, 0.0f, 0.0f, 1.0f), 0.0f, 1.0f);
    const CParticle brief = Still(square, vect2f(96, 32), CColour(0.0f, 1.0f, 0.0f, 1.0f));
    burst.AddParticle(longLived);
    burst.AddParticle(brief);
    burst.Update(120);
    ASSERT_EQ(burst.GetParticles().GetSize(), 2u);
    burst.Draw();
    EXPECT_GT(m_gl.ReadPixel(32, 32).r, 0);
    EXPECT_EQ(m_gl.ReadPixel(96, 32).g, 0);
}

// One textured quad per particle, no batching: each under its own matrix
// and colour, turned sprites and odd scales included, so the picture is the
// one of the plain per-particle GL calls to the pixel, and the shared sprite
// batch is not used.
TEST_F(ParticleDrawTest, EachParticleIsOneQuadUnderItsOwnMatrixAndColour)
{
    CParticleSystem burst(&EntitiesOf(*world), vect2f(64, 64), 1.0f);
    for (int i = 0; i < 24; ++i)
        burst.AddParticle(Still(square, vect2f(20.0f + (i % 6) * 17.5f, 20.0f + (i / 6) * 23.0f),
                                CColour(0.1f * (i % 10), 0.5f, 1.0f - 0.04f * i, 0.3f + 0.02f * i), 9.0f + i,
                                13.0f * i));
    CSpriteBatch::GetShared().ResetDrawCalls();
    burst.Draw();
    EXPECT_EQ(CSpriteBatch::GetShared().GetDrawCalls(), 0);
    const std::vector<uint32_t> drawn = Picture();

    m_gl.Clear();
    for (size_t i = 0; i < burst.GetParticles().GetSize(); ++i)
    {
        const CParticle& p = burst.GetParticles()[i];
        glPushMatrix();
        glTranslatef(p.position.x, p.position.y, 0.0f);
        glRotatef(p.angle, 0.0f, 0.0f, 1.0f);
        p.colour.ApplyGL();
        p.sprite->DrawScaled(p.scale / 15.0f);
        glPopMatrix();
    }
    const std::vector<uint32_t> perQuad = Picture();
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        differing += drawn[i] != perQuad[i];
    EXPECT_EQ(differing, 0) << "of " << drawn.size();
}
