/*
 * Exercises the mutation manager through a whole level whose helpers record what reaches the
 * entities, the announcements and the notification bus. Status changes take two routes: activation
 * and deactivation tell those listeners, while SetMutationStatus and the level's table change
 * statuses silently. A queue holds the mutations to come, and ApplyNextMutation draws from it
 * unless the level rules ask for the smart choice. Many tests clear the records halfway, so that
 * the later checks see only what the last calls caused.
 */
#include "engine/ColourManager.h"
#include "mission/MutationWorld.h"
#include "world/level/GameWorld.h"
#include "world/core/WorldCounters.h"
#include "support/LogCapture.h"
#include "ui/UINoticeList.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"

#include <tinyxml.h>

#include <climits>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Posts = std::vector<std::pair<NotificationType, std::string>>;

class MutationManagerTest : public ::testing::Test
{
protected:
    MutationWorld level;
    // Bound to the level's own manager, so level has to be declared first.
    CMutationManager& mutations = level.Mutations();
};
} // namespace

TEST_F(MutationManagerTest, ActivationTellsTheEntitiesTheHudAndTheBusOnce)
{
    // The flag asks for the announcement only; the entities and the bus are told either way, as
    // the unannounced activation at the end shows.
    mutations.ActivateMutation(ZU_SPAWN_SPITTERS, true);
    EXPECT_TRUE(mutations.IsMutationActive(ZU_SPAWN_SPITTERS));
    EXPECT_EQ(level.watcher->mutations, (std::vector<int>{ZU_SPAWN_SPITTERS}));
    // Players read the title, while the bus carries the identifier, which is also what the ByName
    // calls take.
    EXPECT_EQ(level.announcements->lines, (std::vector<std::string>{"Mutation\nSPITTER SPAWN"}));
    EXPECT_EQ(level.Posted(), (Posts{{NT_MUTATION_EVOLVED, "ZU_SPAWN_SPITTERS"}}));

    // Again, and the empty mutation: nothing reaches anybody, nothing is applied twice.
    level.ClearRecords();
    mutations.ActivateMutation(ZU_SPAWN_SPITTERS, true);
    mutations.ActivateMutation(ZU_NONE, true);
    mutations.ActivateMutationByName("ZU_NONE", true);
    EXPECT_TRUE(level.watcher->mutations.empty());
    EXPECT_TRUE(level.announcements->lines.empty());
    EXPECT_TRUE(level.Posted().empty());
    EXPECT_FALSE(mutations.IsMutationActive(ZU_NONE));
    // ZU_SPAWN_SPITTERS has index 1 and is listed once, although it was activated twice.
    EXPECT_EQ(mutations.GetMutationIdList(), "1");

    // Unannounced, by name.
    level.ClearRecords();
    mutations.ActivateMutationByName("ZU_RUST", false);
    EXPECT_TRUE(mutations.IsMutationActive(ZU_RUST));
    EXPECT_TRUE(level.announcements->lines.empty());
    EXPECT_EQ(level.Posted(), (Posts{{NT_MUTATION_EVOLVED, "ZU_RUST"}}));
}

TEST_F(MutationManagerTest, DeactivationNoticesTheLossAndLeavesTheMutationAvailable)
{
    mutations.ActivateMutation(ZU_RUST, false);
    // Drops the records of the activation, so what follows holds the loss alone.
    level.ClearRecords();
    auto* notices = new CUINoticeList(&level.hud);
    level.hud.AddChild(notices, "NoticeList");
    mutations.BindHUD(level.hud);

    mutations.DeactivateMutation(ZU_RUST, true);
    EXPECT_FALSE(mutations.IsMutationActive(ZU_RUST));
    EXPECT_EQ(mutations.GetStatus(ZU_RUST), MS_INACTIVE);
    // The watcher notes a loss as the negated index, here -24.
    EXPECT_EQ(level.watcher->mutations, (std::vector<int>{-ZU_RUST}));
    EXPECT_EQ(level.Posted(), (Posts{{NT_MUTATION_DEACTIVATED, "ZU_RUST"}}));
    ASSERT_EQ(notices->GetLineCount(), 1u);
    EXPECT_EQ(notices->GetLineText(0)->GetText(), "Aliens have lost\nRUST");
    EXPECT_EQ(mutations.GetMutationIdList(), "24") << "a lost mutation stays in the reports";

    // Not in force: nothing happens, whether announced or not.
    level.ClearRecords();
    mutations.DeactivateMutation(ZU_RUST, true);
    mutations.DeactivateMutation(ZU_CLONES, false);
    EXPECT_TRUE(level.watcher->mutations.empty());
    EXPECT_TRUE(level.Posted().empty());
    EXPECT_EQ(notices->GetLineCount(), 1u);
}

TEST_F(MutationManagerTest, NoticesReachTheHudsNoticeListInTheirColours)
{
    TiXmlDocument colours;
    // The urgent colour leaves out g and b, which are read as 0; the comparison with (1, 0, 0, 1)
    // below rests on that.
    colours.Parse("<colours><colour id=\"Notice\" r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>"
                  "<colour id=\"UrgentNotice\" r=\"1\" a=\"1\"/></colours>");
    CColourManager::GetInstance().Initialize(colours.RootElement());
    auto* notices = new CUINoticeList(&level.hud);
    level.hud.AddChild(notices, "NoticeList");
    mutations.BindHUD(level.hud);

    // An unannounced activation adds no line to the list, so the two lines counted below are the
    // loss and the spotted hive.
    mutations.ActivateMutation(ZU_RUST, false);
    mutations.DeactivateMutation(ZU_RUST, true);
    mutations.AddNotice("Hive spotted", true);
    ASSERT_EQ(notices->GetLineCount(), 2u);
    EXPECT_EQ(notices->GetLineText(0)->GetText(), "Aliens have lost\nRUST");
    EXPECT_EQ(notices->GetLineText(0)->GetColour(), CColour(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(notices->GetLineText(1)->GetText(), "Hive spotted");
    EXPECT_EQ(notices->GetLineText(1)->GetColour(), CColour(1.0f, 0.0f, 0.0f, 1.0f));

    // The level's reset lets go of the HUD: notices only reach the log.
    mutations.Reset();
    // Capturing starts only now, so the text found in the log must come from the notice after the
    // reset.
    CLogCapture log;
    mutations.AddNotice("After the reset", false);
    EXPECT_EQ(notices->GetLineCount(), 2u);
    EXPECT_TRUE(log.Contains("After the reset"));
}

TEST_F(MutationManagerTest, TheIdListNamesSilentMutationsFirstThenActivationsOnce)
{
    mutations.SetMutationStatus("ZU_RUST", "active"); // silently in force
    mutations.ActivateMutation(ZU_CLONES, false);
    mutations.ActivateMutation(ZU_WALK_SPEED, false);
    mutations.DeactivateMutation(ZU_CLONES, false);
    mutations.ActivateMutation(ZU_CLONES, false);
    mutations.SetMutationStatus("ZU_SPAWN_BRUTES", "Active");
    // Brutes (2) and rust (24) came in silently and lead in index order, even though brutes were
    // set last. Clones (33) and walk speed (7) follow in order of activation. Clones keep their
    // first place when they return; moving them to the end would give "2,24,7,33".
    EXPECT_EQ(mutations.GetMutationIdList(), "2,24,33,7");
    // The four calls are clones on, walk speed on, clones off and clones on again.
    EXPECT_TRUE(level.watcher->mutations.size() == 4u) << "silent changes reach no entity";
}

// Without skipEmpty a draw pops exactly one entry, even an empty one, and then applies nothing.
// With it, empty entries are popped until a mutation turns up or the queue runs out: ZU_NONE,
// ZU_NONE, ZU_WALK_SPEED gives walk speed and leaves 0 entries.
TEST_F(MutationManagerTest, TheQueueGivesItsFrontAndSkipsEmptyEntriesOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> queue;
        bool skipEmpty;
        int applied;
        size_t left;
    };
    const Case cases[] = {
        {"empty queue", {}, false, ZU_NONE, 0},
        {"front taken", {"ZU_RUST", "ZU_CLONES"}, false, ZU_RUST, 1},
        {"empty front popped, nothing applied", {"ZU_NONE", "ZU_RUST"}, false, ZU_NONE, 1},
        {"empty entries skipped", {"ZU_NONE", "ZU_NONE", "ZU_WALK_SPEED"}, true, ZU_WALK_SPEED, 0},
        {"only empty entries", {"ZU_NONE", "ZU_NONE"}, true, ZU_NONE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The "front taken" case leaves ZU_CLONES queued; without the reset the next case would
        // draw that instead of its own empty entry.
        mutations.Reset();
        for (const char* name : c.queue)
            mutations.QueueMutation(name);
        // Cleared after queueing, so the single announcement expected below belongs to the draw.
        level.ClearRecords();
        EXPECT_EQ(mutations.ApplyNextMutation(c.skipEmpty), c.applied);
        EXPECT_EQ(mutations.GetQueue().size(), c.left);
        if (c.applied != ZU_NONE)
        {
            EXPECT_TRUE(mutations.IsMutationActive(c.applied));
            EXPECT_EQ(level.announcements->lines.size(), 1u) << "a drawn mutation is announced";
        }
        else
            EXPECT_TRUE(level.Posted().empty());
    }
}

TEST_F(MutationManagerTest, TheFrontOfTheQueueIsTheNextRecordsMutation)
{
    mutations.QueueMutation("ZU_RUST");
    // "ZU_NONE" is a valid name here and holds a place: the next record uses up the empty entry,
    // and rust waits for the one after.
    mutations.QueueMutationFront("ZU_NONE");
    EXPECT_EQ(mutations.GetQueue(), (std::deque<int>{ZU_NONE, ZU_RUST}));
    EXPECT_EQ(mutations.ApplyNextMutation(false), ZU_NONE);
    EXPECT_EQ(mutations.ApplyNextMutation(false), ZU_RUST);
}

TEST_F(MutationManagerTest, SmartMutationsLeaveTheQueueAlone)
{
    mutations.QueueMutation("ZU_RUST");
    mutations.LoadMutationAI("NOWHERE:mutation_ai.csv"); // no model: the smart choice picks nothing
    // With this rule the draw does not fall back on the queue, even when the smart choice comes up
    // with nothing.
    level.world->GetLevelRules().SetString("SmartMutations", "true");
    mutations.ApplyNextMutation(true);
    EXPECT_EQ(mutations.GetQueue(), (std::deque<int>{ZU_RUST}));
    EXPECT_FALSE(mutations.IsMutationActive(ZU_RUST));
}

TEST_F(MutationManagerTest, UnknownNamesAreLoggedAndChangeNothing)
{
    CLogCapture log;
    mutations.ActivateMutationByName("ZU_MADE_UP", true);
    // Mutation names are matched by exact case, unlike the status words, so this does not disable
    // rust.
    mutations.SetMutationStatus("zu_rust", "disabled");
    mutations.QueueMutation("ZU_HIVE_ARMOUR");
    EXPECT_TRUE(level.Posted().empty());
    EXPECT_TRUE(level.announcements->lines.empty());
    EXPECT_EQ(mutations.GetStatus(ZU_RUST), MS_INACTIVE);
    // The record it was meant for brings nothing, not the next record's mutation.
    EXPECT_EQ(mutations.GetQueue(), (std::deque<int>{ZU_NONE}));
    for (const char* name : {"ZU_MADE_UP", "zu_rust", "ZU_HIVE_ARMOUR"})
        EXPECT_TRUE(log.Contains(std::string("\"") + name + "\" is no mutation")) << name;
    // Indices from outside the table read as not in force and change nothing.
    EXPECT_FALSE(mutations.IsMutationActive(-1));
    // kMutationCount is one past the last valid index, so this checks the upper edge as -1 does
    // the lower.
    EXPECT_FALSE(mutations.IsMutationActive(kMutationCount));
    mutations.ActivateMutation(kMutationCount, true);
    mutations.DeactivateMutation(-3, true);
    EXPECT_TRUE(level.Posted().empty());
}

TEST_F(MutationManagerTest, StatusWordsAreReadInAnyCaseAndOthersMeanAvailable)
{
    struct Case
    {
        const char* word;
        MutationStatus status;
    };
    const Case cases[] = {{"disabled", MS_DISABLED}, {"DISABLED", MS_DISABLED}, {"Active", MS_ACTIVE},
                          {"queue", MS_INACTIVE},    {"inactive", MS_INACTIVE}, {"", MS_INACTIVE}};
    // The same mutation is used throughout without a reset, so "queue" right after "Active" also
    // shows that an unknown word takes a mutation out of force.
    for (const Case& c : cases)
    {
        mutations.SetMutationStatus("ZU_CLONES", c.word);
        EXPECT_EQ(mutations.GetStatus(ZU_CLONES), c.status) << '"' << c.word << '"';
    }
    mutations.SetMutationStatus("ZU_NONE", "active");
    EXPECT_EQ(mutations.GetStatus(ZU_NONE), MS_DISABLED) << "the empty mutation is never in force";
    EXPECT_TRUE(level.watcher->mutations.empty());
}

// MS_DISABLED does not block a direct activation: the call overrides the status.
TEST_F(MutationManagerTest, ADisabledMutationCanStillBeBroughtIntoForce)
{
    mutations.SetMutationStatus("ZU_RUST", "disabled");
    mutations.ActivateMutationByName("ZU_RUST", false);
    EXPECT_TRUE(mutations.IsMutationActive(ZU_RUST));
}

TEST_F(MutationManagerTest, TheDebugMenuListsEveryMutationButNone)
{
    // Each pair is the title to show and then the identifier, in index order from 1, which is why
    // the count is one short of kMutationCount.
    const auto entries = mutations.GetMutationEntries();
    ASSERT_EQ(entries.size(), static_cast<size_t>(kMutationCount - 1));
    EXPECT_EQ(entries.front(), (std::pair<std::string, std::string>{"SPITTER SPAWN", "ZU_SPAWN_SPITTERS"}));
    EXPECT_EQ(entries.back(), (std::pair<std::string, std::string>{"MIMICRY", "ZU_MIMICRY"}));
}

// --- the level's "Mutations" table --------------------------------------------------------------

TEST_F(MutationManagerTest, TheLevelsListsSetStatusesAndQueueInOrder)
{
    mutations.ActivateMutation(ZU_WALK_SPEED, false); // a previous configuration is reset
    // The manager applies the lists in an order of its own, since Lua keeps no order among named
    // fields. Being queued also sets a mutation back to available, which undoes Active for rust
    // and clones.
    mutations.ConfigureFromLevel(level.Lua("M = { Active = {'ZU_RUST', 'ZU_CLONES'},\n"
                                           "      Queue = {'ZU_RUST', 'ZU_NOT_A_MUTATION', 'ZU_CLONES', 7},\n"
                                           "      Disabled = {'ZU_MIMICRY'},\n"
                                           "      Inactive = {'ZU_MIMICRY'},\n"
                                           "      CapturesPerMutation = 2.9, MaxMutations = 5 }"));
    // Queue comes after Active: both end up available, not in force.
    EXPECT_EQ(mutations.GetStatus(ZU_RUST), MS_INACTIVE);
    EXPECT_EQ(mutations.GetStatus(ZU_CLONES), MS_INACTIVE);
    EXPECT_EQ(mutations.GetStatus(ZU_MIMICRY), MS_INACTIVE) << "the later list wins";
    EXPECT_EQ(mutations.GetStatus(ZU_WALK_SPEED), MS_INACTIVE);
    // The unknown name holds its place as an empty entry; the number is skipped.
    EXPECT_EQ(mutations.GetQueue(), (std::deque<int>{ZU_RUST, ZU_NONE, ZU_CLONES}));
    // The fraction is cut off, not rounded: 2.9 would round to 3.
    EXPECT_EQ(mutations.GetCapturesPerMutation(), 2);
    EXPECT_EQ(mutations.GetMaxMutations(), 5);
    // The one record is the activation at the top. The reset that took walk speed out of force
    // told no entity either.
    EXPECT_TRUE(level.watcher->mutations.size() == 1u) << "configuration reaches no entity";
}

// Fractions are cut towards zero, so -2.9 gives -2 and not -3, and a number too large for an int
// stops at INT_MAX. Going through a float would turn 16777217 into 16777216 and 33554433.5 into
// 33554432, so both rows fail if the conversion ever narrows too early.
TEST_F(MutationManagerTest, TheLevelsCountsTruncateTheScriptsNumberWhole)
{
    struct Case
    {
        const char* number;
        int count;
    };
    // A float holds every whole number only up to 2^24: beyond it the count
    // must still come out as the script wrote it.
    const Case cases[] = {{"16777217", 16777217}, {"-2.9", -2}, {"33554433.5", 33554433}, {"1e12", INT_MAX}};
    for (const Case& c : cases)
    {
        mutations.ConfigureFromLevel(level.Lua(std::string("M = { CapturesPerMutation = ") + c.number +
                                               ", MaxMutations = " + c.number + " }"));
        EXPECT_EQ(mutations.GetCapturesPerMutation(), c.count) << c.number;
        EXPECT_EQ(mutations.GetMaxMutations(), c.count) << c.number;
    }
}

// Default is applied first and the lists after it. The word is read in any case; other words, and
// values that are no string, mean available.
TEST_F(MutationManagerTest, TheDefaultWordSetsEveryMutationSilently)
{
    struct Case
    {
        const char* table;
        MutationStatus status;
    };
    // The last row has to stay last: the check on ZU_RUST after the loop reads the configuration
    // it leaves behind.
    const Case cases[] = {
        {"M = { Default = 'DISABLED' }", MS_DISABLED},
        {"M = { Default = 'active' }", MS_ACTIVE},
        {"M = { Default = 'anything' }", MS_INACTIVE},
        {"M = { Default = 3 }", MS_INACTIVE},
        {"M = { Default = 'disabled', Active = { 'ZU_RUST' } }", MS_DISABLED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        mutations.ConfigureFromLevel(level.Lua(c.table));
        // Index 0 is checked on its own below, because the empty mutation stays disabled even
        // under 'active'. Rust is left out because the last row puts it in force against the
        // default.
        for (int i = 1; i < kMutationCount; ++i)
            if (i != ZU_RUST)
            {
                EXPECT_EQ(mutations.GetStatus(i), c.status) << GetMutationName(i);
            }
        EXPECT_EQ(mutations.GetStatus(ZU_NONE), MS_DISABLED);
    }
    EXPECT_TRUE(mutations.IsMutationActive(ZU_RUST)) << "the lists come after the default";

    mutations.ConfigureFromLevel(level.Lua("M = { Default = 'active' }"));
    // Mutations set by the default count as silent, so the expected list is plain index order,
    // "1,2,3" and so on up to kMutationCount - 1.
    std::string all;
    for (int i = 1; i < kMutationCount; ++i)
        all += (i > 1 ? "," : "") + std::to_string(i);
    EXPECT_EQ(mutations.GetMutationIdList(), all);
    EXPECT_TRUE(level.watcher->mutations.empty());
    EXPECT_TRUE(level.Posted().empty());
}

TEST_F(MutationManagerTest, ATableThatIsNoTableOrHasWrongFieldsKeepsTheDefaults)
{
    mutations.QueueMutation("ZU_RUST");
    mutations.ConfigureFromLevel(level.Lua("M = 'ZU_RUST'"));
    EXPECT_EQ(mutations.GetQueue().size(), 1u) << "not a table: nothing changes, not even a reset";

    // This one is a table, so the reset does happen and empties the queue, although its own Queue
    // field is unusable. Each wrongly typed field is then passed over by itself.
    mutations.ConfigureFromLevel(level.Lua("M = { Active = 'ZU_RUST', Queue = 4, CapturesPerMutation = '3',"
                                           "      MaxMutations = true, Randomize = 'yes' }"));
    EXPECT_TRUE(mutations.GetQueue().empty());
    EXPECT_FALSE(mutations.IsMutationActive(ZU_RUST));
    // '3' is a string and is not converted, although Lua's own arithmetic would accept it; the
    // default of 1 stays.
    EXPECT_EQ(mutations.GetCapturesPerMutation(), 1);
    EXPECT_EQ(mutations.GetMaxMutations(), kMutationCount);
}

TEST(MutationManagerInLevel, TheLevelScriptsTableConfiguresTheWorldsManager)
{
    // The world reads "Level.Mutations" once its script has run.
    MutationWorld level;
    // Only the global left behind by this script matters here; LoadMissionInfo has to come after
    // it, because that call picks the table up.
    level.Lua("Level = { Mutations = { Queue = { 'ZU_CLONES' } } }");
    level.world->LoadMissionInfo();
    EXPECT_EQ(level.Mutations().GetQueue(), (std::deque<int>{ZU_CLONES}));
}
