#include "human/BuildingConstruction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(BuildingConstruction, WorkLapsesATenthOfASecondAfterItsLastStep)
{
    CBuildingConstruction site(1000);
    EXPECT_FALSE(site.Advance(40)) << "nobody has worked on a fresh site";
    EXPECT_EQ(site.GetElapsed(), 0);

    site.KeepWorking();
    int advanced = 0;
    for (int t = 0; t < 300; t += 20)
    {
        site.Advance(20);
        site.Update(20);
        advanced = site.GetElapsed();
    }
    // Five steps of 20 ms fit in the 100 ms the work lasts.
    EXPECT_EQ(advanced, 100);
}

TEST(BuildingConstruction, ASiteEntersAPercentOfItsOwnTime)
{
    // A percent is the build time / 100 truncated: 12345 ms gives 123 ms, the
    // shortest site one millisecond, and the two sides of a step are compared
    // by the percent they fall in.
    struct Case
    {
        int buildMs;
        int elapsedBefore;
        int step;
        bool entered;
    } cases[] = {
        {10000, 0, 40, false},   {10000, 80, 40, true},  {10000, 100, 0, false},
        {12345, 100, 22, false}, {12345, 100, 23, true}, {100, 5, 1, true},
    };
    for (const Case& c : cases)
    {
        CBuildingConstruction site(c.buildMs);
        site.KeepWorking();
        site.Advance(c.elapsedBefore);
        site.KeepWorking();
        site.Advance(c.step);
        EXPECT_EQ(site.GetEnteredNewPercent(c.elapsedBefore), c.entered)
            << c.buildMs << " ms from " << c.elapsedBefore << " by " << c.step;
    }
}

TEST(BuildingConstruction, ASiteShorterThanATenthOfASecondHasNoPercentToCharge)
{
    // The infested regrowth restarts with its own time; a time under 100 ms
    // has no whole percent, so nothing may divide by it.
    CBuildingConstruction site(1000);
    site.Restart(50);
    site.KeepWorking();
    site.Advance(30);
    EXPECT_EQ(site.GetPercentMs(), 0);
    EXPECT_FALSE(site.GetEnteredNewPercent(0));
}

TEST(BuildingConstruction, TakingBackAPercentUndoesTheStepThatEnteredIt)
{
    CBuildingConstruction site(10000);
    site.KeepWorking();
    site.Advance(100);
    site.TakeBackPercent();
    EXPECT_EQ(site.GetElapsed(), 0);
    EXPECT_FLOAT_EQ(site.GetProgress(), 0.0f);
}

TEST(BuildingConstruction, AScriptSpeedBeyondAnyNumberNeitherHangsNorOverflows)
{
    CBuildingConstruction racing(1000);
    racing.SetMultiplier(std::numeric_limits<float>::infinity());
    racing.KeepWorking();
    EXPECT_TRUE(racing.Advance(16)) << "an endless speed finishes in one step";
    EXPECT_FLOAT_EQ(racing.GetProgress(), 1.0f);

    CBuildingConstruction lost(1000);
    lost.SetMultiplier(std::nanf(""));
    lost.KeepWorking();
    EXPECT_FALSE(lost.Advance(16)) << "no speed at all leaves the site where it was";
    EXPECT_EQ(lost.GetElapsed(), 0);
}
