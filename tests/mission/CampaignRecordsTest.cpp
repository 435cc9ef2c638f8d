/*
 * Checks how lessons, operations and research items are read from XML and how they then answer
 * about locks, rewards and prices. A test parses a snippet through the fixture and builds a record
 * from the root element. Where progress matters, a fake campaign supplies what has been played,
 * bought or completed, and collects the rewards granted. Much of the input is deliberately odd:
 * empty elements, near-miss words, and numbers past the range of an int or a float.
 */
#include "engine/ParamMap.h"
#include "mission/CampaignState.h"
#include "mission/Lesson.h"
#include "mission/Operation.h"
#include "mission/ResearchItem.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// The element parsed from text, kept alive by the fixture's document.
class CampaignRecordsTest : public ::testing::Test
{
protected:
    // Each call discards the previous document, so an element from an earlier call must not be
    // used after the next one. Without the Clear, TinyXML would append the new nodes and
    // RootElement would still return the first snippet's element.
    const TiXmlElement* Parse(const std::string& xml)
    {
        document.Clear();
        document.Parse(xml.c_str());
        // An ASSERT cannot stand in a function that returns a value, so a malformed snippet marks
        // the test failed but still goes on to the return.
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        return document.RootElement();
    }
    TiXmlDocument document;
};

// A campaign that answers from sets and remembers the rewards it was asked
// to run.
class FakeCampaign : public ICampaignState
{
public:
    bool IsLessonPlayed(const std::string& name) const override { return played.count(name) != 0; }
    bool IsResearchCompleted(const std::string& id) const override { return bought.count(id) != 0; }
    bool IsOperationCompleted(const std::string& name) const override { return completed.count(name) != 0; }
    // Stores the reward text as it comes and carries nothing out, so a test can compare both the
    // wording and the order.
    void ApplyReward(const std::string& reward) override { rewards.push_back(reward); }

    // The sets are separate so that a lesson's name cannot satisfy a demand for research or for an
    // operation. A name in none of them, the empty one included, counts as not done.
    std::set<std::string> played, bought, completed;
    std::vector<std::string> rewards;
};
} // namespace

TEST_F(CampaignRecordsTest, ALessonReadsItsFieldsAndIsLockedOnlyByPrereqs)
{
    const CLesson lesson(
        Parse("<Lesson><name>Ambush</name><title>The Ambush</title><levelpath>l/a.svg</levelpath>"
              "<Briefing>Hold.</Briefing><type>core</type><prereq>A</prereq><prereq>B</prereq>"
              "<techreq>armour</techreq><maxbonuspay>12x</maxbonuspay>"
              "<repeatable>true</repeatable></Lesson>"));
    EXPECT_EQ("Ambush", lesson.GetName());
    EXPECT_EQ("The Ambush", lesson.GetTitle());
    EXPECT_EQ("l/a.svg", lesson.GetLevelPath());
    EXPECT_EQ("Hold.", lesson.GetBriefing());
    EXPECT_EQ("core", lesson.GetType());
    // The text is "12x": the leading digits are read and the rest is ignored.
    EXPECT_EQ(12, lesson.GetMaxBonusPay());
    EXPECT_TRUE(lesson.GetIsRepeatable());
    EXPECT_EQ(CLesson::LS_LOCKED, lesson.GetState());

    // Prereqs are looked up among the lessons played and techreqs among the research bought, and
    // all of them must be met: A with the armour but without B fails, and so do A and B without
    // the armour.
    FakeCampaign campaign;
    campaign.played = {"A"};
    campaign.bought = {"armour"};
    EXPECT_FALSE(lesson.ArePrereqsMet(campaign)) << "B not won yet";
    campaign.played.insert("B");
    EXPECT_TRUE(lesson.ArePrereqsMet(campaign));
    campaign.bought.clear();
    EXPECT_FALSE(lesson.ArePrereqsMet(campaign)) << "the item is not bought";

    // A techreq alone leaves the starting state available, although ArePrereqsMet still asks for
    // the item, as the check above shows. Code that reads only the state would miss that demand.
    const CLesson techOnly(Parse("<Lesson><name>T</name><techreq>x</techreq></Lesson>"));
    EXPECT_EQ(CLesson::LS_AVAILABLE, techOnly.GetState());
}

TEST_F(CampaignRecordsTest, FlagsAreTrueOnlyForTheExactWord)
{
    // Each text is a near miss of "true": another case, a number, a synonym, a longer word and
    // nothing at all. Lessons and research items must agree on all of them.
    for (const char* text : {"True", "1", "yes", "truer", ""})
    {
        const std::string body = std::string("<repeatable>") + text + "</repeatable>";
        EXPECT_FALSE(CLesson(Parse("<Lesson>" + body + "</Lesson>")).GetIsRepeatable()) << text;
        const std::string item = std::string("<exhaustable>") + text + "</exhaustable>";
        EXPECT_FALSE(CResearchItem(Parse("<Research>" + item + "</Research>")).GetIsExhaustable()) << text;
    }
}

TEST_F(CampaignRecordsTest, CurrencyRewardSumsOnlyTheExactPrefix)
{
    // Only the first two count, 150 + 25 = 175, and the space before 25 does no harm. The third
    // has the prefix in the middle, the fourth has it in lower case, and "abc" adds nothing.
    const CLesson lesson(Parse("<Lesson><reward>Currency:150</reward><reward>Currency: 25</reward>"
                               "<reward>UnlockResearch:Currency:9</reward><reward>currency:5</reward>"
                               "<reward>Currency:abc</reward></Lesson>"));
    EXPECT_EQ(175, lesson.GetCurrencyReward());
    // The operation starts without rewards, so after the copy its list and its total must equal
    // the lesson's.
    COperation node;
    lesson.CopyRewardsTo(node);
    EXPECT_EQ(lesson.GetRewards(), node.GetRewards());
    EXPECT_EQ(175, node.GetCurrencyReward());
}

// Two rewards near the largest int summed past it, once, in a campaign file
// a fuzzer wrote: the sum stops at the largest (or smallest) int.
TEST_F(CampaignRecordsTest, CurrencyRewardsBeyondAnIntStopAtItsEnds)
{
    const CLesson rich(Parse("<Lesson><reward>Currency:21474</reward>"
                             "<reward>Currency:2147483647</reward></Lesson>"));
    EXPECT_EQ(std::numeric_limits<int>::max(), rich.GetCurrencyReward());
    // The limit applies after each addition, in document order: -2147483648 - 5 stays at
    // -2147483648, then + 10 gives -2147483638. Limiting only the final total would give
    // -2147483643.
    const CLesson poor(Parse("<Lesson><reward>Currency:-2147483648</reward>"
                             "<reward>Currency:-5</reward><reward>Currency:10</reward></Lesson>"));
    EXPECT_EQ(std::numeric_limits<int>::min() + 10, poor.GetCurrencyReward());
}

TEST_F(CampaignRecordsTest, ElementsWithoutTextReadAsEmptyEntries)
{
    // A hand-edited file may hold <prereq/>: it must neither crash the reader
    // nor vanish (the lesson was meant to wait for something).
    const CLesson lesson(Parse("<Lesson><name/><prereq/><techreq><b/></techreq><reward/></Lesson>"));
    EXPECT_EQ("", lesson.GetName());
    // The list holds one empty entry, not none. The techreq has a child element but no text of its
    // own, and reads the same way.
    EXPECT_EQ(std::vector<std::string>{""}, lesson.GetPrereqs());
    EXPECT_EQ(std::vector<std::string>{""}, lesson.GetTechreqs());
    EXPECT_EQ(std::vector<std::string>{""}, lesson.GetRewards());
    EXPECT_EQ(CLesson::LS_LOCKED, lesson.GetState());
    // The fake knows no lesson or research with an empty name, so the empty entries keep the
    // lesson shut.
    EXPECT_FALSE(lesson.ArePrereqsMet(FakeCampaign()));

    const COperation operation(
        Parse("<Operation><prereq/><reward/><GameParams><Empty/></GameParams></Operation>"));
    EXPECT_EQ(COperation::OS_LOCKED, operation.GetState());
    // Asks for the parameter's presence as well as its value, since an empty value alone does not
    // show that the element was stored.
    EXPECT_TRUE(operation.GetGameParams().HasParam("Empty"));
    EXPECT_EQ("", operation.GetGameParams().GetParam("Empty"));
}

TEST_F(CampaignRecordsTest, AnOperationReadsItsParamsAndRunsItsRewardsInOrder)
{
    const COperation operation(
        Parse("<Operation><name>Op1</name><title>First</title><text>Go.</text>"
              "<marker>m1</marker><reward>Currency:100</reward><reward>AddTroop</reward>"
              "<prereq>Op0</prereq><GameParams><GameType>Random</GameType>"
              "<Seed>7</Seed></GameParams></Operation>"));
    EXPECT_EQ("Op1", operation.GetName());
    EXPECT_EQ("First", operation.GetTitle());
    EXPECT_EQ("Go.", operation.GetText());
    EXPECT_EQ("m1", operation.GetMarker());
    EXPECT_EQ("Random", operation.GetGameParams().GetParam("GameType"));
    EXPECT_EQ("7", operation.GetGameParams().GetParam("Seed"));
    EXPECT_EQ(COperation::OS_LOCKED, operation.GetState());
    // Without a prereq an operation starts available, whether read from an element or
    // default-constructed. This Parse also discards the element that `operation` was built from,
    // and `operation` is used again below, so a record has to keep its own copies of what it read.
    EXPECT_EQ(COperation::OS_AVAILABLE, COperation(Parse("<Operation/>")).GetState());
    EXPECT_EQ(COperation::OS_AVAILABLE, COperation().GetState());

    FakeCampaign campaign;
    EXPECT_FALSE(operation.ArePrereqsMet(campaign));
    // An operation's prereqs are looked up among the completed operations, not among the lessons
    // played.
    campaign.completed.insert("Op0");
    EXPECT_TRUE(operation.ArePrereqsMet(campaign));
    // The result is the number of rewards handed to the campaign, which gets each text unparsed.
    EXPECT_EQ(2, operation.GrantRewards(campaign));
    EXPECT_EQ((std::vector<std::string>{"Currency:100", "AddTroop"}), campaign.rewards);
}

TEST_F(CampaignRecordsTest, ResearchPriceScalesWithTheBasisTruncated)
{
    const CResearchItem item(Parse("<Research><id>r</id><price>100</price><relativeprice>37.5</relativeprice>"
                                   "</Research>"));
    // The price is the base plus factor times basis, with the product truncated toward zero before
    // the addition. Basis 1 gives 100 + 37 = 137, and basis -1 gives 100 - 37 = 63, where
    // truncating the sum of 62.5 would give 62.
    struct Case
    {
        int basis;
        int price;
    } cases[] = {{0, 100}, {1, 137}, {2, 175}, {-1, 63}};
    for (const Case& c : cases)
        EXPECT_EQ(c.price, item.GetPrice(c.basis)) << "basis " << c.basis;

    // Half of 301 is 150.5: the fraction is dropped.
    EXPECT_EQ(150,
              CResearchItem(Parse("<Research><relativeprice>0.5</relativeprice></Research>")).GetPrice(301));
    // The product is a float's: 0.7 (a shade under in binary) times 10 rounds
    // to 7 in a float, where a double keeps 6.99999988 and truncates to 6.
    EXPECT_EQ(7,
              CResearchItem(Parse("<Research><relativeprice>0.7</relativeprice></Research>")).GetPrice(10));
    // A factor that is not a number must not make a price out of nothing.
    EXPECT_EQ(5,
              CResearchItem(Parse("<Research><price>5</price><relativeprice>nan</relativeprice></Research>"))
                  .GetPrice(1000));
    // 1e30 times 1000 still fits a float but not an int, so the price stops at the largest int.
    EXPECT_EQ(
        2147483647,
        CResearchItem(Parse("<Research><relativeprice>1e30</relativeprice></Research>")).GetPrice(1000));
    // A factor past a float's range is the largest float: the dearest price,
    // not the base price alone.
    struct HugeCase
    {
        // At basis 0 the largest float still gives a product of 0 and leaves the base price of 5,
        // where an infinite factor would give NaN. The negative row ends at the smallest int
        // itself, so the limit is put on the sum: limiting the product first and then adding 5
        // would give -2147483643.
        const char* factor;
        int basis;
        int price;
    } huge[] = {{"1e39", 1, 2147483647}, {"1e39", 3, 2147483647}, {"inf", 1, 2147483647},
                {"1e39", 0, 5},          {"-1e39", 1, -2147483647 - 1}};
    for (const HugeCase& c : huge)
        EXPECT_EQ(c.price, CResearchItem(Parse(std::string("<Research><price>5</price><relativeprice>") + c.factor +
                                               "</relativeprice></Research>"))
                               .GetPrice(c.basis))
            << c.factor << " at basis " << c.basis;
}

TEST_F(CampaignRecordsTest, AnEffectSetsItsLaunchParameterOnlyWithAValue)
{
    CParamMap params;
    const CResearchItem item(Parse("<Research><id>a</id><effect key=\"Armour\">2</effect><title>T</title>"
                                   "<icon>I</icon><desc>D</desc><exhaustable>true</exhaustable></Research>"));
    // Unlike a lesson or an operation, a research item starts locked even when it names no
    // prerequisite.
    EXPECT_EQ(CResearchItem::RS_LOCKED, item.GetState());
    EXPECT_TRUE(item.GetIsExhaustable());
    item.ApplyEffect(params);
    EXPECT_EQ("2", params.GetParam("Armour"));

    // An effect without text loses its key too, so key and value are either both set or both
    // empty.
    const CResearchItem bare(Parse("<Research><effect key=\"Armour\"/></Research>"));
    EXPECT_EQ("", bare.GetEffectKey());
    EXPECT_EQ("", bare.GetEffectValue());
}
