/*
 * Checks a counter held between zero and its maximum, whose Add reports true when the value
 * arrives at either end.
 */
#include "engine/ClampedCounter.h"

#include <gtest/gtest.h>

TEST(ClampedCounter, AddClampsAndReportsReachingAnEnd)
{
    const struct
    {
        int step;
        bool result;
        int value;
    } cases[] = {{-30, true, 0}, {-10, false, 20}, {80, true, 100}, {0, false, 30}, {-31, true, 0}, {70, true, 100}};
    for (const auto& c : cases)
    {
        CClampedCounter counter(100);
        counter.Add(-70); // value 30
        ASSERT_EQ(counter.GetValue(), 30);
        EXPECT_EQ(counter.Add(c.step), c.result) << c.step;
        EXPECT_EQ(counter.GetValue(), c.value) << c.step;
    }
}

TEST(ClampedCounter, CountdownRefills)
{
    // Steps of 16 empty 48 on every third Add, so it fires at step 2, 5 and 8, and the tenth Add
    // leaves 32.
    CClampedCounter timer(48);
    int fired = 0;
    for (int step = 0; step < 10; ++step)
        if (timer.Add(-16))
        {
            ++fired;
            timer.Reset(48);
        }
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer.IsZero());
}
