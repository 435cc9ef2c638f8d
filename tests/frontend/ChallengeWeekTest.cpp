#include "frontend/ChallengeWeek.h"

#include <gtest/gtest.h>

namespace
{
// Seconds since 1970 of a UTC date and time.
int64_t Utc(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    // Days from civil (proleptic Gregorian).
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}
} // namespace

TEST(ChallengeWeekTest, WeeksChangeSundayAt0800AndTakeTheCalendarYearOfTheirMonday)
{
    struct Case
    {
        int64_t time;
        const char* name;
        int mondayMonth, mondayDay;
    };
    const Case cases[] = {
        {Utc(2014, 2, 15, 12), "Week 7, 2014", 2, 10},        // a Saturday
        {Utc(2014, 2, 16, 8), "Week 8, 2014", 2, 17},         // Sunday 08:00: the next week
        {Utc(2014, 2, 16, 7, 59, 59), "Week 7, 2014", 2, 10}, // still Saturday on the shifted clock
        {Utc(2014, 2, 17, 7, 59, 59), "Week 8, 2014", 2, 17}, // Monday before 08:00 is Sunday
        // Monday 29 December 2014 is in ISO week 1, of the calendar year 2014.
        {Utc(2014, 12, 28, 8), "Week 1, 2014", 12, 29},
        {Utc(2015, 1, 3, 12), "Week 1, 2014", 12, 29},
        {Utc(2015, 12, 27, 8), "Week 53, 2015", 12, 28},
        // 2018 begins on a Monday: its first and last Mondays share "Week 1, 2018".
        {Utc(2018, 1, 1, 12), "Week 1, 2018", 1, 1},
        {Utc(2018, 12, 31, 12), "Week 1, 2018", 12, 31},
        {Utc(1970, 1, 1, 0), "Week 1, 1969", 12, 29}, // before the shift: Wednesday 31 December 1969
    };
    for (const Case& c : cases)
    {
        const ChallengeWeek week = ChallengeWeekAt(c.time);
        EXPECT_EQ(week.name, c.name) << c.time;
        EXPECT_EQ(week.mondayMonth, c.mondayMonth) << c.name;
        EXPECT_EQ(week.mondayDay, c.mondayDay) << c.name;
    }
}

TEST(ChallengeWeekTest, SeedFollowsWeekAndMedal)
{
    const ChallengeWeek week7 = ChallengeWeekAt(Utc(2014, 2, 15, 12));
    // CRC-32 of "Gold" started from 201407.
    EXPECT_EQ(ChallengeSeed(week7, "Gold"), 3074496354u);
    EXPECT_NE(ChallengeSeed(week7, "Gold"), ChallengeSeed(week7, "Silver"));
    const ChallengeWeek first2018 = ChallengeWeekAt(Utc(2018, 1, 1, 12));
    const ChallengeWeek last2018 = ChallengeWeekAt(Utc(2018, 12, 31, 12));
    // One name, one seed: every player's game meets the same map in both.
    EXPECT_EQ(ChallengeSeed(first2018, "Gold"), ChallengeSeed(last2018, "Gold"));
    // Week 1 of Monday 29 December 2014 starts from 201401 (CRC-32 of
    // "Gold" from there), not from 201501 (which would give 1373744347).
    EXPECT_EQ(ChallengeSeed(ChallengeWeekAt(Utc(2014, 12, 28, 8)), "Gold"), 2452244670u);
}
