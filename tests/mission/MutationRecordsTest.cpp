/*
 * Drives the mutation manager through point captures and losses and checks what each change
 * brings: return value, build points, announcement lines, sounds, the mutation brought into force,
 * lockdown and spawn rate. A capture that lifts the points held above the highest count so far is
 * a record; it pays the reward and takes the next queue entry, while a capture at or below that
 * count does neither. Losses leave the record alone, and the lockdown is judged by the distance
 * below it. State builds up from call to call, so the order of changes matters, and table-driven
 * cases build a new world each.
 */
#include "engine/ConstantManager.h"
#include "mission/MutationWorld.h"
#include "world/level/GameWorld.h"
#include "world/core/WorldCounters.h"
#include "support/MissionEndOf.h"
#include "world/contracts/StatManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class MutationRecordsTest : public ::testing::Test
{
protected:
    // Captures (true) and losses (false) in order.
    void Change(std::initializer_list<bool> changes)
    {
        for (bool captured : changes)
            mutations.OnPointCountChanged(captured);
    }
    // Asks the world's mission end rather than the manager, so the tests see the lockdown's effect
    // and not just the threshold.
    bool Lockdown() { return MissionEndOf(*level.world).GetIsLockdownActive(); }

    // Must stay declared before the reference below, which is initialised from it.
    MutationWorld level;
    CMutationManager& mutations = level.Mutations();
};
} // namespace

TEST_F(MutationRecordsTest, AFirstRecordPaysAnnouncesCountsAndBringsTheQueuedMutation)
{
    mutations.QueueMutation("ZU_SPAWN_SPITTERS");
    // The reward is measured as a difference, so the test does not depend on the balance a world
    // starts with.
    const int buildPoints = level.world->GetCounters().GetBuildPoints();

    EXPECT_TRUE(mutations.OnPointCountChanged(true));
    EXPECT_EQ(mutations.GetPointsHeld(), 1);
    EXPECT_EQ(mutations.GetMaxPointsHeld(), 1);
    // The threshold lies two below the record: 1 - 2 = -1.
    EXPECT_EQ(mutations.GetLockdownThreshold(), -1);
    EXPECT_EQ(level.world->GetCounters().GetBuildPoints() - buildPoints, 6);
    EXPECT_EQ(level.stats.GetStat(ST_MAX_POINTS_HELD), 1.0f);
    // The order counts: the reward line comes before the title of the mutation.
    EXPECT_EQ(level.announcements->lines,
              (std::vector<std::string>{"Capture Record\n+6 BP Reward", "Mutation\nSPITTER SPAWN"}));
    EXPECT_TRUE(mutations.IsMutationActive(ZU_SPAWN_SPITTERS));
    EXPECT_EQ(level.watcher->mutations, (std::vector<int>{ZU_SPAWN_SPITTERS}));
    EXPECT_EQ(level.sounds, (std::vector<std::string>{"AlienMutation"}));
}

TEST_F(MutationRecordsTest, TheRewardIsTheGainTimesTheMultiplierRoundedHalfUp)
{
    struct Case
    {
        const char* multiplier; // "" for none
        const char* levelGain;  // "" for the game's constant
        int reward;
        const char* announcement; // "" for none
    };
    // The reward is floor(gain x multiplier + 0.5), with a gain of 6 unless the level sets its
    // own. For 1.25 that is 6 x 1.25 = 7.5, then 8.0, so 8; for 1.2 it is 7.2, then 7.7, so 7. A
    // reward of 0 drops the announcement but not the record.
    const Case cases[] = {
        {"", "", 6, "Capture Record\n+6 BP Reward"},
        {"1.25", "", 8, "Capture Record\n+8 BP Reward"}, // 7.5 + 0.5
        {"1.2", "", 7, "Capture Record\n+7 BP Reward"},  // 7.2 + 0.5 floored
        {"1", "10", 10, "Capture Record\n+10 BP Reward"},
        {"0", "", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.multiplier) + " x " + c.levelGain);
        // A world of its own per case makes the single capture below a first record; in a shared
        // world the record and the level parameters would carry over.
        MutationWorld fresh;
        if (*c.multiplier)
            fresh.world->GetLevelParams().SetString("BPGainMultiplier", c.multiplier);
        if (*c.levelGain)
            fresh.world->GetLevelParams().SetString("PointGainPerCapture", c.levelGain);
        fresh.Mutations().QueueMutation("ZU_RUST");
        const int before = fresh.world->GetCounters().GetBuildPoints();

        EXPECT_TRUE(fresh.Mutations().OnPointCountChanged(true));
        EXPECT_EQ(fresh.world->GetCounters().GetBuildPoints() - before, c.reward);
        const std::vector<std::string>& lines = fresh.announcements->lines;
        // With a reward just the first line is compared, as the line for rust follows it. Without
        // one the whole list is compared, which shows that no reward line was written at all.
        if (*c.announcement)
            EXPECT_EQ(lines.front(), c.announcement);
        else
            EXPECT_EQ(lines, (std::vector<std::string>{"Mutation\nRUST"})) << "no reward line, still a mutation";
    }
}

// A level may set the multiplier to anything: the reward stops at the ends
// of an int instead of wrapping round.
TEST_F(MutationRecordsTest, AHugeMultiplierPaysTheLargestRewardAnIntHolds)
{
    struct Case
    {
        const char* multiplier;
        const char* announcement;
    };
    // With the gain of 6 the products are 6e10 and -6e10, both far outside an int, so each is held
    // at the nearer limit.
    const Case cases[] = {
        {"1e10", "Capture Record\n+2147483647 BP Reward"},
        {"-1e10", "Capture Record\n+-2147483648 BP Reward"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.multiplier);
        MutationWorld fresh;
        fresh.world->GetLevelParams().SetString("BPGainMultiplier", c.multiplier);
        EXPECT_TRUE(fresh.Mutations().OnPointCountChanged(true));
        // Stops the test here if nothing was announced, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(fresh.announcements->lines.empty());
        EXPECT_EQ(fresh.announcements->lines.front(), c.announcement);
    }
}

TEST_F(MutationRecordsTest, OnlyANewRecordPaysAgain)
{
    // Leaves 1 point held with a record of 2, so the next capture only draws level and the one
    // after it sets record 3.
    Change({true, true, false});
    level.ClearRecords();
    const int buildPoints = level.world->GetCounters().GetBuildPoints();

    EXPECT_FALSE(mutations.OnPointCountChanged(true)) << "back to the old record";
    EXPECT_EQ(level.announcements->lines, (std::vector<std::string>{"Re-Capture"}));
    EXPECT_EQ(level.world->GetCounters().GetBuildPoints(), buildPoints);
    EXPECT_TRUE(mutations.OnPointCountChanged(true));
    EXPECT_EQ(mutations.GetMaxPointsHeld(), 3);
    EXPECT_EQ(level.world->GetCounters().GetBuildPoints() - buildPoints, 6);
}

TEST_F(MutationRecordsTest, TwoPointsBelowTheRecordLocksDownAndRegainingItEndsTheLockdown)
{
    // The steps below go 3, 2, 1, 2, 3 points held. The lockdown starts on reaching the threshold
    // of 1 but does not end on rising above it: at 2 it still holds, and only the full record of 3
    // lifts it. Each sound is therefore heard once.
    Change({true, true, true}); // record 3, threshold 1
    EXPECT_EQ(mutations.GetLockdownThreshold(), 1);

    level.ClearRecords();
    Change({false});
    EXPECT_FALSE(Lockdown()) << "one point below the record";
    EXPECT_EQ(level.announcements->lines, (std::vector<std::string>{"Point Lost"}));
    Change({false});
    EXPECT_TRUE(Lockdown()) << "two points below";
    EXPECT_TRUE(mutations.GetIsBelowRecord());

    Change({true});
    EXPECT_TRUE(Lockdown()) << "still below the record";
    Change({true});
    EXPECT_FALSE(Lockdown()) << "the record regained";
    EXPECT_FALSE(mutations.GetIsBelowRecord());
    EXPECT_EQ(level.sounds, (std::vector<std::string>{"LockdownActivated", "LockdownDeactivated"}));
}

TEST_F(MutationRecordsTest, LossesBeforeAnyCaptureGoNegativeAndLockDownAtMinusTwo)
{
    // The record starts at 0, so the threshold is 0 - 2 = -2. The count is not held at zero,
    // otherwise losses before the first capture could never reach it.
    Change({false});
    EXPECT_EQ(mutations.GetPointsHeld(), -1);
    EXPECT_FALSE(Lockdown());
    Change({false});
    EXPECT_EQ(mutations.GetPointsHeld(), -2);
    EXPECT_TRUE(Lockdown());
    EXPECT_EQ(level.announcements->lines, (std::vector<std::string>{"Point Lost", "Point Lost"}));
    EXPECT_EQ(mutations.GetMaxPointsHeld(), 0);
}

TEST_F(MutationRecordsTest, AutoCaptureSpeaksOfKillsAndKeepsRecapturesQuiet)
{
    level.world->GetLevelRules().SetString("AutoCapture", "true");
    // Leaves 0 points held with a record of 1: the next capture is a recapture, and the one after
    // it a record of 2.
    Change({true, false});
    level.ClearRecords();
    Change({true});
    EXPECT_TRUE(level.announcements->lines.empty()) << "a recapture is not announced";
    Change({true});
    EXPECT_EQ(level.announcements->lines, (std::vector<std::string>{"Kill Record\n+6 BP Reward"}));
}

TEST_F(MutationRecordsTest, AnEmptyEntryOrQueuePaysWithoutAMutationOrItsSound)
{
    // Two ways to gain no mutation: the first record uses up the empty entry, the second finds the
    // queue empty. Both still count as records, hence the statistic of 2.
    mutations.QueueMutation("ZU_NONE");
    EXPECT_TRUE(mutations.OnPointCountChanged(true));
    EXPECT_TRUE(mutations.GetQueue().empty()) << "the empty entry is used up";
    EXPECT_TRUE(mutations.OnPointCountChanged(true));
    EXPECT_TRUE(level.sounds.empty());
    EXPECT_TRUE(level.watcher->mutations.empty());
    EXPECT_EQ(level.stats.GetStat(ST_MAX_POINTS_HELD), 2.0f);
}

TEST_F(MutationRecordsTest, AnEmptyEntryPutInFrontSparesTheFirstRecordOnly)
{
    mutations.QueueMutation("ZU_RUST");
    // The queue is now the empty entry, then rust. Each record takes one entry from the front, so
    // the empty one delays rust by one record without removing it.
    mutations.QueueMutationFront("ZU_NONE");
    Change({true});
    EXPECT_FALSE(mutations.IsMutationActive(ZU_RUST));
    Change({true});
    EXPECT_TRUE(mutations.IsMutationActive(ZU_RUST));
}

TEST_F(MutationRecordsTest, TheSpawnRateGrowsWithThePointsHeldUpToFull)
{
    struct Case
    {
        int pointsHeld;
        float scale;
    };
    // The scale is (points held + 1) / 6, kept between 1/6 and 1: 2 held gives 3/6 and 4 gives
    // 5/6. From 5 on it stays at 1, and below 0 it stays at 1/6, so spawning never stops
    // altogether.
    const Case cases[] = {{-2, 1.0f / 6.0f}, {0, 1.0f / 6.0f}, {2, 0.5f}, {4, 5.0f / 6.0f}, {5, 1.0f}, {9, 1.0f}};
    for (const Case& c : cases)
    {
        MutationWorld fresh;
        // The count can only be moved one step at a time, so the target is reached by that many
        // captures, or losses if it is negative; 0 makes no call.
        for (int i = 0; i < std::abs(c.pointsHeld); ++i)
            fresh.Mutations().OnPointCountChanged(c.pointsHeld > 0);
        ASSERT_EQ(fresh.Mutations().GetPointsHeld(), c.pointsHeld);
        EXPECT_FLOAT_EQ(fresh.Mutations().GetSpawnRateScale(), c.scale) << c.pointsHeld << " held";
    }
}

TEST(MutationRecordsInLevel, TheWorldsSpawnRateFollowsThePointsHeldWhileScalingIsOn)
{
    MutationWorld level;
    level.world->SetSpawnRateScalingOn(true);
    level.Mutations().OnPointCountChanged(true);
    level.Mutations().OnPointCountChanged(true); // 2 held: half the rate
    // The rate is read after an update, with scaling switched on beforehand; (2 + 1) / 6 gives the
    // half.
    level.world->Update(16);
    EXPECT_FLOAT_EQ(level.world->GetEffectiveSpawnRate(), level.world->GetMaxSpawnRate() * 0.5f);
}
