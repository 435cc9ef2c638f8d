#include "engine/RandomGenerator.h"
#include "mission/MutationTable.h"
#include "mission/MutationWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace
{
class MutationQueueFillTest : public ::testing::Test
{
protected:
    // The queue a level's "Mutations" table gives with the generator seeded so.
    std::deque<int> Fill(const std::string& table, uint32_t seed)
    {
        const luabind::object mutations = level.Lua("M = " + table);
        CRandomGenerator::GetInstance().Seed(seed);
        manager.ConfigureFromLevel(mutations);
        return manager.GetQueue();
    }

    static std::vector<int> Picks(const std::deque<int>& queue)
    {
        std::vector<int> picks;
        for (int entry : queue)
            if (entry != ZU_NONE)
                picks.push_back(entry);
        return picks;
    }

    static bool Contains(const std::vector<int>& list, int mutation)
    {
        return std::find(list.begin(), list.end(), mutation) != list.end();
    }

    MutationWorld level;
    CMutationManager& manager = level.Mutations();
};
} // namespace

// Over many seeds, every queue keeps the table's rules, and a seed gives its
// queue again.
TEST_F(MutationQueueFillTest, EveryDrawKeepsTiersRequirementsGroupsAndExclusions)
{
    const std::string everything = "{ Randomize = true }";
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        const std::deque<int> queue = Fill(everything, seed);
        EXPECT_EQ(Fill(everything, seed), queue) << "seed " << seed;
        const std::vector<int> picks = Picks(queue);
        EXPECT_EQ(picks.size(), queue.size()) << "one record per mutation leaves no gaps";
        // Groups and exclusions leave fewer than 34 possible picks, so the fill stops early.
        EXPECT_LT(picks.size(), static_cast<size_t>(kMutationCount - 1));
        EXPECT_GT(picks.size(), 10u);

        std::vector<int> earlier;
        for (size_t i = 0; i < picks.size(); ++i)
        {
            const int pick = picks[i];
            const MutationInfo& info = GetMutationInfo(pick);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", pick " + std::to_string(i) + ": " +
                         GetMutationName(pick));
            EXPECT_LE(info.m_tier, static_cast<int>(i));
            EXPECT_FALSE(Contains(earlier, pick)) << "drawn twice";
            const auto isEarlier = [&](int required) { return Contains(earlier, required); };
            if (!info.m_requirements.empty())
            {
                EXPECT_TRUE(std::any_of(info.m_requirements.begin(), info.m_requirements.end(), isEarlier));
            }
            for (int before : earlier)
            {
                const MutationInfo& other = GetMutationInfo(before);
                EXPECT_FALSE(info.m_group >= 0 && info.m_group == other.m_group) << GetMutationName(before);
                EXPECT_FALSE(Contains(other.m_exclusions, pick)) << GetMutationName(before);
            }
            earlier.push_back(pick);
        }
    }
}

TEST_F(MutationQueueFillTest, SpacingPutsEmptyRecordsBetweenThePicks)
{
    const std::deque<int> queue = Fill("{ Randomize = true, CapturesPerMutation = 3, MaxMutations = 2 }", 5);
    ASSERT_EQ(queue.size(), 6u);
    EXPECT_NE(queue[0], ZU_NONE);
    EXPECT_NE(queue[3], ZU_NONE);
    for (size_t gap : {1u, 2u, 4u, 5u})
        EXPECT_EQ(queue[gap], ZU_NONE) << gap;
    // With one pick queued, the second may be of tier 0 or 1.
    EXPECT_EQ(GetMutationInfo(queue[0]).m_tier, 0);
    EXPECT_LE(GetMutationInfo(queue[3]).m_tier, 1);
}

TEST_F(MutationQueueFillTest, TheLevelsOwnEntriesCountAndWhatIsLeftDecides)
{
    struct Case
    {
        const char* table;
        std::deque<int> queue;
    };
    const Case cases[] = {
        {"{ Randomize = true, MaxMutations = 0 }", {}},
        {"{ Randomize = true, MaxMutations = 2, Queue = { 'ZU_RUST', 'ZU_CLONES' } }", {ZU_RUST, ZU_CLONES}},
        {"{ Randomize = true, Default = 'disabled' }", {}},
        {"{ Randomize = false, MaxMutations = 3 }", {}},
        // Only rust may be drawn; the fill stops when it runs out.
        {"{ Randomize = true, Default = 'disabled', Inactive = { 'ZU_RUST' } }", {ZU_RUST}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fill(c.table, 3), c.queue) << c.table;

    // An empty entry of the level's list does not count as a mutation.
    const std::deque<int> queue = Fill("{ Randomize = true, MaxMutations = 1, Queue = { 'ZU_NONE' } }", 3);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_NE(queue[1], ZU_NONE);
}

TEST_F(MutationQueueFillTest, AMutationInForceMeetsRequirementsWithoutRulingOthersOut)
{
    // Reflection needs one of five mutations; with brute spawns in force it
    // is tier 0 and available from the first draw. Spitter spawns share the
    // brutes' group, yet stay available: only the fill's own picks rule out.
    bool reflection = false;
    bool spitters = false;
    for (uint32_t seed = 1; seed <= 60 && !(reflection && spitters); ++seed)
    {
        const std::vector<int> picks =
            Picks(Fill("{ Randomize = true, Active = { 'ZU_SPAWN_BRUTES' } }", seed));
        reflection = reflection || Contains(picks, ZU_REFLECTION);
        spitters = spitters || Contains(picks, ZU_SPAWN_SPITTERS);
    }
    EXPECT_TRUE(reflection);
    EXPECT_TRUE(spitters);
}

TEST_F(MutationQueueFillTest, AHugeSpacingIsCappedInsteadOfFillingMemory)
{
    const std::deque<int> queue =
        Fill("{ Randomize = true, MaxMutations = 1, CapturesPerMutation = 1e9 }", 2);
    ASSERT_FALSE(queue.empty());
    EXPECT_NE(queue.front(), ZU_NONE);
    EXPECT_EQ(queue.size(), 1000u);
}
