/*
 * Pins the static table of mutations: lookup by name and by index, the texts and icons shown to
 * players, and the tiers, groups, exclusions and requirements that the queue fill obeys. Some
 * tests walk the whole table for rules that hold in each row, others compare chosen rows with
 * literal values to catch rows out of step with their ids. Lookups that fail give the empty entry
 * or an empty string, so callers get something usable for an unknown name or index.
 */
#include "mission/MutationTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(MutationTable, NamesMatchWholeAndExactlyOrGiveNone)
{
    struct Case
    {
        const char* name;
        int id;
    };
    // Wrong case, a trailing space and a cut-off name all fail, so the match is exact. An unknown
    // name gives the same id as "ZU_NONE" itself, so the result alone cannot tell the two apart.
    const Case cases[] = {
        {"ZU_RUST", ZU_RUST},    {"ZU_MIMICRY", ZU_MIMICRY}, {"ZU_SPAWN_SPITTERS", 1}, {"ZU_NONE", ZU_NONE},
        {"", ZU_NONE},           {"zu_rust", ZU_NONE},       {"ZU_RUST ", ZU_NONE},    {"ZU_RUS", ZU_NONE},
        {"ZU_MADE_UP", ZU_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMutationId(c.name), c.id) << '"' << c.name << '"';
}

TEST(MutationTable, EveryEntryIsFoundByItsOwnName)
{
    for (int i = 0; i < kMutationCount; ++i)
    {
        const MutationInfo& info = GetMutationInfo(i);
        // The round trip also catches two rows with one name, because the lookup can return only
        // one of their indices.
        EXPECT_EQ(GetMutationId(info.m_name), i) << info.m_name;
        EXPECT_NE(std::string(info.m_title), "") << info.m_name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(std::string(info.m_icon).rfind("Mutate", 0), 0u) << info.m_name;
    }
    // Compares addresses: callers may keep the reference, as it points into the table and not to a
    // copy.
    EXPECT_EQ(&GetMutationInfo(ZU_RUST), &GetMutationInfo(ZU_RUST)) << "one table for the program";
}

TEST(MutationTable, RowsCarryTheirOwnTitlesIconsAndRules)
{
    // A row shifted by one would give a neighbour's title or icon.
    struct Case
    {
        int id;
        const char* title;
        const char* icon;
        int group;
        int tier;
    };
    // Group -1 means no group; mutations sharing a group of 0 or more are not drawn into the same
    // queue. The tier is the number of picks that must come before, so tier 2 can be third at the
    // earliest.
    const Case cases[] = {
        {ZU_NONE, "NOTHING", "MutateGeneric", -1, 0},
        {ZU_SPAWN_SPITTERS, "SPITTER SPAWN", "MutateSpitterSpawn", 1, 1},
        {ZU_WALK_SPEED, "COUNTERATTACK", "MutateAlienCharge", -1, 0},
        {ZU_HIVE_SPIKES, "HIVE SPIT", "MutateHiveSpit", 4, 0},
        {ZU_TAKEOVER_SPECIAL, "BURROWING HIVE", "MutateTakeoverSpecial", -1, 2},
        {ZU_DEATH_BONES, "CALCIFICATION", "MutateDeathBones", 1, 1},
        {ZU_SANDKING_GUARDIANS, "GUARDIANS", "MutateSandKingGuards", 2, 2},
        {ZU_MARTYRDOM, "ASSASSINS", "MutateVirulence", -1, 0},
        {ZU_MIMICRY, "MIMICRY", "MutateMimicry", -1, 0},
    };
    for (const Case& c : cases)
    {
        const MutationInfo& info = GetMutationInfo(c.id);
        SCOPED_TRACE(info.m_name);
        EXPECT_STREQ(info.m_title, c.title);
        EXPECT_STREQ(info.m_icon, c.icon);
        EXPECT_EQ(info.m_group, c.group);
        EXPECT_EQ(info.m_tier, c.tier);
    }
}

TEST(MutationTable, ExclusionsGoBothWaysAndOnlyReflectionHasRequirements)
{
    for (int i = 0; i < kMutationCount; ++i)
    {
        const MutationInfo& info = GetMutationInfo(i);
        for (int excluded : info.m_exclusions)
        {
            const std::vector<int>& back = GetMutationInfo(excluded).m_exclusions;
            // Exclusions must be mutual because a later pick may be checked against the lists of
            // the earlier ones alone; a one-way entry would make the outcome depend on the order
            // of drawing.
            EXPECT_NE(std::find(back.begin(), back.end(), i), back.end())
                << info.m_name << " rules out " << GetMutationName(excluded) << " but not the other way";
        }
        if (i != ZU_REFLECTION)
        {
            EXPECT_TRUE(info.m_requirements.empty()) << info.m_name;
        }
    }
    EXPECT_EQ(GetMutationInfo(ZU_SANDKING_GUARDIANS).m_exclusions,
              (std::vector<int>{ZU_TOWER_CARAPACE, ZU_SPIKE_POWER, ZU_BOMBARDMENT, ZU_SHARPNESS}));
    // Any one of these five is enough to meet the requirement. The comparison covers their order
    // as well.
    EXPECT_EQ(GetMutationInfo(ZU_REFLECTION).m_requirements,
              (std::vector<int>{ZU_TOWER_CARAPACE, ZU_DEATH_BONES, ZU_BONE_SHIELD, ZU_SPAWN_BRUTES,
                                ZU_DEF_BRUTES}));
}

TEST(MutationTable, DescriptionsKeepTheirPlayerFacingSpacingAndStops)
{
    struct Case
    {
        int id;
        const char* description;
    };
    // The two stops after "speed" and the double spaces between sentences are part of the expected
    // text, so tidying them in the table fails here.
    const Case cases[] = {
        {ZU_NONE, ""},
        {ZU_DEF_BRUTES, "Slow, tough brute aliens will now defend enemy positions"},
        {ZU_WALK_SPEED, "After losing a point, aliens counterattack with amazing speed.."},
        {ZU_SPAWNER_SPECIAL,
         "Hives periodically generate spawner aliens.  Spawners create towers when they die."},
        {ZU_NECRONODE, "Young hives are periodically spawned.  They produce random alien types."},
        {ZU_MARTYRDOM, "Teams of clones periodically hunt officers.  3 hunters appear per officer."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetMutationInfo(c.id).m_description, c.description) << GetMutationName(c.id);
}

TEST(MutationTable, AnIndexOutsideTheTableGivesTheEmptyEntry)
{
    // Covers one below the first index, the first one past the end and one far beyond it.
    for (int index : {-1, kMutationCount, 1000})
    {
        EXPECT_STREQ(GetMutationInfo(index).m_name, "ZU_NONE") << index;
        // The two lookups fall back differently: the entry carries the name "ZU_NONE", while the
        // name lookup gives an empty string.
        EXPECT_STREQ(GetMutationName(index), "") << index;
    }
}
