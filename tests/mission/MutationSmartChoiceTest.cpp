#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "mission/MutationWorld.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "support/fakes/FakeMarine.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/WeaponType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Each test reads its model under a name of its own: the data-file reader
// keeps what it read by name for the whole run.
class MutationSmartChoiceTest : public ::testing::Test
{
protected:
    MutationSmartChoiceTest() : folder(), alias("AITEST", folder.Path()) {}

    void LoadModel(const std::string& text)
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder.Write(name + ".csv", text);
        ASSERT_TRUE(mutations.LoadMutationAI("AITEST:" + name + ".csv"));
    }
    void SmartMutationsOn() { EntitiesOf(*level.world).GetLevelRules().SetString("SmartMutations", "true"); }

    // A model in which every mutation but the listed ones scores -1 (and so is
    // never a candidate), and the listed ones score their bias.
    static std::string OnlyThese(const std::vector<std::pair<int, float>>& scores)
    {
        std::string text = "Mutation,Bias\n";
        for (int m = ZU_NONE + 1; m < kMutationCount; ++m)
        {
            float bias = -1.0f;
            for (const auto& score : scores)
                if (score.first == m)
                    bias = score.second;
            text += std::string(GetMutationName(m)) + "," + std::to_string(bias) + "\n";
        }
        return text;
    }

    CTempDir folder;
    CAliasScope alias;
    CFakeMarineUpgradeManager upgrades;
    MutationWorld level{CParamMap(), Attach<IMarineUpgradeManager>(&upgrades)};
    CMutationManager& mutations = level.Mutations();
};
} // namespace

TEST_F(MutationSmartChoiceTest, ScoresWeighTheStatisticsAndTheMutationsInForce)
{
    LoadModel("Mutation,Bias,ST_MU_SNIPER,ZU_RUST\n"
              "ZU_SPAWN_BRUTES,1,1,1\n"
              "Stat Scaling,1,0.5,1\n"
              "ZU_CLONES,2,4,-3\n");
    level.stats.SetStat(ST_MU_SNIPER, 1.5f);
    mutations.ActivateMutation(ZU_RUST, false);

    const auto scored = mutations.GetMutationScores();
    ASSERT_EQ(scored.size(), static_cast<size_t>(kMutationCount));
    // Brutes 1 + 1.5 + 1, clones 2 + 0.5 x 4 x 1.5 - 3; the rest 0, in index order.
    EXPECT_EQ(scored[0], std::make_pair(static_cast<int>(ZU_SPAWN_BRUTES), 3.5f));
    EXPECT_EQ(scored[1], std::make_pair(static_cast<int>(ZU_CLONES), 2.0f));
    EXPECT_EQ(scored[2], std::make_pair(static_cast<int>(ZU_NONE), 0.0f));
    EXPECT_EQ(scored[3], std::make_pair(static_cast<int>(ZU_SPAWN_SPITTERS), 0.0f));
}

TEST_F(MutationSmartChoiceTest, NeverPicksWhatScoresBelowZeroOrWhatTheMutationsInForceRuleOut)
{
    // Each high scorer is out for a reason; rust is the one candidate left
    // with a weight, and zero scorers never win against it.
    LoadModel(OnlyThese({{ZU_CLONES, -0.5f},
                         {ZU_SPAWN_ENRAGED, 9.0f},      // group 1, and spitter spawns are in force
                         {ZU_SANDKING_GUARDIANS, 9.0f}, // on the exclusion list of impact, in force
                         {ZU_REFLECTION, 9.0f},         // needs brutes or barriers in force
                         {ZU_MIMICRY, 9.0f},            // disabled by the level
                         {ZU_RUST, 1.0f},
                         {ZU_WALK_SPEED, 0.0f}}));
    mutations.ActivateMutation(ZU_SPAWN_SPITTERS, false);
    mutations.ActivateMutation(ZU_SPIKE_POWER, false);
    mutations.SetMutationStatus("ZU_MIMICRY", "disabled");
    SmartMutationsOn();
    for (uint32_t seed = 1; seed <= 50; ++seed)
    {
        CRandomGenerator::GetInstance().Seed(seed);
        ASSERT_EQ(mutations.PickSmartMutation(), ZU_RUST) << "seed " << seed;
    }

    // Through the record's path: the pick comes into force, the queue is untouched.
    mutations.QueueMutation("ZU_CLONES");
    EXPECT_EQ(mutations.ApplyNextMutation(false), ZU_RUST);
    EXPECT_TRUE(mutations.IsMutationActive(ZU_RUST));
    EXPECT_EQ(mutations.GetQueue(), (std::deque<int>{ZU_CLONES}));
    // Now only the zero scorer is left, and it is drawn with a total of 0.
    EXPECT_EQ(mutations.ApplyNextMutation(false), ZU_WALK_SPEED);
    EXPECT_EQ(mutations.ApplyNextMutation(false), ZU_NONE);
}

TEST_F(MutationSmartChoiceTest, AModelOfZerosPicksTheFirstAvailableMutation)
{
    LoadModel("Mutation,Bias\n");
    mutations.SetMutationStatus("ZU_SPAWN_SPITTERS", "disabled");
    CRandomGenerator::GetInstance().Seed(7);
    EXPECT_EQ(mutations.PickSmartMutation(), ZU_SPAWN_BRUTES);
}

TEST_F(MutationSmartChoiceTest, SquaredScoresSetTheOdds)
{
    // Scores 2 and 1 weigh 4 and 1: four picks in five go to the first.
    LoadModel(OnlyThese({{ZU_RUST, 2.0f}, {ZU_CLONES, 1.0f}}));
    CRandomGenerator::GetInstance().Seed(11);
    int rust = 0;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i)
        rust += mutations.PickSmartMutation() == ZU_RUST ? 1 : 0;
    // 1600 expected, standard deviation about 18; plain score weights would give 1333.
    EXPECT_NEAR(rust, 1600, 90);
}

TEST_F(MutationSmartChoiceTest, WithoutAModelNothingIsGained)
{
    CLogCapture log;
    EXPECT_FALSE(mutations.LoadMutationAI("AITEST:missing.csv"));
    EXPECT_TRUE(log.Contains("cannot read \"AITEST:missing.csv\""));
    SmartMutationsOn();
    EXPECT_TRUE(mutations.GetMutationScores().empty());
    EXPECT_EQ(mutations.ApplyNextMutation(false), ZU_NONE);
}

TEST_F(MutationSmartChoiceTest, SamplingRunsEvery300MsOfGameTimeOnlyWhileTheRuleIsOn)
{
    level.stats.SetStat(ST_MU_GRENADES, 1.0f);
    for (int step = 0; step < 40; ++step)
        mutations.UpdateAIStats(16);
    EXPECT_FLOAT_EQ(level.stats.GetStat(ST_MU_GRENADES), 1.0f) << "the rule is off";

    SmartMutationsOn();
    const float decayed = 1.0f - static_cast<float>(1.0 - 0.9962566499598324);
    // 18 steps of 16 ms leave 12 ms; the 19th reaches below 0 and samples.
    for (int step = 0; step < 18; ++step)
        mutations.UpdateAIStats(16);
    EXPECT_FLOAT_EQ(level.stats.GetStat(ST_MU_GRENADES), 1.0f);
    mutations.UpdateAIStats(16);
    EXPECT_FLOAT_EQ(level.stats.GetStat(ST_MU_GRENADES), decayed);
    // The overshoot is dropped: the next sample is 19 steps on again.
    for (int step = 0; step < 18; ++step)
        mutations.UpdateAIStats(16);
    EXPECT_FLOAT_EQ(level.stats.GetStat(ST_MU_GRENADES), decayed);
    mutations.UpdateAIStats(16);
    EXPECT_FLOAT_EQ(level.stats.GetStat(ST_MU_GRENADES), decayed * decayed);
}

TEST_F(MutationSmartChoiceTest, ASampleCountsThePlayersMarinesBuildingsAndUpgrades)
{
    IEntityWorld& entities = EntitiesOf(*level.world);
    for (int weapon : {WT_SNIPERRIFLE, WT_SNIPERRIFLE, WT_MEDIC, WT_AUTORIFLE})
        entities.AddEntity(new CFakeMarine(&entities, vect2f(10.0f, 10.0f), weapon, false), false);
    auto* computers = new CFakeMarine(&entities, vect2f(10.0f, 10.0f), WT_SNIPERRIFLE, false);
    computers->MakeAutoMarine();
    entities.AddEntity(computers, false);

    struct Building
    {
        const char* key;
        CFakeHumanBuilding::Status status;
        bool infested;
    };
    const Building buildings[] = {
        {"Turret", CFakeHumanBuilding::COMPLETE, false},
        {"Turret", CFakeHumanBuilding::COMPLETE, true},
        {"Mines", CFakeHumanBuilding::CONSTRUCTING, false},
        {"ShieldProj", CFakeHumanBuilding::COMPLETE, false},
        {"MediPod", CFakeHumanBuilding::COMPLETE, false},
    };
    for (const Building& b : buildings)
    {
        auto* building = new CFakeHumanBuilding(&entities, vect2f(20.0f, 20.0f), b.key);
        building->status = b.status;
        if (b.infested)
            building->SetTeam(TEAM_RED);
        entities.AddEntity(building, false);
    }
    upgrades.active = {MU_CHOPPER};
    level.stats.SetStat(ST_MU_MEDIC, 1.0f); // an average that falls towards 1 medic stays
    MergePendingEntitiesOf(*level.world);

    SmartMutationsOn();
    mutations.UpdateAIStats(CMutationManager::kAISampleInterval);
    const float a = 0.0093335f;
    struct Expected
    {
        int statistic;
        float value;
    };
    const Expected expected[] = {
        {ST_MU_SNIPER, 2 * a},
        {ST_MU_MEDIC, 1.0f},
        {ST_MU_FUSIONRIFLES, 0.0f},
        {ST_MU_OFFICER, 0.0f},
        {ST_MU_SQUAD_SIZE, (4 - 5) * a},
        {ST_MU_TURRET, a},
        {ST_MU_MINES, 0.0f},
        {ST_MU_MEDICENTER, a},
        {ST_MU_ROBOTPOD, 0.0f},
        {ST_MU_CHOPPER, a},
        {ST_MU_MINI_GRENADES, 0.0f},
    };
    for (const Expected& e : expected)
        EXPECT_FLOAT_EQ(level.stats.GetStat(e.statistic), e.value) << GetStatName(e.statistic);
}
