/*
 * Pins the exact arithmetic of the world's counters (build points, AP with their charge timer,
 * loading progress), how start parameters are read, and the command and weapon name tables. The
 * fixture tests each get a fresh headless world whose counters report spending to a fake stat
 * manager; the others build a CGameWorld directly or call free functions. Steps within a test
 * build on one another: stats add up and points carry over, so a call put in the middle shifts
 * every later expected number.
 */
#include "engine/ParamMap.h"
#include "support/HeadlessWorld.h"
#include "world/level/GameWorld.h"
#include "support/LogCapture.h"
#include "world/contracts/Commandable.h"
#include "world/core/CommandType.h"
#include "world/core/EntityFactory.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeStatManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldCounters.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class WorldCountersTest : public ::testing::Test
{
protected:
    WorldCountersTest()
        : m_world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IStatManager>(&m_stats)))
    {
    }

    // Must stay declared before m_world: the world is constructed with a pointer to it, and
    // members are destroyed in reverse order, so the world goes first.
    CFakeStatManager m_stats;
    HeadlessWorld m_world;
};
} // namespace

TEST_F(WorldCountersTest, SpendingBuildPointsBelowZeroStillCountsTheWholeSpend)
{
    EXPECT_EQ(m_world->GetCounters().GetBuildPoints(), 12);
    m_world->GetCounters().ChangeBuildPoints(-9);
    // Only 3 of the 5 can be taken, yet the in-use count rises by the full 5: 9 + 5 = 14.
    m_world->GetCounters().ChangeBuildPoints(-5); // 3 left
    EXPECT_EQ(m_world->GetCounters().GetBuildPoints(), 0);
    EXPECT_EQ(m_world->GetCounters().GetBuildPointsInUse(), 14);
    EXPECT_EQ(m_stats.GetStat(ST_MAX_BP_USED), 14.0f);
    // A refund moves both counts, 0 + 4 available and 14 - 4 in use, while the stat for the most
    // ever used keeps its peak of 14.
    m_world->GetCounters().RefundBuildPoints(4);
    EXPECT_EQ(m_world->GetCounters().GetBuildPoints(), 4);
    EXPECT_EQ(m_world->GetCounters().GetBuildPointsInUse(), 10);
    EXPECT_EQ(m_stats.GetStat(ST_BP_RECYCLED), 4.0f);
    EXPECT_EQ(m_stats.GetStat(ST_MAX_BP_USED), 14.0f);
    // 4 + 5000 is cut to the ceiling of 999.
    m_world->GetCounters().ChangeBuildPoints(5000);
    EXPECT_EQ(m_world->GetCounters().GetBuildPoints(), 999);
    // The aliens' berserk signal makes every current BP count as in use.
    m_world->OnNotification(NT_ALIEN_BESERK_SIGNAL, "", nullptr, "");
    EXPECT_EQ(m_world->GetCounters().GetBuildPointsInUse(), 999);
    m_world->OnNotification(NT_MAP_ZOOM, "", nullptr, "");
    EXPECT_EQ(m_world->GetCounters().GetBuildPointsInUse(), 999);
}

TEST_F(WorldCountersTest, SpendingAmmunitionRestartsTheCooldownAndSlowsTheCharge)
{
    // The world starts with its 10 AP full, so the gain is lost and the cooldown stays as it was.
    m_world->GetCounters().ChangeResources(3);
    EXPECT_EQ(m_world->GetCounters().GetResources(), 10);
    // A level starts with the whole fast-rearm delay to run.
    EXPECT_EQ(m_world->GetCounters().GetResourceCooldown(), 36000);
    m_world->GetCounters().ChangeResources(-4);
    EXPECT_EQ(m_world->GetCounters().GetResources(), 6);
    EXPECT_EQ(m_world->GetCounters().GetResourceCooldown(), 36000);
    EXPECT_EQ(m_world->GetCounters().GetResourceCharge().GetMaximum(), 6000);
    EXPECT_EQ(m_stats.GetStat(ST_AP_USED), 4.0f);
    // As with build points, the count stops at 0 but the stat takes the whole request: 4 + 40 =
    // 44, not 4 + 6.
    m_world->GetCounters().ChangeResources(-40);
    EXPECT_EQ(m_world->GetCounters().GetResources(), 0);
    EXPECT_EQ(m_stats.GetStat(ST_AP_USED), 44.0f);
}

TEST_F(WorldCountersTest, FractionalSpendingCountsTheChargeAsPartOfAnAP)
{
    // 3 AP and a completed charge (value 0 of 100): 4.0 with the charge.
    m_world->GetCounters().ChangeResources(-7);
    // The charge value is the time still to run, so 0 means complete; a short maximum of 100 makes
    // the change to 6000 visible below.
    m_world->GetCounters().GetResourceCharge().Reset(100);
    m_world->GetCounters().GetResourceCharge().SetValue(0);
    EXPECT_FLOAT_EQ(m_world->GetCounters().GetResourcesWithCharge(), 4.0f);
    // 4.0 - 0.5 = 3.5. The return value is the change in whole AP, here 0 because the count stays
    // at 3 and the charge alone pays.
    EXPECT_EQ(m_world->GetCounters().ChangeResourcesFraction(-0.5f), 0);
    EXPECT_EQ(m_world->GetCounters().GetResources(), 3);
    // Half of the old 100 ms charge is left to run (value 50); the charge
    // then slows to 6000 ms per AP without starting over, so the next AP
    // comes 50 ms later, not 3 s.
    EXPECT_EQ(m_world->GetCounters().GetResourceCharge().GetMaximum(), 6000);
    EXPECT_EQ(m_world->GetCounters().GetResourceCharge().GetValue(), 50);
    // The 7 AP spent first plus this half.
    EXPECT_EQ(m_stats.GetStat(ST_AP_USED), 7.5f);

    // Gaining: 3 + (1 - 50 / 6000) + 2.25 = 6.2417, so 6 AP and 0.2417 of
    // the next one already charged.
    EXPECT_EQ(m_world->GetCounters().ChangeResourcesFraction(2.25f), 3);
    EXPECT_EQ(m_world->GetCounters().GetResources(), 6);
    EXPECT_EQ(m_world->GetCounters().GetResourceCharge().GetMaximum(), 6000);
    // Time left is (1 - 0.2417) * 6000 = 4550; the tolerance allows for float rounding.
    EXPECT_NEAR(m_world->GetCounters().GetResourceCharge().GetValue(), 4550, 2);
    EXPECT_FALSE(m_world->GetCounters().GetIsResourcesFull());
    // Returns what was really gained, 10 - 6 = 4, not the 50 asked for.
    EXPECT_EQ(m_world->GetCounters().ChangeResourcesFraction(50.0f), 4);
    EXPECT_EQ(m_world->GetCounters().GetResources(), 10);

    CLogCapture log;
    // NaN is refused before it can reach the count: no change, and a log entry naming the method.
    EXPECT_EQ(m_world->GetCounters().ChangeResourcesFraction(NAN), 0);
    EXPECT_EQ(m_world->GetCounters().GetResources(), 10);
    EXPECT_TRUE(log.Contains("ChangeResourcesFraction"));
}

TEST_F(WorldCountersTest, FullMeansAllAPAndNoChargeOutstanding)
{
    m_world->GetCounters().GetResourceCharge().SetValue(0);
    EXPECT_TRUE(m_world->GetCounters().GetIsResourcesFull());
    m_world->GetCounters().GetResourceCharge().SetValue(1);
    EXPECT_FALSE(m_world->GetCounters().GetIsResourcesFull());
}

TEST_F(WorldCountersTest, TheChargeTimerGainsItsShareOfAFullCount)
{
    CClampedCounter charge(6000, 0);
    EXPECT_FALSE(charge.AddFraction(0.25f));
    EXPECT_EQ(charge.GetValue(), 1500);
    // 1500 + 6000 is clamped to 6000, and reaching the maximum is what returns true.
    EXPECT_TRUE(charge.AddFraction(1.0f));
    EXPECT_EQ(charge.GetValue(), 6000);
    // -0.00001 * 6000 = -0.06 becomes 0, so the value stays at its maximum and the result is still
    // false.
    EXPECT_FALSE(charge.AddFraction(-0.00001f)); // truncates to a step of 0
}

TEST(WorldParams, ExtraMarinesAndUnlocksFollowTheirParametersExactly)
{
    CParamMap params;
    params.SetParam("CampaignBuff:BUFF_EXTRAMARINE1", "Yes");
    params.SetParam("CampaignBuff:BUFF_EXTRAMARINE2", "yes");
    params.SetParam("UnlockUpgrade:MU_SNIPER", "Yes");
    // Only the exact value "Yes" unlocks, so the lower-case one leaves MU_MINIGUN out of the calls
    // recorded below.
    params.SetParam("UnlockUpgrade:MU_MINIGUN", "yes");
    // The prefix has to be "UnlockUpgrade:", so this one unlocks nothing either.
    params.SetParam("Unlock:MU_OFFICER", "Yes");
    params.SetParam("LockAllUnsetUpgrades", "Yes");
    CFakeMarineUpgradeManager upgrades;
    CGameWorld world(nullptr, params, nullptr, Attach<IMarineUpgradeManager>(&upgrades));

    EXPECT_EQ(world.GetStartingTeamSize(), 6);
    // The raw text comes back even where it does not count as a yes; a missing parameter gives an
    // empty string.
    EXPECT_EQ(world.GetStateParam("UnlockUpgrade:MU_MINIGUN"), "yes");
    EXPECT_EQ(world.GetStateParam("Missing"), "");
    // The lock comes first, so a campaign's own unlocks stand over it.
    EXPECT_EQ(upgrades.levelStart, (std::vector<std::string>{"lock unfixed", "unlock MU_SNIPER"}));
}

TEST(WorldParams, LoadingStagesReportTheirFractions)
{
    // Starts outside 0 to 1, so the 1.0 below can only have been written by the constructor.
    std::atomic<float> progress{-1.0f};
    CGameWorld world(nullptr, CParamMap(), &progress);
    EXPECT_EQ(progress, 1.0f) << "a level that builds ends at the last stage";
    const float expected[] = {0.0f,      0.001985f, 0.001985f, 0.087841f, 0.087841f, 0.144251f,
                              0.145244f, 0.908519f, 0.930190f, 0.962448f, 1.0f};
    for (int stage = 0; stage <= 10; ++stage)
    {
        world.GetCounters().SetLoadProgress(stage);
        EXPECT_EQ(progress.load(), expected[stage]) << stage;
    }
    CLogCapture log;
    // Stage 10 is the last; a number past it is logged and the progress still reads 1.0.
    world.GetCounters().SetLoadProgress(11);
    EXPECT_EQ(progress.load(), 1.0f);
    EXPECT_TRUE(log.Contains("no loading stage 11"));
    CGameWorld silent(nullptr, CParamMap());
    silent.GetCounters().SetLoadProgress(3); // no target: nothing to write
}

TEST(WorldNames, CommandAndWeaponNamesMapExactly)
{
    // Listed in the order of the command numbers, which start at 1, hence the type - 1 below.
    // Reordering either side breaks the match.
    const char* commands[] = {"Command:Move",    "Command:Attack",   "Command:AttackMove",
                              "Command:Stop",    "Command:Rest",     "Command:GrenadeAttack",
                              "Command:Recycle", "Command:Activate", "Command:ChopperAttack"};
    for (int type = 1; type <= 9; ++type)
    {
        EXPECT_EQ(ParseCommandType(commands[type - 1]), type);
        EXPECT_EQ(GetCommandName(type), commands[type - 1]);
    }
    // Just outside the range at both ends, and a negative number: no name, rather than a read past
    // the table.
    for (int type : {0, 10, -1})
        EXPECT_EQ(GetCommandName(type), "");
    // Matching is case-sensitive.
    EXPECT_EQ(ParseCommandType("command:Move"), ICommandable::CT_INVALID);
    EXPECT_EQ(ParseCommandType(""), ICommandable::CT_INVALID);

    const char* weapons[] = {"WT_AUTORIFLE", "WT_FUSIONRIFLE", "WT_SNIPERRIFLE", "WT_FLAMETHROWER",
                             "WT_SABOTEUR",  "WT_MEDIC",       "WT_MINIGUN",     "WT_OFFICER"};
    for (int type = 1; type <= 8; ++type)
        EXPECT_EQ(ParseWeaponType(weapons[type - 1]), type);
    // An unknown name gives WT_NONE too, so the result alone cannot tell the two apart.
    EXPECT_EQ(ParseWeaponType("WT_NONE"), WT_NONE);
    EXPECT_EQ(ParseWeaponType("wt_medic"), WT_NONE);
}
