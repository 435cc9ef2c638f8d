#include "engine/WorkProgressCounter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

// The loading bars divide done by total: nothing counted yet, or a total
// reset to 0 by a manifest that lists nothing, must show an empty bar, not
// NaN; more done than expected shows a full one.
TEST(WorkProgressCounter, ProgressIsAFractionForEveryTotal)
{
    const struct
    {
        float total;
        float done;
        float progress;
    } cases[] = {{1, 0, 0}, {4, 1, 0.25f}, {4, 4, 1}, {0, 0, 0}, {0, 3, 0}, {-2, 1, 0}, {2, 5, 1}};
    for (const auto& c : cases)
    {
        CWorkProgressCounter counter;
        counter.SetTotal(c.total);
        counter.AddDone(c.done);
        const float progress = counter.GetProgress();
        EXPECT_FALSE(std::isnan(progress)) << c.total << " " << c.done;
        EXPECT_FLOAT_EQ(progress, c.progress) << c.total << " " << c.done;
    }
    // A fresh counter: one item expected, none done.
    EXPECT_EQ(CWorkProgressCounter().GetTotal(), 1.0f);
}

// Two threads counting at once lose no item.
TEST(WorkProgressCounter, CountsFromTwoThreadsAddUp)
{
    CWorkProgressCounter counter;
    counter.SetTotal(0.0f);
    const int kItems = 20000;
    auto work = [&counter]()
    {
        for (int i = 0; i < kItems; ++i)
        {
            counter.AddTotal(1.0f);
            counter.AddDone(1.0f);
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(counter.GetTotal(), 2.0f * kItems);
    EXPECT_EQ(counter.GetDone(), 2.0f * kItems);
}
