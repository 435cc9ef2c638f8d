#include "effects/EffectLook.h"

#include "engine/MathUtil.h"

#include <gtest/gtest.h>

#include <limits>

// Every effect normalises by multiplying with the fast inverse square root,
// so a heading of (3, 4) comes out a hair short of (0.6, 0.8), the same
// vector bit for bit that vect2f::Normalize gives. What has no direction,
// or would carry infinity or not-a-number into a velocity, is (0, 0).
TEST(EffectLookDirection, IsTheFastNormalOrNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        vect2f v;
        vect2f expected;
    } cases[] = {
        {"a heading", vect2f(3.0f, 4.0f), vect2f(3.0f * FastInvSqrt(25.0f), 4.0f * FastInvSqrt(25.0f))},
        {"a long one", vect2f(0.0f, -80.0f), vect2f(0.0f, -80.0f * FastInvSqrt(6400.0f))},
        {"no length", vect2f(), vect2f()},
        {"not a number", vect2f(nan, 1.0f), vect2f()},
        {"infinite", vect2f(inf, 0.0f), vect2f()},
        {"a square past the float range", vect2f(3e20f, 4e20f), vect2f()},
    };
    for (const auto& c : cases)
    {
        const vect2f direction = EffectLook::Direction(c.v);
        EXPECT_EQ(direction.x, c.expected.x) << c.name;
        EXPECT_EQ(direction.y, c.expected.y) << c.name;
    }
    EXPECT_NE(EffectLook::Direction(vect2f(3.0f, 4.0f)).x, 0.6f) << "not the exact root";
}
