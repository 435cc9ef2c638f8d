/*
 * Checks that notification numbers and names convert to each other: a known number's name parses
 * back to that number, upper or lower case alike, and text that matches no name parses to 0.
 */
#include "script/NotificationNames.h"

#include <gtest/gtest.h>

TEST(NotificationTypeNames, NamesAndParsing)
{
    for (int i = 0; i <= NT_ALIEN_HIVE_KILLED; ++i)
        EXPECT_EQ(ParseNotificationType(NotificationTypeName(i)), i) << NotificationTypeName(i);
    EXPECT_STREQ(NotificationTypeName(44), "NT_ALIEN_BESERK_SIGNAL");
    EXPECT_STREQ(NotificationTypeName(16), "NT_POINT_CAPTURED");
    EXPECT_STREQ(NotificationTypeName(46), "Unknown");
    EXPECT_STREQ(NotificationTypeName(-1), "Unknown");

    // Only case is forgiven: a leading space or a trailing underscore makes a name unknown.
    // BERSERK fails because the name for 44 is spelled BESERK.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"nt_point_captured", 16},
        {"Nt_Game_Over", 2},
        {" NT_POINT_CAPTURED", 0},
        {"NT_ALIEN_BERSERK_SIGNAL", 0},
        {"NT_NONE", 0},
        {"", 0},
        {"Unknown", 0},
        {"NT_POINT_CAPTURED_", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNotificationType(c.text), c.expected) << '"' << c.text << '"';
}
