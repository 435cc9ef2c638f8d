#include "engine/Vect2f.h"
#include "mission/StatManager.h"
#include "support/HeadlessWorld.h"
#include "support/fakes/FakeStatManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/NotificationCenter.h"
#include "world/core/NotificationSubscriber.h"
#include "world/core/StatNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Records the tracker notifications of a bus, and lets a test act inside the
// handler as a level script's event handler would.
class CTrackerListener : public CNotificationSubscriber
{
public:
    explicit CTrackerListener(CNotificationCenter* bus) { Subscribe(bus, NT_TRACKER_THRESHOLD); }
    void OnNotification(NotificationType, const std::string& text, const vect2f* position,
                        const std::string& text2) override
    {
        heard.push_back(text + "/" + text2);
        if (position)
            positions.push_back(*position);
        if (onHeard)
            onHeard(text);
    }
    std::vector<std::string> heard;
    std::vector<vect2f> positions;
    std::function<void(const std::string&)> onHeard;
};

// --- the interface's contract, over the fake and the real manager ----------------------------------

template <class T> std::unique_ptr<IStatManager> MakeStats(CNotificationCenter* bus);
template <> std::unique_ptr<IStatManager> MakeStats<CFakeStatManager>(CNotificationCenter*)
{
    return std::make_unique<CFakeStatManager>();
}
template <> std::unique_ptr<IStatManager> MakeStats<CStatManager>(CNotificationCenter* bus)
{
    return std::make_unique<CStatManager>(bus);
}

template <class T> class StatManagerContract : public ::testing::Test
{
protected:
    CNotificationCenter bus;
    std::unique_ptr<IStatManager> stats = MakeStats<T>(&bus);
};
using StatManagers = ::testing::Types<CFakeStatManager, CStatManager>;
TYPED_TEST_SUITE(StatManagerContract, StatManagers);

TYPED_TEST(StatManagerContract, ValuesStartAtZeroAddAndSet)
{
    IStatManager& stats = *this->stats;
    EXPECT_EQ(stats.GetStat(ST_SCORE), 0.0f);
    stats.ChangeStat(ST_KILLED_MOBILES, 2.5f);
    stats.ChangeStat(ST_KILLED_MOBILES, 1.0f);
    EXPECT_FLOAT_EQ(stats.GetStat(ST_KILLED_MOBILES), 3.5f);
    stats.SetStat(ST_KILLED_MOBILES, 1.0f);
    EXPECT_FLOAT_EQ(stats.GetStat(ST_KILLED_MOBILES), 1.0f);
    stats.ChangeStat(ST_KILLED_MOBILES, -4.0f);
    EXPECT_FLOAT_EQ(stats.GetStat(ST_KILLED_MOBILES), -3.0f);
    EXPECT_EQ(stats.GetStat(ST_KILLED_HIVES), 0.0f);
}

TYPED_TEST(StatManagerContract, IndicesOutsideTheTableRecordNothing)
{
    IStatManager& stats = *this->stats;
    for (int outside : {static_cast<int>(ST_NO_STATISTIC), -1, 1000})
    {
        stats.ChangeStat(outside, 5.0f);
        stats.SetStat(outside, 7.0f);
        EXPECT_EQ(stats.GetStat(outside), 0.0f) << outside;
    }
    EXPECT_EQ(stats.GetStat(kStatCount - 1), 0.0f);
}

TYPED_TEST(StatManagerContract, TrackerProgressIsTheRiseSinceItWasMadeCappedAtTheThreshold)
{
    IStatManager& stats = *this->stats;
    stats.SetStat(ST_KILLED_TOWERS, 3.0f);
    stats.CreateTracker("towers", ST_KILLED_TOWERS, 2.0f);
    EXPECT_EQ(stats.GetTrackerThreshold("towers"), 2.0f);

    struct Step
    {
        float value;
        float progress;
        bool reached;
    };
    // Set back below the start, the progress goes negative and the tracker is
    // no longer reached, although it fired on the way up.
    const Step steps[] = {{3.0f, 0.0f, false}, {4.0f, 1.0f, false}, {5.0f, 2.0f, true},
                          {9.0f, 2.0f, true},  {4.5f, 1.5f, false}, {1.0f, -2.0f, false}};
    for (const Step& step : steps)
    {
        stats.SetStat(ST_KILLED_TOWERS, step.value);
        EXPECT_FLOAT_EQ(stats.GetTrackerProgress("towers"), step.progress) << step.value;
        EXPECT_EQ(stats.IsTrackerReached("towers"), step.reached) << step.value;
    }
}

TYPED_TEST(StatManagerContract, UnknownTrackerNamesGiveNeutralAnswers)
{
    IStatManager& stats = *this->stats;
    stats.CreateTracker("Towers", ST_KILLED_TOWERS, 2.0f);
    stats.ChangeStat(ST_KILLED_TOWERS, 5.0f);
    // Names match exactly.
    for (const char* name : {"towers", "", "Towers "})
    {
        EXPECT_EQ(stats.GetTrackerProgress(name), 0.0f) << name;
        EXPECT_EQ(stats.GetTrackerThreshold(name), kInfinity) << name;
        EXPECT_FALSE(stats.IsTrackerReached(name)) << name;
    }
}

TYPED_TEST(StatManagerContract, TheFirstTrackerOfANameAnswersForIt)
{
    IStatManager& stats = *this->stats;
    stats.CreateTracker("kills", ST_KILLED_MOBILES, 10.0f);
    stats.ChangeStat(ST_KILLED_MOBILES, 4.0f);
    stats.CreateTracker("kills", ST_KILLED_HIVES, 1.0f);
    stats.ChangeStat(ST_KILLED_HIVES, 1.0f);
    EXPECT_EQ(stats.GetTrackerThreshold("kills"), 10.0f);
    EXPECT_FLOAT_EQ(stats.GetTrackerProgress("kills"), 4.0f);
    EXPECT_FALSE(stats.IsTrackerReached("kills"));
}

TYPED_TEST(StatManagerContract, ResetClearsValuesAndTrackers)
{
    IStatManager& stats = *this->stats;
    stats.CreateTracker("hives", ST_KILLED_HIVES, 1.0f);
    stats.ChangeStat(ST_KILLED_HIVES, 3.0f);
    stats.Reset();
    EXPECT_EQ(stats.GetStat(ST_KILLED_HIVES), 0.0f);
    EXPECT_EQ(stats.GetTrackerThreshold("hives"), kInfinity);
    EXPECT_FALSE(stats.IsTrackerReached("hives"));
    // The name is free again.
    stats.CreateTracker("hives", ST_KILLED_HIVES, 4.0f);
    EXPECT_EQ(stats.GetTrackerThreshold("hives"), 4.0f);
}

// --- firing, on the real manager ---------------------------------------------------------------

class StatTrackerFiring : public ::testing::Test
{
protected:
    CNotificationCenter bus;
    CStatManager stats{&bus};
    CTrackerListener listener{&bus};
};

TEST_F(StatTrackerFiring, FiresOnceWhenTheRiseReachesTheThreshold)
{
    stats.SetStat(ST_KILLED_TOWERS, 3.0f);
    stats.CreateTracker("towers", ST_KILLED_TOWERS, 2.0f);
    stats.ChangeStat(ST_KILLED_TOWERS, 1.0f);
    EXPECT_TRUE(listener.heard.empty());
    stats.ChangeStat(ST_KILLED_TOWERS, 1.0f);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"towers/ST_KILLED_TOWERS"});
    // The notification carries a position, the origin, as every other does.
    ASSERT_EQ(listener.positions.size(), 1u);
    EXPECT_EQ(listener.positions[0].x, 0.0f);
    EXPECT_EQ(listener.positions[0].y, 0.0f);
    // Fired for good: neither more rise nor a dip and a second rise fire it.
    stats.ChangeStat(ST_KILLED_TOWERS, 3.0f);
    stats.SetStat(ST_KILLED_TOWERS, 0.0f);
    stats.SetStat(ST_KILLED_TOWERS, 10.0f);
    EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(StatTrackerFiring, WaitsForAChangeOfItsOwnStatistic)
{
    // Already met when made: nothing until the statistic moves (the step of
    // the manager moves nothing), and a change by 0 counts as one.
    stats.CreateTracker("now", ST_SCORE, 0.0f);
    stats.CreateTracker("negative", ST_SCORE, -1.0f);
    stats.ChangeStat(ST_KILLED_HIVES, 1.0f);
    stats.Update(16);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(stats.GetStat(ST_SCORE), 0.0f);
    stats.ChangeStat(ST_SCORE, 0.0f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"now/ST_SCORE", "negative/ST_SCORE"}));
}

TEST_F(StatTrackerFiring, TrackersDueTogetherFireInTheOrderMade)
{
    stats.CreateTracker("b", ST_GAMETIME, 100.0f);
    stats.CreateTracker("a", ST_GAMETIME, 50.0f);
    stats.CreateTracker("later", ST_GAMETIME, 500.0f);
    // A second tracker under a taken name fires on its own.
    stats.CreateTracker("b", ST_GAMETIME, 10.0f);
    stats.SetStat(ST_GAMETIME, 200.0f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"b/ST_GAMETIME", "a/ST_GAMETIME", "b/ST_GAMETIME"}));
}

TEST_F(StatTrackerFiring, NeverFiresOnNoStatisticOrANaN)
{
    stats.CreateTracker("none", ST_NO_STATISTIC, 0.0f);
    stats.ChangeStat(ST_NO_STATISTIC, 1.0f);
    stats.CreateTracker("nan", ST_SCORE, std::nanf(""));
    stats.CreateTracker("nanValue", ST_AP_USED, 1.0f);
    stats.ChangeStat(ST_SCORE, 1000.0f);
    stats.SetStat(ST_AP_USED, std::nanf(""));
    EXPECT_TRUE(listener.heard.empty());
}

// A handler that makes a tracker on the statistic being checked grows the
// list being walked: each due tracker still fires once, and the new one waits.
TEST_F(StatTrackerFiring, AHandlerMayMakeTrackersOnTheSameStatistic)
{
    for (int i = 0; i < 8; ++i)
        stats.CreateTracker("t" + std::to_string(i), ST_KILLED_MOBILES, 1.0f);
    int made = 0;
    listener.onHeard = [&](const std::string&)
    { stats.CreateTracker("made" + std::to_string(made++), ST_KILLED_MOBILES, 1.0f); };
    stats.ChangeStat(ST_KILLED_MOBILES, 1.0f);
    ASSERT_EQ(listener.heard.size(), 8u);
    EXPECT_EQ(listener.heard.front(), "t0/ST_KILLED_MOBILES");
    EXPECT_EQ(listener.heard.back(), "t7/ST_KILLED_MOBILES");

    listener.onHeard = nullptr;
    listener.heard.clear();
    stats.ChangeStat(ST_KILLED_MOBILES, 1.0f);
    EXPECT_EQ(listener.heard.size(), 8u);
    EXPECT_EQ(listener.heard.front(), "made0/ST_KILLED_MOBILES");
}

// A handler that changes the same statistic again, or resets the manager,
// reaches the outer check's trackers first: none is posted twice, none lost.
TEST_F(StatTrackerFiring, AHandlerMayChangeTheStatisticOrReset)
{
    stats.CreateTracker("first", ST_KILLED_HIVES, 1.0f);
    stats.CreateTracker("second", ST_KILLED_HIVES, 1.0f);
    listener.onHeard = [&](const std::string& name)
    {
        if (name == "first")
            stats.ChangeStat(ST_KILLED_HIVES, 1.0f);
    };
    stats.ChangeStat(ST_KILLED_HIVES, 1.0f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"first/ST_KILLED_HIVES", "second/ST_KILLED_HIVES"}));
    EXPECT_FLOAT_EQ(stats.GetStat(ST_KILLED_HIVES), 2.0f);

    listener.heard.clear();
    stats.CreateTracker("x", ST_SCORE, 1.0f);
    stats.CreateTracker("y", ST_SCORE, 1.0f);
    listener.onHeard = [&](const std::string&) { stats.Reset(); };
    stats.SetStat(ST_SCORE, 1.0f);
    // Both were due when the score was set; the reset drops them afterwards.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"x/ST_SCORE", "y/ST_SCORE"}));
    EXPECT_EQ(stats.GetTrackerThreshold("x"), kInfinity);
}

// --- in a level ---------------------------------------------------------------------------------

// The level's statistics are the mission's manager, posting on the level's
// bus: a tracker a level script makes fires where its handlers listen.
TEST(StatManagerInALevel, AScriptTrackerFiresOnTheLevelsBus)
{
    HeadlessWorld world = MakeHeadlessWorld();
    IEntityWorld& entities = EntitiesOf(*world);
    IStatManager* stats = entities.GetServices().Find<IStatManager>();
    ASSERT_NE(dynamic_cast<CStatManager*>(stats), nullptr);
    CTrackerListener listener(entities.GetNotificationCenter());
    stats->CreateTracker("twoHives", ST_KILLED_HIVES, 2.0f);
    entities.ChangeStat(ST_KILLED_HIVES, 1.0f);
    entities.ChangeStat(ST_KILLED_HIVES, 1.0f);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"twoHives/ST_KILLED_HIVES"});
    EXPECT_FLOAT_EQ(entities.GetStat(ST_KILLED_HIVES), 2.0f);
}
} // namespace
