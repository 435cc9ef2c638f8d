#include "effects/EffectSpawners.h"
#include "effects/ParticleStreamer.h"
#include "effects/PoisonBomb.h"
#include "effects/PoisonSplat.h"
#include "engine/ColourManager.h"
#include "engine/Rectf.h"
#include "render/DecalLayer.h"

#include "EffectLookTest.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;
constexpr int kSize = 256;
// The picture shows 32 x 32 units, 8 pixels to the unit.
constexpr float kPixelsPerUnit = 8.0f;

class PoisonDrawTest : public CEffectLookTest
{
protected:
    // Over a dusty floor.
    PoisonDrawTest() : CEffectLookTest(kSize, kPixelsPerUnit, CColour(0.35f, 0.33f, 0.3f, 1.0f)) {}

    // Pixels of the quarter [x0, x0 + 128) x [y0, y0 + 128) clearly greener
    // than the floor.
    int Green(int x0, int y0)
    {
        int count = 0;
        for (int y = y0; y < y0 + kSize / 2; ++y)
            for (int x = x0; x < x0 + kSize / 2; ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                if (p.g > p.r + 25 && p.g > p.b + 25)
                    ++count;
            }
        return count;
    }
};
} // namespace

// Each of the poison effects in its own quarter, part-way through its life:
// the splat's globs and specks, a bomb's trail of globs in flight, a hive's
// blood glob trailing its smoke, and a poison stain on the floor's splat
// layer. Green where they are, the floor untouched elsewhere.
TEST_F(PoisonDrawTest, EachPoisonEffectGreensItsOwnQuarter)
{
    CPoisonSplat splat(Entities(), vect2f(8, 8), 1.0f);
    // Flying across the upper right quarter; the world does not step these
    // two, so they are moved here as its step would.
    CPoisonBomb bomb(Entities(), vect2f(17, 24), vect2f(60, 24));
    CParticleStreamer streamer(Entities(), vect2f(19, 9), vect2f(8, 0), 1000);
    streamer.SetColour(CColourManager::GetInstance().GetColour("BloodStreamer"));
    for (int t = 0; t < 240; t += kStep)
    {
        splat.Update(kStep);
        bomb.Update(kStep);
        streamer.Update(kStep);
        bomb.SetPos(bomb.GetPos() + bomb.GetVel() * (kStep / 1000.0f));
        streamer.SetPos(streamer.GetPos() + streamer.GetVel() * (kStep / 1000.0f));
    }
    ASSERT_GT(bomb.GetRemainingLife(), 0) << "still in flight";
    CDecalLayer& splats = Entities()->GetSplatLayer();
    splats.Clear();
    SpawnPoisonDecal(*Entities(), vect2f(8, 24), 2.5f);
    ASSERT_EQ(splats.GetQuadCount(), 1);

    splats.Draw(rectf(0.0f, 32.0f, 0.0f, 32.0f));
    splat.Draw();
    bomb.Draw();
    streamer.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_POISON_SHOT");

    EXPECT_GT(Green(0, 0), 600) << "the splat, lower left";
    EXPECT_GT(Green(kSize / 2, kSize / 2), 80) << "the bomb's trail of small globs, upper right";
    EXPECT_GT(Green(kSize / 2, 0), 100) << "the blood glob's trail, lower right";
    EXPECT_GT(Green(0, kSize / 2), 300) << "the stain, upper left";
    // The trails lie behind what left them: nothing ahead of the bomb.
    int ahead = 0;
    for (int y = 160; y < 224; ++y)
        for (int x = int(bomb.GetPos().x * kPixelsPerUnit) + 12; x < kSize; ++x)
        {
            const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
            ahead += p.g > p.r + 25;
        }
    EXPECT_EQ(ahead, 0);
    const CGLTestContext::Pixel floor = m_gl.ReadPixel(kSize - 4, 4);
    EXPECT_NEAR(floor.r, 89, 2) << "the floor where nothing is drawn";
}
