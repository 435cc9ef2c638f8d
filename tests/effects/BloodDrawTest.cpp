#include "effects/BloodFountain.h"
#include "effects/BloodJet.h"
#include "effects/BloodPuff.h"
#include "effects/BloodSplat.h"
#include "effects/Fire.h"

#include "EffectLookTest.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;
constexpr int kSize = 256;
// The picture shows 32 x 32 units, 8 pixels to the unit.
constexpr float kPixelsPerUnit = 8.0f;

class BloodDrawTest : public CEffectLookTest
{
protected:
    // Over a dusty floor.
    BloodDrawTest() : CEffectLookTest(kSize, kPixelsPerUnit, CColour(0.35f, 0.33f, 0.3f, 1.0f)) {}

    // Pixels of the quarter [x0, x0 + 128) x [y0, y0 + 128) redder than the floor.
    int Bloody(int x0, int y0)
    {
        int count = 0;
        for (int y = y0; y < y0 + kSize / 2; ++y)
            for (int x = x0; x < x0 + kSize / 2; ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                if (p.r > p.g + 30 && p.r > p.b + 30)
                    ++count;
            }
        return count;
    }
};
} // namespace

// Each of the blood effects in its own quarter of the floor, part-way through
// its life: red wherever blood flies, and the floor untouched elsewhere.
TEST_F(BloodDrawTest, EachBloodEffectStainsItsOwnQuarter)
{
    CBloodSplat splat(Entities(), vect2f(8, 8), 1.5f);
    CBloodJet jet(Entities(), vect2f(20, 20), vect2f(1, 1), 1.0f, 2000, 0);
    auto* owner = new CTestEntity(Entities(), vect2f(24, 8), 2.0f, 100);
    owner->SetHPFraction(0.3f);
    Entities()->AddEntity(owner, true);
    CBloodFountain fountain(Entities(), owner);
    CFire fire(Entities(), 0, TEAM_BLUE, vect2f(8, 24));
    for (int t = 0; t < 200; t += kStep)
    {
        splat.Update(kStep);
        jet.Update(kStep);
        fountain.Update(kStep);
    }
    splat.Draw();
    jet.Draw();
    fountain.Draw();
    fire.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_BLOOD_SHOT");

    EXPECT_GT(Bloody(0, 0), 400) << "the splat, lower left";
    EXPECT_GT(Bloody(kSize / 2, kSize / 2), 100) << "the jet, upper right";
    EXPECT_GT(Bloody(kSize / 2, 0), 20) << "the fountain's few first globs, lower right";
    EXPECT_EQ(Bloody(0, kSize / 2), 0) << "the fire's quarter holds no blood";
    // The fire is a yellow outline of radius 1 round its centre, and a spoke.
    int yellow = 0;
    for (int y = kSize * 3 / 4 - 12; y < kSize * 3 / 4 + 12; ++y)
        for (int x = kSize / 4 - 12; x < kSize / 4 + 12; ++x)
        {
            const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
            yellow += p.r > 200 && p.g > 200 && p.b < 100;
        }
    EXPECT_GT(yellow, 40);
    EXPECT_LT(yellow, 120) << "an outline, not a disc";
    const CGLTestContext::Pixel floor = m_gl.ReadPixel(4, kSize - 4);
    EXPECT_NEAR(floor.r, 89, 2) << "the floor where nothing is drawn";
}

// A puff of human blood in its colours: blobs over a few sparks, brightest
// where light falls from the upper left.
TEST_F(BloodDrawTest, APuffIsABurstOfBlobs)
{
    CBloodPuff puff(Entities(), vect2f(16, 16), 2.0f, "BloodFountain");
    for (int t = 0; t < 200; t += kStep)
        puff.Update(kStep);
    puff.Draw();
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 0, 120));
    EXPECT_LE(minX, kSize / 2);
    EXPECT_GE(maxX, kSize / 2);
    EXPECT_LE(minY, kSize / 2);
    EXPECT_GE(maxY, kSize / 2);
    EXPECT_GT(Bloody(0, 0) + Bloody(kSize / 2, 0) + Bloody(0, kSize / 2) + Bloody(kSize / 2, kSize / 2), 200);
}
