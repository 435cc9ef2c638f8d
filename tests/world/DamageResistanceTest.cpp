#include "world/core/DamageResistance.h"
#include "world/core/EntityConstants.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// One row of each kind of arithmetic.
constexpr DamageFactor kResistance[] = {
    DamageTimes(DT_GRENADE, 15),
    DamageOver(DT_POISON, 6),
    DamageTimesInDouble(DT_NORMAL, 0.7f),
    DamageOverInFloat(DT_SNIPER, 4.5f),
};

constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

TEST(DamageResistance, EachRowKeepsItsOwnArithmetic)
{
    struct Case
    {
        int amount;
        int type;
        int expected;
        const char* why;
    } cases[] = {
        {1000, DT_GRENADE, 15000, "whole-number factor"},
        {-100, DT_GRENADE, -1500, "a heal is scaled too"},
        {13, DT_POISON, 2, "division truncates"},
        {-13, DT_POISON, -2, "towards zero, not down"},
        // 0.7f lies just below 0.7, and the product is not rounded back to
        // float (where 10 would give 7).
        {10, DT_NORMAL, 6, "float factor in double precision"},
        {1500, DT_NORMAL, 1049, "float factor in double precision"},
        // In double precision the quotient would be 2097152.
        {9437188, DT_SNIPER, 2097153, "division in single precision"},
        {kMaxInt, DT_GRENADE, kMaxInt, "a huge hit stops at the largest int"},
        {kMinInt, DT_GRENADE, kMinInt, "a huge heal stops at the smallest int"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleDamageByType(c.amount, c.type, kResistance), c.expected)
            << c.amount << " of type " << c.type << ": " << c.why;
}

TEST(DamageResistance, TypesWithoutTheirOwnRowPassUnchanged)
{
    const int types[] = {
        DT_BURN,                // a known type the table leaves out
        DT_GRENADE | DT_POISON, // two bits at once match neither row
        DT_NORMAL | DT_SQUAD_SHARE,
        0,
        -1,
        1 << 20, // beyond every type the game has
    };
    for (int type : types)
    {
        EXPECT_EQ(ScaleDamageByType(1234, type, kResistance), 1234) << "type " << type;
        EXPECT_EQ(ScaleDamageByType(kMaxInt, type, kResistance), kMaxInt) << "type " << type;
    }
    EXPECT_EQ(ScaleDamageByType(1234, DT_GRENADE, nullptr, 0), 1234) << "an empty table";
}
} // namespace
