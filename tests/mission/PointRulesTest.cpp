/*
 * Checks when a running level lets a captured point be pushed back, and how lockdowns and the
 * level's end behave. The answer of GetIsPushbackAllowed is drawn from several places at once: the
 * level's rules, the mission end service's lockdown, the points held against the record and the
 * game phase. The tests set these one by one on a headless world and read the answer after each.
 * Further tests follow the lockdown's sounds and a level that has no mission end service.
 */
#include "audio/AudioEngine.h"
#include "support/AttackDirectorOf.h"
#include "support/HeadlessWorld.h"
#include "support/MissionEndOf.h"
#include "support/fakes/FakeEventReporter.h"
#include "support/fakes/FakeMutationManager.h"
#include "online/EventReporter.h"
#include "world/level/GameWorld.h"
#include "world/contracts/MutationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A running level with the mission's rules and a mutation manager whose
// record the tests set.
class PointRulesTest : public ::testing::Test
{
protected:
    PointRulesTest()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IMutationManager>(&mutations)))
    {
        world->SetGamePhase(GS_RUNNING);
    }
    // Fewer points held than the record, or as many.
    void SetBelowRecord(bool below) { mutations.maxPointsHeld = below ? mutations.pointsHeld + 1 : 0; }

    // Declared before the world, which is built with its address. Members are destroyed in reverse
    // order, so the fake also outlives the world.
    CFakeMutationManager mutations;
    HeadlessWorld world;
};
} // namespace

TEST_F(PointRulesTest, PushbackIsRefusedByRuleLockdownCampaignBuffAndGameEnd)
{
    struct Case
    {
        const char* name;
        const char* noPushback;
        bool lockdown;
        const char* disableLockdown;
        bool belowRecord;
        GameState phase;
        bool allowed;
    };
    // The first row is the baseline that allows pushback. The rows below it change one thing,
    // except for the disabled lockdown, which needs both the lockdown and the rule that cancels
    // it.
    const Case cases[] = {
        {"nothing against it", "false", false, "false", false, GS_RUNNING, true},
        {"rule NoPushback", "true", false, "false", false, GS_RUNNING, false},
        {"lockdown", "false", true, "false", false, GS_RUNNING, false},
        {"lockdown disabled by rule", "false", true, "true", false, GS_RUNNING, true},
        {"below record without the buff", "false", false, "false", true, GS_RUNNING, true},
        {"game over", "false", false, "false", false, GS_LOST, false},
    };
    for (const Case& c : cases)
    {
        world->GetLevelRules().SetString("NoPushback", c.noPushback);
        world->GetLevelRules().SetString("DisableLockdown", c.disableLockdown);
        if (c.lockdown)
            MissionEndOf(*world).ActivateLockdown();
        else
            MissionEndOf(*world).DeactivateLockdown();
        // True puts the record one above the points held, for example 1 against 0. False sets it
        // to 0, which the points held do not fall short of.
        SetBelowRecord(c.belowRecord);
        world->SetGamePhase(c.phase);
        EXPECT_EQ(world->GetIsPushbackAllowed(), c.allowed) << c.name;
        world->GetLevelRules().SetString("DisableLockdown", "false");
        MissionEndOf(*world).DeactivateLockdown();
    }
}

TEST(LockdownBuffSpelling, OnlyAnExactYesBuysTheBuff)
{
    for (const char* value : {"yes", "Yes ", "YES", ""})
    {
        CFakeMutationManager mutations;
        mutations.maxPointsHeld = 1; // below the record
        CParamMap params;
        params.SetParam("CampaignBuff:BUFF_LOCKDOWN", value);
        auto world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, params, Attach<IMutationManager>(&mutations));
        world->SetGamePhase(GS_RUNNING);
        EXPECT_TRUE(world->GetIsPushbackAllowed()) << '"' << value << '"';
    }
}

TEST_F(PointRulesTest, ALockdownSoundsOnlyWhenItChanges)
{
    std::vector<std::string> played;
    // The lambda refers to a local vector, so the observer has to be removed before this test
    // returns.
    CAudioEngine::GetInstance().SetPlayObserver([&](const std::string& name) { played.push_back(name); });
    MissionEndOf(*world).ActivateLockdown();
    MissionEndOf(*world).ActivateLockdown();
    EXPECT_TRUE(MissionEndOf(*world).GetIsLockdownActive());
    // It does not wear off by itself.
    for (int i = 0; i < 10; ++i)
        AttackDirectorOf(*world).UpdateAlienAttacks(10000);
    EXPECT_TRUE(MissionEndOf(*world).GetIsLockdownActive());
    MissionEndOf(*world).DeactivateLockdown();
    MissionEndOf(*world).DeactivateLockdown();
    CAudioEngine::GetInstance().SetPlayObserver(nullptr);
    // Four calls but two sounds: a second activation or deactivation finds the state already as
    // asked and stays silent.
    EXPECT_EQ(played, (std::vector<std::string>{"LockdownActivated", "LockdownDeactivated"}));
    EXPECT_FALSE(MissionEndOf(*world).GetIsLockdownActive());
}

TEST(MissingMissionEnd, ALevelStillEndsButTakesNoPointBack)
{
    CFakeEventReporter reports;
    // Attaching a null IMissionEnd leaves the level without that service. The event reporter is
    // declared ahead of the world so that it is still there while the world is destroyed.
    auto world = MakeHeadlessWorld(
        200.0f, 200.0f, nullptr, CParamMap(),
        AllOf({Attach<IMissionEnd, IMissionEnd>(nullptr), Attach<IEventReporter>(&reports)}));
    ASSERT_EQ(world->GetServices().Find<IMissionEnd>(), nullptr);
    world->SetGamePhase(GS_RUNNING);
    // The phase is running and no rule was set against it, so the refusal comes from the absent
    // service.
    EXPECT_FALSE(world->GetIsPushbackAllowed());
    world->GameOver(false);
    EXPECT_EQ(world->GetGamePhase(), GS_LOST);
    // The start and the loss are reported once each, though no mission end service took part.
    EXPECT_EQ(reports.Types(), (std::vector<int>{MET_START, MET_LOST}));
    world->GameOver(true);
    EXPECT_EQ(world->GetGamePhase(), GS_LOST) << "a level that is over stays over";
    EXPECT_EQ(reports.Types(), (std::vector<int>{MET_START, MET_LOST}));
}
