#include "human/MarineSlow.h"

#include <gtest/gtest.h>

// Each tow calls ApplyTowSlow every step, and hits land in between: neither
// may take back a heavier slow that is still wearing off.
TEST(MarineSlow, ATowNeverLightensAHeavierSlow)
{
    CMarineSlow slow;
    slow.ApplyFullSlow();
    slow.ApplyTowSlow(0.5f);
    EXPECT_FLOAT_EQ(slow.GetSlowFraction(), 1.0f);

    // 750 of 1500 ms worn off: half left, and a lighter tow keeps it.
    slow.UpdateSlow(CMarineSlow::kRecoveryMs / 2);
    slow.ApplyTowSlow(0.25f);
    EXPECT_FLOAT_EQ(slow.GetSlowFraction(), 0.5f);
    slow.ApplyTowSlow(0.75f);
    EXPECT_FLOAT_EQ(slow.GetSlowFraction(), 0.75f);
}

TEST(MarineSlow, HitsAddAFifthUpToTheFullSlow)
{
    struct Case
    {
        int hits;
        float expected;
    };
    const Case cases[] = {{1, 0.2f}, {4, 0.8f}, {5, 1.0f}, {9, 1.0f}};
    for (const Case& c : cases)
    {
        CMarineSlow slow;
        for (int i = 0; i < c.hits; ++i)
            slow.AddHitSlow();
        EXPECT_FLOAT_EQ(slow.GetSlowFraction(), c.expected) << c.hits << " hits";
    }
}

// Two tows reveal the saboteur for the longer of their times, however the
// calls interleave.
TEST(MarineSlow, TheLongestRevealHolds)
{
    CMarineSlow slow;
    EXPECT_FALSE(slow.GetIsRevealed());
    slow.RevealFor(1000);
    slow.RevealFor(200);
    slow.UpdateReveal(900);
    EXPECT_TRUE(slow.GetIsRevealed()) << "the shorter reveal cut the longer one short";
    slow.UpdateReveal(100);
    EXPECT_FALSE(slow.GetIsRevealed());
}
