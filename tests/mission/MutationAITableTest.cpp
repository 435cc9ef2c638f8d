#include "engine/FileHashChecker.h"
#include "mission/MutationAITable.h"
#include "support/LogCapture.h"
#include "world/contracts/StatManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Input 1 is the sniper statistic, input 2 whether rust is in force.
const char kSmallTable[] = "Mutation,Bias,ST_MU_SNIPER,ZU_RUST\n"
                           "ZU_SPAWN_BRUTES,1,1,1\n"
                           "Stat Scaling,1,0.5,1\n"
                           "ZU_CLONES,2,4,-3\n";

float ScoreOf(const CMutationAITable& table, int mutation, std::map<int, float> stats, bool rustInForce)
{
    const std::vector<float> scores =
        table.Score([&stats](int statistic) { return stats[statistic]; },
                    [rustInForce](int m) { return rustInForce && m == ZU_RUST; });
    return scores.at(mutation);
}
} // namespace

TEST(MutationAITable, ScalingAppliesToTheLinesAfterIt)
{
    CMutationAITable table;
    ASSERT_TRUE(table.Parse(kSmallTable));
    EXPECT_EQ(table.GetInputCount(), 3);
    EXPECT_EQ(table.GetStatColumns(), (std::map<int, int>{{ST_MU_SNIPER, 1}}));
    EXPECT_EQ(table.GetMutationColumns(), (std::map<int, int>{{ZU_RUST, 2}}));

    // Clones: bias 2, sniper 0.5 x 4, rust -3.
    EXPECT_FLOAT_EQ(table.GetWeight(0, ZU_CLONES), 2.0f);
    EXPECT_FLOAT_EQ(table.GetWeight(1, ZU_CLONES), 2.0f);
    EXPECT_FLOAT_EQ(table.GetWeight(2, ZU_CLONES), -3.0f);
    // Brutes came before the scaling line and keep their weights as written.
    EXPECT_FLOAT_EQ(table.GetWeight(1, ZU_SPAWN_BRUTES), 1.0f);

    // 2 + 2 x 1.5 - 3 with the sniper average at 1.5 and rust in force.
    EXPECT_FLOAT_EQ(ScoreOf(table, ZU_CLONES, {{ST_MU_SNIPER, 1.5f}}, true), 2.0f);
    EXPECT_FLOAT_EQ(ScoreOf(table, ZU_SPAWN_BRUTES, {{ST_MU_SNIPER, 1.5f}}, true), 3.5f);
    EXPECT_FLOAT_EQ(ScoreOf(table, ZU_RUST, {{ST_MU_SNIPER, 1.5f}}, true), 0.0f);
}

TEST(MutationAITable, ACarriageReturnStaysInTheLastField)
{
    // Saved with CR LF ends: the header's last name reads "ZU_RUST\r", which
    // names no column, while the numbers before it still count.
    CMutationAITable table;
    ASSERT_TRUE(table.Parse("Mutation,Bias,ZU_RUST\r\nZU_CLONES,1,-3\r\n"));
    EXPECT_TRUE(table.GetMutationColumns().empty());
    EXPECT_FLOAT_EQ(table.GetWeight(0, ZU_CLONES), 1.0f);
    // Its last column read as a number: the return after it is no digit.
    ASSERT_TRUE(table.Parse("Mutation,ZU_RUST,Bias\r\nZU_CLONES,-3,2\r\n"));
    EXPECT_EQ(table.GetMutationColumns(), (std::map<int, int>{{ZU_RUST, 1}}));
    EXPECT_FLOAT_EQ(table.GetWeight(1, ZU_CLONES), -3.0f);
    EXPECT_FLOAT_EQ(table.GetWeight(0, ZU_CLONES), 0.0f);
}

TEST(MutationAITable, TheKeyColumnMayStandAnywhereAndQuotesHoldCommas)
{
    CMutationAITable table;
    ASSERT_TRUE(table.Parse("Notes,Bias,Mutation,ZU_RUST\n"
                            "\"brutes, mostly\",0.5,ZU_SPAWN_BRUTES,2\n"
                            "no key here,9\n"
                            "ignored,9,ZU_NOT_A_MUTATION,9\n"));
    EXPECT_FLOAT_EQ(table.GetWeight(0, ZU_SPAWN_BRUTES), 0.5f);
    EXPECT_FLOAT_EQ(table.GetWeight(1, ZU_SPAWN_BRUTES), 2.0f);
    for (int m = 0; m < kMutationCount; ++m)
    {
        if (m != ZU_SPAWN_BRUTES)
        {
            EXPECT_FLOAT_EQ(table.GetWeight(0, m), 0.0f) << m;
        }
    }
}

// Lines the level-loading thread must survive: each is logged and skipped,
// and the lines around it still count.
TEST(MutationAITable, BadLinesAreLoggedAndSkipped)
{
    struct Case
    {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"ZU_RUST,1\\", "cannot end with escape"},
        {"ZU_RUST,\\q,1", "unknown escape"},
        {"Bias", "has no \"Mutation\" field"},
    };
    for (const Case& c : cases)
    {
        CLogCapture log;
        CMutationAITable table;
        const std::string text =
            std::string("Bias,Mutation,ST_MU_SNIPER\n0.5,ZU_CLONES,1\n") + c.line + "\n2,ZU_RUST,3\n";
        ASSERT_TRUE(table.Parse(text)) << c.line;
        EXPECT_TRUE(log.Contains(c.logged)) << c.line << "\n" << log.Text();
        EXPECT_FLOAT_EQ(table.GetWeight(0, ZU_CLONES), 0.5f) << c.line;
        EXPECT_FLOAT_EQ(table.GetWeight(0, ZU_RUST), 2.0f) << c.line;
        EXPECT_FLOAT_EQ(table.GetWeight(1, ZU_RUST), 3.0f) << c.line;
    }
}

TEST(MutationAITable, ShortLinesFillOnlyTheirColumnsAndNumbersReadLikeAtof)
{
    CMutationAITable table;
    ASSERT_TRUE(table.Parse("Mutation,Bias,ST_MU_SNIPER,ST_MU_MEDIC\n"
                            "ZU_RUST,  -1.5e1x,abc\n"));
    EXPECT_FLOAT_EQ(table.GetWeight(0, ZU_RUST), -15.0f);
    EXPECT_FLOAT_EQ(table.GetWeight(1, ZU_RUST), 0.0f);
    EXPECT_FLOAT_EQ(table.GetWeight(2, ZU_RUST), 0.0f);
}

TEST(MutationAITable, NoTextGivesNoModel)
{
    CMutationAITable table;
    EXPECT_FALSE(table.Parse(""));
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Score([](int) { return 1.0f; }, [](int) { return true; }).empty());
}

// The game's own model: every line read, every mutation weighed, the marine
// and building columns all known.
TEST(MutationAITable, TheShippedModelReadsWhole)
{
    std::string text;
    ASSERT_TRUE(FileHashChecker::ReadFileAtPath(
        std::string(KRELVANE_GAME_DIR) + "/Data/includes/mutation_ai.csv", text));
    CLogCapture log;
    CMutationAITable table;
    ASSERT_TRUE(table.Parse(text));
    EXPECT_FALSE(log.Contains("mutation_ai.csv")) << log.Text();
    EXPECT_EQ(table.GetStatColumns().size(), 18u);
    EXPECT_EQ(table.GetMutationColumns().size(), 4u);
    for (int m = ZU_NONE + 1; m < kMutationCount; ++m)
    {
        bool weighed = false;
        for (int input = 0; input < table.GetInputCount(); ++input)
            weighed = weighed || table.GetWeight(input, m) != 0.0f;
        EXPECT_TRUE(weighed) << GetMutationName(m);
    }
}
