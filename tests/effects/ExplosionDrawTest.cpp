#include "effects/DebrisExplosion.h"
#include "effects/ExplosionGraphic.h"
#include "effects/FireballGraphic.h"

#include "render/SpriteBatch.h"
#include "EffectLookTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kStep = 16;
constexpr int kSize = 256;
// World units to pixels: the picture shows 64 x 64 units, the blast at its centre.
constexpr float kPixelsPerUnit = 4.0f;
const vect2f kCentre(32, 32);

class ExplosionDrawTest : public CEffectLookTest
{
protected:
    ExplosionDrawTest() : CEffectLookTest(kSize, kPixelsPerUnit) {}

    // Lit pixels (alpha) at a distance from the centre within [inner, outer) pixels.
    int LitBetween(float inner, float outer)
    {
        int lit = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const float d = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f);
                if (d >= inner && d < outer && m_gl.ReadPixel(x, y).a > 8)
                    ++lit;
            }
        return lit;
    }
};
} // namespace

// Half-way through, the ring of puffs stands between 0.6 and 1 of its
// current radius (4.07 units for a blast of 5): the middle stays clear and
// nothing lies beyond. The debris thrown with it lands well outside the ring,
// in the grey of structure scrap; the whole scene is one picture to look at.
TEST_F(ExplosionDrawTest, ABlastWithDebrisDrawsItsRingAndPieces)
{
    CExplosionGraphic flash(Entities(), kCentre, 5.0f, "ExplosionPhysical", 500);
    for (int t = 0; t < 256; t += kStep)
        flash.Update(kStep);
    CSpriteBatch::GetShared().ResetDrawCalls();
    flash.Draw();
    EXPECT_EQ(CSpriteBatch::GetShared().GetDrawCalls(), 1) << "the whole ring in one call";

    const CExplosionGraphic::Ring ring = CExplosionGraphic::RingAt(256.0f / 500.0f, 5.0f, 1.0f);
    const float ringPx = ring.radius * kPixelsPerUnit;
    // A puff is 1.6 units across; turned, it reaches at most its half diagonal.
    const float puffReach = 0.8f * std::sqrt(2.0f) * kPixelsPerUnit + 1.0f;
    EXPECT_EQ(LitBetween(0.0f, 0.6f * ringPx - puffReach), 0) << "the middle of the ring";
    EXPECT_GT(LitBetween(0.6f * ringPx, ringPx), 200) << "the ring itself";
    EXPECT_EQ(LitBetween(ringPx + puffReach, kSize), 0) << "beyond the ring";
    const CGLTestContext::Pixel onRing = m_gl.ReadPixel(kSize / 2 + int(0.8f * ringPx), kSize / 2);
    EXPECT_GT(onRing.r, onRing.b) << "a warm flash";

    CDebrisExplosion debris(Entities(), "StructDebris", kCentre, 5.0f, false);
    CFireballGraphic fireball(Entities(), kCentre + vect2f(14, 14), 5.0f);
    CDebrisExplosion burning(Entities(), "HiveDebris", kCentre + vect2f(14, 14), 2.0f, true);
    for (int t = 0; t < 160; t += kStep)
    {
        debris.Update(kStep);
        fireball.Update(kStep);
        burning.Update(kStep);
    }
    ASSERT_FALSE(debris.GetParticles().IsEmpty());
    debris.Draw();
    fireball.Draw();
    burning.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_EXPLOSION_SHOT");

    EXPECT_GT(LitBetween(ringPx + puffReach, kSize), 100) << "debris and the fireball beyond the ring";
    // Structure scrap is grey: outside the ring and away from the fireball
    // (the upper right quarter), only pieces.
    int grey = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float d = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f);
            const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
            if ((x < kSize / 2 || y < kSize / 2) && d > ringPx + puffReach && p.a > 200 &&
                std::abs(int(p.r) - int(p.b)) < 40)
                ++grey;
        }
    EXPECT_GT(grey, 10) << "pieces of grey scrap round the blast";
}
