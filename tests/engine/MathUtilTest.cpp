/*
 * Pins the numeric results of the math helpers, down to the bit patterns of the constants. The
 * inverse square root is an approximation, so it is held to an error band, while clamping and
 * powers are compared exactly.
 */
#include "engine/MathUtil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(MathUtil, ConstantsHaveTheirBitPatterns)
{
    EXPECT_EQ(FloatBits(PI), 0x40490fdbu);
    EXPECT_EQ(FloatBits(DEG2RAD), 0x3c8efa35u);
    EXPECT_EQ(FloatBits(RAD2DEG), 0x42652ee1u);
    EXPECT_EQ(180.0f * DEG2RAD, PI);
}

TEST(MathUtil, FastInvSqrtTakesOneNewtonStep)
{
    EXPECT_FLOAT_EQ(FastInvSqrt(1.0f), 0.99830717f);
    // The root inherits the error of the inverse, turned round: 1 / 0.99830717 is about 1.0016957,
    // so it lies above the exact value.
    EXPECT_FLOAT_EQ(FastSqrt(1.0f), 1.0016958f);
    // Zero gives a huge finite value, never infinity or NaN.
    EXPECT_NEAR(FastInvSqrt(0.0f), 1.98e19f, 0.01e19f);
    // Never noticeably above the exact value, at most ~0.18 % below it.
    for (float v : {1e-6f, 0.25f, 2.0f, 3.0f, 10.0f, 12345.678f, 1e8f})
    {
        const float exact = 1.0f / std::sqrt(v);
        EXPECT_LE(FastInvSqrt(v), exact * 1.000001f) << v;
        EXPECT_GE(FastInvSqrt(v), exact * 0.9982f) << v;
    }
}

TEST(MathUtil, ClampKeepsNanAndOrdersBounds)
{
    EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_TRUE(std::isnan(Clamp(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
    EXPECT_EQ(ClampInt(12, 0, 10), 10);
    EXPECT_EQ(ClampInt(-1, 0, 10), 0);
}

TEST(MathUtil, Powers)
{
    EXPECT_EQ(Pow4(2.0f), 16.0f);
    EXPECT_EQ(Pow5(2.0f), 32.0f);
    EXPECT_EQ(Pow5(-1.0f), -1.0f);
}

TEST(MathUtil, WrapDegrees)
{
    // Both ends of the range can occur, and the sign of the input decides which: 540 gives 180 but
    // -540 gives -180. Otherwise whole turns are removed, so 190 - 360 gives -170.
    const struct
    {
        float in, out;
    } cases[] = {{190, -170}, {-190, 170}, {540, 180}, {-180, -180}, {0, 0}, {720, 0}, {-540, -180}, {359, -1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WrapDegrees(c.in), c.out) << c.in;
}
