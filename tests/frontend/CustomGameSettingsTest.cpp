// The custom game's settings: the presets, the ranges of the stepped
// settings, the scroll bar scales and the launch parameters that the
// random-map scripts read.
#include "frontend/CustomGameSettings.h"

#include "engine/ParamMap.h"
#include "mission/MutationTable.h"

#include <gtest/gtest.h>

namespace
{
using S = CustomGameSettings;

// Builds into a fresh map on each call, so a check sees nothing left from an earlier launch.
CParamMap Launch(const CustomGameSettings& settings)
{
    CParamMap params;
    settings.BuildLaunchParams(params);
    return params;
}
} // namespace

// No preset is applied here, so the constructor alone must give these values. They agree with the
// Caves row of the preset table below: 8 hives, 6 towers, hive level 3 and 14 start build points.
// A parameter that is launched but not listed would pass unnoticed.
TEST(CustomGameSettings, TheUntouchedSettingsLaunchTheCavesPreset)
{
    const CParamMap p = Launch(CustomGameSettings());
    const std::pair<const char*, const char*> expected[] = {
        {"GameType", "Random"},
        {"Custom", "true"},
        {"DifficultyScript", "DATA:levels/random/custom.lua"},
        {"Custom:MapSize", "50000"},
        {"Custom:MapFeatures", "1"},
        {"Custom:HiveClustering", "0.13"},
        {"Custom:HiveRespawn", "1"},
        {"Custom:SpawnRate", "12"},
        {"Custom:ExtraDefense", "0"},
        {"Custom:HiveCount", "8"},
        {"Custom:TowerCount", "6"},
        {"Custom:HiveLevel", "3"},
        {"Custom:TeamSize", "5"},
        {"Custom:StartBP", "14"},
        {"Custom:RewardBP", "6"},
        {"Custom:LockTech", "0"},
        {"Custom:CratesBP", "2"},
        {"Custom:CratesAP", "2"},
        {"Custom:MortarOn", "false"},
        {"Custom:MimicOn", "false"},
        {"Custom:MaliciousMutations", "false"},
        {"Custom:PossibleMutations",
         "ZU_BOMBARDMENT,ZU_HIVE_SPIKES,ZU_MARTYRDOM,ZU_REGENERATION,ZU_REVIVAL,"
         "ZU_RUST,ZU_SLOWING_POISON,ZU_SPIKE_POWER,ZU_WALK_SPEED,ZU_ZOMBIE_MINES"},
        // The smaller of 0 + 8 - 1 and 4.
        {"Custom:MutationCount", "4"},
        {"Custom:StartMutations", "0"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.second, p.GetParam(e.first)) << e.first;
}

TEST(CustomGameSettings, EachPresetSetsItsColumn)
{
    // The mortar column is compared with two toggles, TOGGLE_MORTAR and TOGGLE_PROTOHIVE, and
    // siege with TOGGLE_BULWARK. The possible column holds only how many mutations the preset
    // allows, not which.
    struct Row
    {
        const char* name;
        float mapSize;
        int hives, towers, hiveLevel, mutations, startMutations, startBP, lockTech;
        bool mortar, siege, mimic, malicious;
        size_t possible;
    };
    const Row rows[] = {
        {"Surface", 40000, 5, 3, 2, 0, 0, 20, 0, false, false, false, false, 0},
        {"Tunnels", 50000, 7, 5, 3, 2, 0, 16, 0, false, false, false, false, 4},
        {"Caves", 50000, 8, 6, 3, 4, 0, 14, 0, false, false, false, false, 10},
        {"Mines", 55000, 9, 8, 4, 6, 0, 14, 0, false, false, false, false, 18},
        {"Grotto", 60000, 9, 8, 4, 8, 0, 12, 0, true, false, false, false, 26},
        {"Ruins", 60000, 9, 10, 4, 8, 0, 12, 0, true, true, false, false, 31},
        {"Abyss", 60000, 9, 11, 4, 9, 1, 12, 2, true, true, true, false, 34},
        {"Terminus", 60000, 9, 12, 4, 9, 2, 12, 2, true, true, true, true, 34},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CustomGameSettings s;
        // Map type and team size are moved off first: a preset must bring them back to 0 and 5,
        // not merely leave them alone. The step down takes the default team of 5 to 4.
        s.SetMapType(3);
        s.Step(S::STEP_TEAM_SIZE, false);
        s.ApplyPreset(r.name);
        EXPECT_EQ(0, s.GetMapType());
        EXPECT_EQ(5, s.Get(S::STEP_TEAM_SIZE));
        EXPECT_EQ(r.mapSize, s.Get(S::SCROLL_MAP_SIZE));
        EXPECT_EQ(1.0f, s.Get(S::SCROLL_HIVE_RESPAWN));
        EXPECT_EQ(r.hives, s.Get(S::STEP_HIVE_COUNT));
        EXPECT_EQ(r.towers, s.Get(S::STEP_TOWER_COUNT));
        EXPECT_EQ(r.hiveLevel, s.GetHiveLevel());
        EXPECT_EQ(r.mutations, s.Get(S::STEP_MUTATION_COUNT));
        EXPECT_EQ(r.startMutations, s.Get(S::STEP_START_MUTATIONS));
        EXPECT_EQ(r.startBP, s.Get(S::STEP_START_BP));
        EXPECT_EQ(r.lockTech, s.Get(S::STEP_LOCK_TECH));
        EXPECT_EQ(r.mortar, s.Get(S::TOGGLE_MORTAR));
        EXPECT_EQ(r.mortar, s.Get(S::TOGGLE_PROTOHIVE));
        EXPECT_EQ(r.siege, s.Get(S::TOGGLE_BULWARK));
        EXPECT_EQ(r.mimic, s.Get(S::TOGGLE_MIMIC));
        EXPECT_EQ(r.malicious, s.Get(S::TOGGLE_MALICIOUS_MUTATIONS));
        EXPECT_EQ(r.possible, s.GetPossibleMutations().size());
        // The size alone would accept a misspelled name, so each name is also looked up in the
        // mutation table.
        for (const std::string& name : s.GetPossibleMutations())
            EXPECT_NE(0, GetMutationId(name)) << name << " is a mutation of the table";
    }
    // Ruins allows 31 of the 34 mutations; the count does not tell which three are left out, so
    // one of them is checked by name.
    CustomGameSettings ruins;
    ruins.ApplyPreset("Ruins");
    EXPECT_EQ(0u, ruins.GetPossibleMutations().count("ZU_REFLECTION"));
}

TEST(CustomGameSettings, AnUnknownPresetOnlyEmptiesTheMutations)
{
    CustomGameSettings s;
    // Moves the hives from the default 8 to 9 and adds a mutation to the default ten, to tell what
    // the unknown name resets: the set is emptied while the 9 stays.
    s.Step(S::STEP_HIVE_COUNT, true);
    s.ToggleMutation("ZU_CLONES");
    s.ApplyPreset("Homebrew");
    EXPECT_EQ("Homebrew", s.GetPresetName());
    EXPECT_TRUE(s.GetPossibleMutations().empty());
    EXPECT_EQ(9, s.Get(S::STEP_HIVE_COUNT));
    // An empty set must still write its key; the HasParam check tells an empty value from a key
    // that was left out.
    EXPECT_EQ("", Launch(s).GetParam("Custom:PossibleMutations"));
    EXPECT_TRUE(Launch(s).HasParam("Custom:PossibleMutations")) << "present, empty";
}

TEST(CustomGameSettings, StepsStopAtEachSettingsBounds)
{
    const std::tuple<S::Stepped, int, int> ranges[] = {
        {S::STEP_HIVE_COUNT, 1, 30},      {S::STEP_TOWER_COUNT, 0, 30}, {S::STEP_MUTATION_COUNT, 0, 30},
        {S::STEP_START_MUTATIONS, 0, 30}, {S::STEP_TEAM_SIZE, 1, 7},    {S::STEP_START_BP, 0, 99},
        {S::STEP_REWARD_BP, 0, 20},       {S::STEP_CRATES_BP, 0, 30},   {S::STEP_CRATES_AP, 0, 50},
        {S::STEP_LOCK_TECH, 0, 10},
    };
    for (const auto& r : ranges)
    {
        CustomGameSettings s;
        // 200 presses are more than the widest range, 0 to 99, needs from any start. Going down
        // first makes the second loop climb the whole range, and a press at the bound must leave
        // the value there rather than wrap round.
        for (int i = 0; i < 200; ++i)
            s.Step(std::get<0>(r), false);
        EXPECT_EQ(std::get<1>(r), s.Get(std::get<0>(r))) << std::get<0>(r);
        for (int i = 0; i < 200; ++i)
            s.Step(std::get<0>(r), true);
        EXPECT_EQ(std::get<2>(r), s.Get(std::get<0>(r))) << std::get<0>(r);
    }
}

TEST(CustomGameSettings, ScrollPositionsMapToValuesAndBack)
{
    struct Case
    {
        S::Scrolled setting;
        float atLeft;
        float atRight;
    };
    // Left is not always the smaller value: respawn runs from 10 down to 0.1. It is not a straight
    // line either, for that would put the value 1 at about 0.91, (10 - 1) / 9.9, and not at the
    // 0.68 checked below.
    const Case cases[] = {{S::SCROLL_MAP_SIZE, 10000, 200000},
                          {S::SCROLL_HIVE_RESPAWN, 10, 0.1f},
                          {S::SCROLL_SPAWN_RATE, 0, 60},
                          {S::SCROLL_EXTRA_DEFENSE, 0, 100},
                          {S::SCROLL_MAP_FEATURES, 0, 1}};
    for (const Case& c : cases)
    {
        CustomGameSettings s;
        s.SetFromPosition(c.setting, 0.0f);
        EXPECT_FLOAT_EQ(c.atLeft, s.Get(c.setting)) << c.setting;
        s.SetFromPosition(c.setting, 1.0f);
        EXPECT_FLOAT_EQ(c.atRight, s.Get(c.setting)) << c.setting;
        // A point between the ends checks that PositionFor undoes SetFromPosition; the tolerance
        // allows for float rounding on the way there and back.
        s.SetFromPosition(c.setting, 0.3f);
        EXPECT_NEAR(0.3f, s.PositionFor(c.setting), 1e-5f) << c.setting;
    }
    // Respawn changes fastest near the right end: 1 sits at about 0.68.
    EXPECT_NEAR(0.68f, CustomGameSettings().PositionFor(S::SCROLL_HIVE_RESPAWN), 0.005f);
}

TEST(CustomGameSettings, MapTypesBeyondTheTwoScriptsLaunchWithoutOne)
{
    for (int type = 0; type <= 4; ++type)
    {
        CustomGameSettings s;
        s.SetMapType(type);
        const CParamMap p = Launch(s);
        EXPECT_EQ(type <= 1, p.HasParam("DifficultyScript")) << type;
        if (type == 1)
        {
            EXPECT_EQ("DATA:levels/random/custom_xeno.lua", p.GetParam("DifficultyScript"));
        }
    }
}

TEST(CustomGameSettings, TheMutationCountsAreKeptWithinWhatTheGameCanGive)
{
    struct Case
    {
        int start, count, hives;
        const char* launchedCount;
        const char* launchedStart;
    };
    // The launched count is the smaller of count and start + hives - 1, and the launched start is
    // at most that count. Row one: min(3, 5 + 1 - 1) = 3, so the start of 5 drops to 3. Row three:
    // min(9, 2 + 4 - 1) = 5, and the start of 2 fits.
    const Case cases[] = {
        {5, 3, 1, "3", "3"}, // no more at the start than in all
        {0, 9, 1, "0", "0"}, // one hive, nothing to capture towards more
        {2, 9, 4, "5", "2"}, // the start plus one per further hive
    };
    for (const Case& c : cases)
    {
        CustomGameSettings s;
        // Surface starts with both mutation counts at 0, so the number of presses below is the
        // value reached.
        s.ApplyPreset("Surface");
        for (int i = 0; i < c.start; ++i)
            s.Step(S::STEP_START_MUTATIONS, true);
        for (int i = 0; i < c.count; ++i)
            s.Step(S::STEP_MUTATION_COUNT, true);
        // Surface has 5 hives; 40 presses down run into the lower bound of 1, which is why the
        // next loop counts from 1.
        for (int i = 0; i < 40; ++i)
            s.Step(S::STEP_HIVE_COUNT, false);
        for (int i = 1; i < c.hives; ++i)
            s.Step(S::STEP_HIVE_COUNT, true);
        const CParamMap p = Launch(s);
        EXPECT_EQ(c.launchedCount, p.GetParam("Custom:MutationCount"));
        EXPECT_EQ(c.launchedStart, p.GetParam("Custom:StartMutations"));
    }
}

TEST(CustomGameSettings, MutationsToggleAndAllOrNone)
{
    CustomGameSettings s;
    // Surface allows no mutations, so only what the toggles leave is launched: ZU_RUST goes in and
    // out again, ZU_CLONES stays.
    s.ApplyPreset("Surface");
    s.ToggleMutation("ZU_RUST");
    s.ToggleMutation("ZU_CLONES");
    s.ToggleMutation("ZU_RUST");
    EXPECT_EQ("ZU_CLONES", Launch(s).GetParam("Custom:PossibleMutations"));
    s.AddAllMutations();
    EXPECT_EQ(34u, s.GetPossibleMutations().size());
    EXPECT_EQ(0u, s.GetPossibleMutations().count("ZU_NONE"));
    s.RemoveAllMutations();
    EXPECT_TRUE(s.GetPossibleMutations().empty());
}
