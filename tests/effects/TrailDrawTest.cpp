#include "effects/RibbonTrail.h"
#include "effects/Silhouette.h"

#include "EffectLookTest.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kStep = 16;
constexpr int kSize = 256;
// The picture shows 64 x 64 units, 4 pixels to the unit.
constexpr float kPixelsPerUnit = 4.0f;

class TrailDrawTest : public CEffectLookTest
{
protected:
    TrailDrawTest() : CEffectLookTest(kSize, kPixelsPerUnit) {}

    // Lit pixels (alpha) in the rectangle [x0, x1) x [y0, y1), in units.
    int LitIn(float x0, float y0, float x1, float y1)
    {
        return m_gl.CountLit(int(x0 * kPixelsPerUnit), int(y0 * kPixelsPerUnit), int(x1 * kPixelsPerUnit),
                             int(y1 * kPixelsPerUnit), 3, 8);
    }
};
} // namespace

// A spike flown along y = 32 leaves a band at most a unit either side of its
// path (plus the points' jitter), in the poison trail's green; nothing
// before its first point or elsewhere in the picture.
TEST_F(TrailDrawTest, ARibbonIsABandAlongTheSpikesPath)
{
    auto* spike = new CTestEntity(Entities(), vect2f(8, 32), 0.3f);
    Entities()->AddEntity(spike, true);
    CRibbonTrail ribbon(Entities(), spike);
    for (int i = 0; i < 48; ++i)
    {
        spike->SetPos(spike->GetPos() + vect2f(1.0f, 0.0f));
        ribbon.Update(kStep);
    }
    ribbon.Draw();

    EXPECT_GT(LitIn(12, 30, 52, 34), 200) << "the band";
    EXPECT_EQ(LitIn(0, 0, 64, 30.8f), 0) << "below the band";
    EXPECT_EQ(LitIn(0, 33.2f, 64, 64), 0) << "above the band";
    EXPECT_EQ(LitIn(0, 0, 7.5f, 64), 0) << "behind its first point";
    int greenest = 0;
    for (int x = 48; x < 200; ++x)
    {
        const CGLTestContext::Pixel p = m_gl.ReadPixel(x, 128);
        EXPECT_GE(p.g, p.b) << x;
        greenest = std::max<int>(greenest, p.g);
    }
    EXPECT_GT(greenest, 60) << "it glows";
    // The newest points have no width yet: the head of the band is thin.
    EXPECT_LT(LitIn(54, 30, 56.5f, 34), LitIn(20, 30, 22.5f, 34));
}

// The after-image is the source's shape in one flat colour, at full colour
// when made and at half of it half-way through a linear fade.
TEST_F(TrailDrawTest, AnAfterImageIsItsSourcesShapeInOneFadingColour)
{
    auto* source = new CTestEntity(Entities(), vect2f(16, 32), 2.0f);
    source->SetAnimationByName("CapturePointAlien", true);
    Entities()->AddEntity(source, true);
    CSilhouette image(Entities(), source, 1000);
    image.SetColour(CColour(0.2f, 0.6f, 1.0f, 1.0f));
    source->Draw();
    int minX, minY, maxX, maxY;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 3, 8));
    const int sourceWidth = maxX - minX;
    ASSERT_GT(sourceWidth, 8) << "the source is drawn";

    m_gl.Clear();
    image.Draw();
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 3, 8));
    EXPECT_NEAR(maxX - minX, sourceWidth, 2) << "the same shape";
    const CGLTestContext::Pixel full = m_gl.ReadPixel(16 * 4, 32 * 4);
    EXPECT_NEAR(full.r, 51, 3);
    EXPECT_NEAR(full.g, 153, 3);
    EXPECT_NEAR(full.b, 255, 3);

    for (int t = 0; t < 496; t += kStep)
        image.Update(kStep);
    image.SetPos(vect2f(48, 32)); // beside the first picture
    image.Draw();
    const CGLTestContext::Pixel half = m_gl.ReadPixel(48 * 4, 32 * 4);
    EXPECT_NEAR(half.b, 128, 4) << "half its colour half-way";
    EXPECT_NEAR(half.r, 26, 3);
    m_gl.SaveScreenshotIfAsked("KRELVANE_SILHOUETTE_SHOT");
}
