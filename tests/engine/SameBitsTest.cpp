#include "engine/SameBits.h"

#include <gtest/gtest.h>

namespace
{
struct BitsCase
{
    const char* name;
    uint32_t a;
    uint32_t b;
    bool same;
};

// Where a bit compare and == part ways, and where they agree.
const BitsCase kCases[] = {
    {"equal values", 0x3fc00000u, 0x3fc00000u, true},         // 1.5 and 1.5
    {"neighbouring values", 0x3fc00000u, 0x3fc00001u, false}, // 1.5 and the next float up
    {"+0 and -0", 0x00000000u, 0x80000000u, false},
    {"-0 and -0", 0x80000000u, 0x80000000u, true},
    {"a NaN and itself", 0x7fc00000u, 0x7fc00000u, true},
    {"NaNs of different payloads", 0x7fc00000u, 0x7fc01234u, false},
    {"NaNs of different signs", 0x7fc00000u, 0xffc00000u, false},
    {"a signalling and a quiet NaN", 0x7f800001u, 0x7fc00001u, false},
    {"infinity and itself", 0x7f800000u, 0x7f800000u, true},
    {"the smallest subnormal and +0", 0x00000001u, 0x00000000u, false},
};
} // namespace

TEST(SameBits, FloatsMatchOnlyWhenEveryBitDoes)
{
    for (const BitsCase& c : kCases)
    {
        const float a = FloatFromBits(c.a);
        const float b = FloatFromBits(c.b);
        EXPECT_EQ(SameBits(a, b), c.same) << c.name;
        EXPECT_EQ(SameBits(b, a), c.same) << c.name << " (swapped)";
    }
}

TEST(SameBits, VectorsMatchOnlyWhenBothComponentsDo)
{
    const float nan = FloatFromBits(0x7fc01234u);
    for (const BitsCase& c : kCases)
    {
        const float a = FloatFromBits(c.a);
        const float b = FloatFromBits(c.b);
        // The case in either component, the other one equal (a NaN there
        // too, which == would never call equal).
        EXPECT_EQ(SameBits(vect2f(a, nan), vect2f(b, nan)), c.same) << c.name << " in x";
        EXPECT_EQ(SameBits(vect2f(2.0f, a), vect2f(2.0f, b)), c.same) << c.name << " in y";
        // A difference in the other component always tells them apart.
        EXPECT_FALSE(SameBits(vect2f(a, 1.0f), vect2f(b, -1.0f))) << c.name;
    }
}

TEST(SameBits, StoreIfChangedLeavesTheFieldHoldingTheNewBits)
{
    for (const BitsCase& c : kCases)
    {
        float field = FloatFromBits(c.a);
        StoreIfChanged(field, FloatFromBits(c.b));
        // -0 over +0 and one NaN over another are stores too, which an ==
        // check would have skipped (and a NaN it would store every time).
        EXPECT_EQ(FloatBits(field), c.b) << c.name;
    }
}
