#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "world/draw/WorldCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct Shake
{
    std::vector<vect2f> offsets;
    std::vector<float> zooms;
};

// A 200 x 200 level seen whole around its centre.
class CameraShakeTest : public ::testing::Test
{
protected:
    CameraShakeTest() : m_world(MakeHeadlessWorld()) {}

    // The shake alone, from a freshly seeded generator.
    Shake ShakeAlone(uint32_t seed, float strength, int steps, const vect2f& at)
    {
        auto world = MakeHeadlessWorld();
        CRandomGenerator::GetInstance().Seed(seed);
        CameraOf(*world).Shake(strength, steps, at);
        return {CameraOf(*world).GetShakeOffsets(), CameraOf(*world).GetZoomOffsets()};
    }

    HeadlessWorld m_world;
};
} // namespace

TEST_F(CameraShakeTest, StrengthFadesWithTheDistanceOutsideTheFrame)
{
    const rectf view = CameraOf(*m_world).GetViewRect();
    const Shake near = ShakeAlone(5, 2.0f, 30, CameraOf(*m_world).GetPos());
    const Shake far = ShakeAlone(5, 2.0f, 30, vect2f(view.maxX + 10.0f, CameraOf(*m_world).GetPos().y));
    ASSERT_EQ(near.offsets.size(), 30u);
    ASSERT_EQ(far.offsets.size(), 30u);
    ASSERT_EQ(far.zooms.size(), 30u);
    const float e = std::exp(1.0f);
    for (size_t i = 0; i < near.offsets.size(); ++i)
    {
        EXPECT_NEAR(far.offsets[i].x, near.offsets[i].x / e, 1e-5f) << i;
        EXPECT_NEAR(far.offsets[i].y, near.offsets[i].y / e, 1e-5f) << i;
        EXPECT_NEAR(far.zooms[i], near.zooms[i] / e, 1e-8f) << i;
    }
    // The camera starts with the full-strength entry and ends with a
    // hundredth of it (each axis at most the entry's strength).
    for (const vect2f& offset : {near.offsets.back(), near.offsets.front() * 100.0f})
    {
        EXPECT_LE(std::fabs(offset.x), 2.0f * 1.1f + 1e-4f);
        EXPECT_LE(std::fabs(offset.y), 2.0f * 1.1f + 1e-4f);
    }
}

TEST_F(CameraShakeTest, AShakeInProgressAddsToTheNewOne)
{
    const vect2f at = CameraOf(*m_world).GetPos();
    const Shake first = ShakeAlone(11, 1.0f, 30, at);
    const Shake second = ShakeAlone(12, 3.0f, 30, at);

    // Both whole: entry by entry.
    CRandomGenerator::GetInstance().Seed(11);
    CameraOf(*m_world).Shake(1.0f, 30, at);
    CRandomGenerator::GetInstance().Seed(12);
    CameraOf(*m_world).Shake(3.0f, 30, at);
    ASSERT_EQ(CameraOf(*m_world).GetShakeOffsets().size(), 30u);
    for (size_t i = 0; i < 30; ++i)
    {
        EXPECT_NEAR(CameraOf(*m_world).GetShakeOffsets()[i].x, first.offsets[i].x + second.offsets[i].x,
                    1e-5f);
        EXPECT_NEAR(CameraOf(*m_world).GetZoomOffsets()[i], first.zooms[i] + second.zooms[i], 1e-8f);
    }

    // Ten entries of the first left: they go under the new entries 0 .. 9,
    // the last ten the camera will use.
    auto world = MakeHeadlessWorld();
    CRandomGenerator::GetInstance().Seed(11);
    CameraOf(*world).Shake(1.0f, 30, at);
    for (int step = 0; step < 20; ++step)
        StepWorld(*world, 16);
    ASSERT_EQ(CameraOf(*world).GetShakeOffsets().size(), 10u);
    CRandomGenerator::GetInstance().Seed(12);
    CameraOf(*world).Shake(3.0f, 30, at);
    const std::vector<vect2f>& merged = CameraOf(*world).GetShakeOffsets();
    ASSERT_EQ(merged.size(), 30u);
    for (size_t i = 0; i < 30; ++i)
    {
        const vect2f expected = i < 10 ? second.offsets[i] + first.offsets[i] : second.offsets[i];
        EXPECT_NEAR(merged[i].x, expected.x, 1e-5f) << i;
        EXPECT_NEAR(merged[i].y, expected.y, 1e-5f) << i;
    }
}

TEST_F(CameraShakeTest, ShortShakesStayFiniteAndKeepTheDrawOrder)
{
    struct Case
    {
        int steps;
        size_t entries;
    };
    const Case cases[] = {{1, 1}, {0, 0}, {-4, 0}};
    for (const Case& c : cases)
    {
        auto world = MakeHeadlessWorld();
        CRandomGenerator::GetInstance().Seed(3);
        CameraOf(*world).Shake(5.0f, c.steps, CameraOf(*world).GetPos());
        ASSERT_EQ(CameraOf(*world).GetShakeOffsets().size(), c.entries) << c.steps;
        // Without entries the three phase draws are still made: the rest of
        // the level draws the same numbers whatever the shake's length.
        if (c.entries == 0)
        {
            const float next = CRandomGenerator::GetInstance().GetRange(0.0f, 1.0f);
            CRandomGenerator check(3);
            for (int i = 0; i < 3; ++i)
                check.GetRange(0.0f, 1.0f);
            EXPECT_EQ(next, check.GetRange(0.0f, 1.0f)) << c.steps;
            continue;
        }
        // One step: a single full-strength jolt, and a camera that stays a number.
        const vect2f offset = CameraOf(*world).GetShakeOffsets()[0];
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y));
        EXPECT_TRUE(std::isfinite(CameraOf(*world).GetZoomOffsets()[0]));
        EXPECT_LE(std::fabs(offset.x), 5.0f * 1.1f);
        EXPECT_LE(std::fabs(offset.y), 5.0f * 1.1f);
        StepWorld(*world, 16);
        EXPECT_TRUE(std::isfinite(CameraOf(*world).GetPos().x));
        EXPECT_TRUE(std::isfinite(CameraOf(*world).GetPos().y));
        EXPECT_TRUE(std::isfinite(CameraOf(*world).GetScale()));
        EXPECT_GT(CameraOf(*world).GetScale(), 0.0f);
    }
}

// The shake takes what it is asked for: every step and the whole strength.
TEST_F(CameraShakeTest, LongAndStrongShakesAreTakenWhole)
{
    const vect2f at = CameraOf(*m_world).GetPos();
    const Shake longShake = ShakeAlone(7, 1.0f, 12000, at);
    EXPECT_EQ(longShake.offsets.size(), 12000u);
    EXPECT_EQ(longShake.zooms.size(), 12000u);
    // A strength of 400 moves the camera 400 times as far as a strength of 1.
    const Shake strong = ShakeAlone(7, 400.0f, 1, at);
    ASSERT_EQ(strong.offsets.size(), 1u);
    const Shake unit = ShakeAlone(7, 1.0f, 1, at);
    ASSERT_GT(unit.offsets[0].Length(), 0.1f) << "a seed whose jolt is not near nothing";
    EXPECT_NEAR(strong.offsets[0].x, 400.0f * unit.offsets[0].x, 1e-2f);
    EXPECT_NEAR(strong.offsets[0].y, 400.0f * unit.offsets[0].y, 1e-2f);
}
