#include "effects/EffectLook.h"
#include "effects/EnergyBeam.h"
#include "effects/GasCloud.h"

#include "EffectLookTest.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSize = 256;
// The picture shows 64 x 64 units, 4 pixels to the unit.
constexpr float kPixelsPerUnit = 4.0f;

class BeamCloudDrawTest : public CEffectLookTest
{
protected:
    BeamCloudDrawTest() : CEffectLookTest(kSize, kPixelsPerUnit) {}

    // Lit pixels (alpha) in the rectangle [x0, x1) x [y0, y1), in units.
    int LitIn(float x0, float y0, float x1, float y1)
    {
        return m_gl.CountLit(int(x0 * kPixelsPerUnit), int(y0 * kPixelsPerUnit), int(x1 * kPixelsPerUnit),
                             int(y1 * kPixelsPerUnit), 3, 8);
    }
    CGLTestContext::Pixel At(float x, float y)
    {
        return m_gl.ReadPixel(int(x * kPixelsPerUnit), int(y * kPixelsPerUnit));
    }
    // The brightest red across the column at x between the heights y0 and y1.
    int PeakRed(float x, float y0, float y1)
    {
        int peak = 0;
        for (int y = int(y0 * kPixelsPerUnit); y < int(y1 * kPixelsPerUnit); ++y)
            peak = std::max<int>(peak, m_gl.ReadPixel(int(x * kPixelsPerUnit), y).r);
        return peak;
    }

    CTestEntity* AddEntity(const vect2f& pos)
    {
        auto* e = new CTestEntity(Entities(), pos, 1.0f);
        Entities()->AddEntity(e, true);
        return e;
    }
};

// What a colour of the table gives over a black floor in the premultiplied
// blend: its own channels, 0 to 255.
int Channel(float value)
{
    return static_cast<int>(std::lround(value * 255.0f));
}
} // namespace

// A heal beam from one entity to another is a red band as wide as the beam
// along the line between them, bright on its middle line, with nothing off
// it beyond the glows at its ends; half a second after it was let go it
// shows at half strength.
TEST_F(BeamCloudDrawTest, ABeamIsABandBetweenTwoEntitiesThatDimsOnceLetGo)
{
    CTestEntity* medic = AddEntity(vect2f(8, 20));
    CTestEntity* patient = AddEntity(vect2f(56, 20));
    CEnergyBeam beam(Entities(), medic->GetPos(), patient->GetPos());
    beam.Draw();

    EXPECT_GT(LitIn(16, 18.5f, 48, 21.5f), 0.8f * 32 * 3 * 16) << "the band is filled";
    EXPECT_EQ(LitIn(16, 0, 48, 17.5f), 0) << "below the band";
    EXPECT_EQ(LitIn(16, 22.5f, 48, 64), 0) << "above the band";
    const CGLTestContext::Pixel middle = At(32, 20);
    const int peak = PeakRed(32, 18, 22);
    EXPECT_GT(peak, 200);
    EXPECT_NEAR(middle.g, middle.r * 0.3f, 12) << "the beam's red";
    EXPECT_GT(middle.r, At(32, 21.2f).r) << "brightest on its middle line";

    // A wide beam, so that the picture resolves its middle line: let go for
    // 500 ms, e = 0.5 halves its colour and brings its width 8 to 4.25.
    CEnergyBeam wide(Entities(), vect2f(8, 36), vect2f(56, 36));
    wide.SetWidth(8.0f);
    wide.Draw();
    const int full = PeakRed(32, 31, 41);
    wide.Update(500);
    wide.SetStart(vect2f(8, 52));
    wide.SetEnd(vect2f(56, 52));
    wide.Draw();
    EXPECT_NEAR(PeakRed(32, 48, 56), full * 0.5f, 6);
    EXPECT_EQ(LitIn(16, 49.5f, 48, 49.7f) + LitIn(16, 54.3f, 48, 54.5f), 0) << "narrower";
    EXPECT_GT(LitIn(16, 51, 48, 53), 0.9f * 32 * 2 * 16) << "still a band";
    m_gl.SaveScreenshotIfAsked("KRELVANE_BEAM_SHOT");
}

// The gas cloud is a disc of its radius in its first colour; at the end of
// its life it has turned to its second colour.
TEST_F(BeamCloudDrawTest, AGasCloudIsADiscThatEndsInItsSecondColour)
{
    CGasCloud cloud(Entities(), vect2f(20, 32));
    cloud.SetRadius(12.0f);
    cloud.SetLife(1000);
    cloud.Draw();
    const CColour& first = EffectLook::Colour("Gascloud1");
    const CColour& second = EffectLook::Colour("Gascloud2");
    ASSERT_NE(first, second) << "the table has both colours";
    const CGLTestContext::Pixel centre = At(20, 32);
    EXPECT_NEAR(centre.r, Channel(first.r), 3);
    EXPECT_NEAR(centre.g, Channel(first.g), 3);
    EXPECT_NEAR(centre.a, Channel(first.a), 3);
    EXPECT_GT(At(20, 43.5f).a, 0) << "inside its edge";
    EXPECT_EQ(At(20, 44.5f).a, 0) << "outside its edge";
    EXPECT_EQ(At(32.5f, 32).a, 0) << "outside its edge";

    cloud.Update(1000);
    cloud.SetPos(vect2f(48, 32));
    cloud.Draw();
    const CGLTestContext::Pixel last = At(48, 32);
    EXPECT_NEAR(last.r, Channel(second.r), 3);
    EXPECT_NEAR(last.g, Channel(second.g), 3);
    EXPECT_NEAR(last.a, Channel(second.a), 3);
}

// Both together, for a look at the picture: a beam from a medic across a
// cloud to its patient.
TEST_F(BeamCloudDrawTest, ABeamAcrossAGasCloud)
{
    CGasCloud cloud(Entities(), vect2f(32, 32));
    cloud.SetRadius(14.0f);
    cloud.Draw();
    CEnergyBeam beam(Entities(), vect2f(6, 24), vect2f(58, 40));
    beam.SetBeamColour(CColour(0.3f, 1.0f, 0.5f, 0.5f));
    beam.Draw();
    EXPECT_GT(At(32, 32).g, Channel(EffectLook::Colour("Gascloud1").g) + 60) << "the beam over the cloud";
    EXPECT_EQ(At(32, 12).a, 0) << "neither below them";
    m_gl.SaveScreenshotIfAsked("KRELVANE_BEAM_CLOUD_SHOT");
}
