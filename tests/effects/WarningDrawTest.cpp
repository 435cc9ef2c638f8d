#include "effects/PathLights.h"
#include "effects/StaticSparks.h"
#include "effects/TargetSign.h"
#include "effects/TeleWeakness.h"
#include "effects/WarningWave.h"

#include "EffectLookTest.h"
#include "engine/ColourManager.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "render/GL.h"
#include "render/TextureManager.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kStep = 16;
constexpr int kSize = 512;
// The picture shows 128 x 128 units, 4 pixels to the unit.
constexpr float kPixelsPerUnit = 4.0f;

class WarningDrawTest : public CEffectLookTest
{
protected:
    WarningDrawTest() : CEffectLookTest(kSize, kPixelsPerUnit) {}

    CGLTestContext::Pixel PixelAt(const vect2f& p)
    {
        return m_gl.ReadPixel(int(p.x * kPixelsPerUnit), int(p.y * kPixelsPerUnit));
    }
    // Lit pixels (alpha) within the radius, in units, of a point of the picture.
    int LitNear(const vect2f& centre, float radius)
    {
        const int x0 = int((centre.x - radius) * kPixelsPerUnit),
                  x1 = int((centre.x + radius) * kPixelsPerUnit);
        const int y0 = int((centre.y - radius) * kPixelsPerUnit),
                  y1 = int((centre.y + radius) * kPixelsPerUnit);
        return m_gl.CountLit(std::max(0, x0), std::max(0, y0), std::min(kSize, x1), std::min(kSize, y1), 3,
                             8);
    }
};

float DistanceToSegment(const vect2f& p, const vect2f& a, const vect2f& b)
{
    const vect2f ab = b - a;
    const float t =
        ab.LengthSq() > 0.0f ? std::max(0.0f, std::min(1.0f, (p - a).Dot(ab) / ab.LengthSq())) : 0.0f;
    return (a + ab * t - p).Length();
}
} // namespace

// Half-way through its 300 ms the mine's flash is a ring of the tremor wave,
// 4 units across, in the wave's warm tint; nothing beyond it.
TEST_F(WarningDrawTest, AWarningWaveIsAWarmRingAtHalfItsReach)
{
    const vect2f at(64, 64);
    CWarningWave wave(Entities(), at.x, at.y);
    for (int t = 0; t < 150; t += 15)
        wave.Update(15);
    wave.Draw();

    EXPECT_GT(LitNear(at, 2.0f), 40) << "the ring";
    EXPECT_EQ(LitNear(at, 8.0f), LitNear(at, 2.1f)) << "nothing beyond its reach";
    // On its crest, right of the centre: warm, red over blue.
    int brightest = 0;
    for (float r = 1.0f; r < 2.0f; r += 0.25f)
    {
        const CGLTestContext::Pixel p = PixelAt(at + vect2f(r, 0.0f));
        EXPECT_GE(p.r, p.b) << r;
        brightest = std::max<int>(brightest, p.r);
    }
    EXPECT_GT(brightest, 60);
    const CGLTestContext::Pixel centre = PixelAt(at);
    EXPECT_LT(centre.r, brightest) << "the crest outshines the middle";
}

// Lights run along a path the map finds across the shipped test yard: each
// lies on the path, the lit pixels follow it and stop short of anything
// further than a light's reach. Set KRELVANE_WARNINGS_SCREENSHOT to a file
// to look at it, with a warning wave, a target sign, sparks and a teleport
// weakness beside it.
TEST_F(WarningDrawTest, PathLightsFollowAPathOfTheTestYard)
{
    HeadlessWorld yard = MakeLevelWorld("DATA:levels/testyard/testyard.lua");
    ASSERT_TRUE(yard);
    IEntityWorld& entities = EntitiesOf(*yard);
    CVectorMap& map = entities.GetVectorMap();
    const vect2f centre(map.GetWidth() * 0.5f, map.GetHeight() * 0.5f);
    const vect2f from = centre + vect2f(-30, -22), to = centre + vect2f(34, 14);
    const CPath path = map.FindPath(from, to);
    ASSERT_GE(path.m_points.size(), 2u);

    // The picture's origin sits 64 units left of and below the yard's centre.
    const vect2f origin = centre - vect2f(64, 64);
    std::vector<vect2f> points;
    for (const vect2f& p : path.m_points)
        points.push_back(p - origin);

    CPathLights lights(&entities, points);
    lights.SetSpread(0.0f);
    // Two seconds: the head has run the whole way and started over, and
    // lights of every age are out along it.
    for (int t = 0; t < 2000; t += kStep)
        lights.Update(kStep);
    ASSERT_GT(lights.GetLights().size(), 20u);
    lights.Draw();

    auto offPath = [&points](const vect2f& p)
    {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < points.size(); ++i)
            best = std::min(best, DistanceToSegment(p, points[i], points[i + 1]));
        return best;
    };
    int far = 0, near = 0;
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 2)
        {
            if (m_gl.ReadPixel(x, y).a <= 8)
                continue;
            const float d = offPath(vect2f((x + 0.5f) / kPixelsPerUnit, (y + 0.5f) / kPixelsPerUnit));
            // The largest light is 4 units each way, turned: 5.7 from its centre.
            far += d > 6.0f;
            near += d <= 6.0f;
        }
    EXPECT_EQ(far, 0);
    EXPECT_GT(near, 100);
    // The head starts at the path's start (its last point): the lights begin there.
    EXPECT_GT(LitNear(points.back(), 6.0f), 0);

    auto* unit = new CTestEntity(&entities, vect2f(100, 24), 2.0f);
    entities.AddEntity(unit, true);
    CWarningWave wave(&entities, 100, 100);
    for (int t = 0; t < 150; t += 15)
        wave.Update(15);
    auto* sparks = (new CStaticSparks(&entities, unit->GetPos()))->SetLifetime(1000)->AttachTo(unit);
    entities.AddEntity(sparks, false);
    auto* beamedIn = new CTestEntity(&entities, vect2f(60, 24), 2.0f);
    beamedIn->SetCullRadius(2.5f);
    entities.AddEntity(beamedIn, true);
    CTeleWeakness weakness(&entities, beamedIn);
    for (int t = 0; t < 160; t += kStep)
        sparks->Update(kStep);
    CTargetSign sign(&entities, 24, 100);
    weakness.Draw();
    wave.Draw();
    sparks->Draw();
    sign.Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_WARNINGS_SCREENSHOT");
}

// Without the game's atlas every sprite name gives the empty sprite, which
// has no texture. The lights and the wave still draw with it, as plain
// squares of their tint: a sprite is set, and that is all they ask for.
class WarningDrawWithoutAtlasTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        world = MakeHeadlessWorld();
        // One unit to the pixel.
        m_gl.ResetState();
    }
    HeadlessWorld world;
};

TEST_F(WarningDrawWithoutAtlasTest, LightsAndWavesDrawTheEmptySprite)
{
    ASSERT_FALSE(CTextureManager::GetInstance().HasSprite("TremorWave"));
    CPathLights lights(&EntitiesOf(*world), {vect2f(20, 64), vect2f(108, 64)});
    lights.SetSpread(0.0f);
    for (int t = 0; t < 800; t += kStep)
        lights.Update(kStep);
    ASSERT_FALSE(lights.GetLights().empty());
    lights.Draw();
    EXPECT_GT(m_gl.CountLit(0, 0, 128, 128, 3, 3), 0) << "the lights";

    m_gl.Clear();
    CWarningWave wave(&EntitiesOf(*world), 64, 64);
    for (int t = 0; t < 150; t += 15)
        wave.Update(15);
    wave.Draw();
    EXPECT_GT(m_gl.CountLit(60, 60, 68, 68, 3, 3), 0) << "the wave";
}
