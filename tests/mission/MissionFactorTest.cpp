/*
 * Checks mission factors, the effects tied to a capture point that switch on and off with capture
 * records, and the mission records that decide which point a factor is bound to. A factor
 * subscribes to the world's notification bus and compares the point named in each capture record
 * with the one it is bound to. The tests post such records by hand and read which hooks ran. The
 * mission record tests parse small XML texts and check the game parameters, titles and icons that
 * come out.
 */
#include "engine/ParamMap.h"
#include "mission/MissionFactor.h"
#include "mission/MissionRecord.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"
#include "world/core/NotificationCenter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records the hooks the capture records call.
class CCountingFactor : public CMissionFactor
{
public:
    explicit CCountingFactor(IEntityWorld* world) : CMissionFactor(world, MFK_HUMAN_BPCRATES) {}
    void ApplyFactor() override { hooks += "A"; }
    void RevertFactor() override { hooks += "R"; }
    // Grows by one letter for each call, so one comparison checks both how many hooks ran and in
    // which order.
    std::string hooks;
};

class MissionFactorTest : public ::testing::Test
{
protected:
    MissionFactorTest() : m_world(MakeHeadlessWorld()) {}
    IEntityWorld& World() { return EntitiesOf(*m_world); }
    // The name matters most here: a capture record gives its point by name, and that is what a
    // factor compares with its own point.
    CTestEntity* AddPoint(const std::string& name)
    {
        auto* point = new CTestEntity(&World(), vect2f(30.0f, 40.0f), 6.0f);
        point->SetName(name);
        World().AddEntity(point, true);
        return point;
    }
    void Record(const std::string& pointId)
    {
        // The point's name travels as the text of the notice. No entity is passed along.
        World().PostNotification(NT_CAPTURE_RECORD, pointId, nullptr, "");
    }

    HeadlessWorld m_world;
};

// Reward names must match exactly, including case. For any other name in the table the factory
// returns null, so a caller has to check the result.
TEST_F(MissionFactorTest, TheFactoryKnowsExactlyTheTwoRewardNames)
{
    const struct
    {
        const char* reward;
        int kind; // -1: none
    } cases[] = {{"MR_HUM_BPCRATES", MFK_HUMAN_BPCRATES},
                 {"MR_ALI_MUTATION", MFK_ALIEN_MUTATION},
                 {"mr_hum_bpcrates", -1},
                 {"MR_HUM_APCRATES", -1},
                 {"", -1}};
    for (const auto& c : cases)
    {
        // The caller owns the factor it gets back, so the pointer goes straight into a unique_ptr.
        std::unique_ptr<CMissionFactor> factor(CreateMissionFactor(c.reward, &World()));
        if (c.kind < 0)
        {
            EXPECT_EQ(factor, nullptr) << c.reward;
            continue;
        }
        ASSERT_NE(factor, nullptr) << c.reward;
        EXPECT_EQ(factor->GetKind(), c.kind);
        EXPECT_EQ(factor->GetRewardName(), c.reward);
        EXPECT_EQ(IsHumanFactor(c.kind), c.kind == MFK_HUMAN_BPCRATES);
    }
    EXPECT_EQ(GetFactorIcon(MFK_ALIEN_MUTATION), "UIFactorAMut");
}

TEST_F(MissionFactorTest, RecordsOfTheBoundPointApplyOnceAndOthersRevertOnce)
{
    CTestEntity* a = AddPoint("A");
    AddPoint("B");
    CCountingFactor factor(&World());
    // Binding gives the factor the point's place and its radius, which is 6 for the points made
    // here.
    factor.BindTo(a);
    EXPECT_EQ(factor.GetPos(), a->GetPos());
    EXPECT_EQ(factor.GetRadius(), 6.0f);

    for (const char* id : {"B", "A", "A", "B", "B", "A"})
        Record(id);
    // A never-applied factor ignores B; then apply, (none), revert, (none), apply.
    EXPECT_EQ(factor.hooks, "ARA");
    EXPECT_TRUE(factor.GetIsApplied());
}

// Without its point a factor has no id to compare: it keeps its state rather
// than reading an id of nothing.
TEST_F(MissionFactorTest, AFactorWithoutItsPointIgnoresRecords)
{
    // Never bound, so it has no id. A record with an empty text must not count as a match for
    // that.
    CCountingFactor unbound(&World());
    Record("");
    Record("A");
    EXPECT_EQ(unbound.hooks, "");

    CTestEntity* a = AddPoint("A");
    CCountingFactor factor(&World());
    factor.BindTo(a);
    Record("A");
    a->Kill();
    // The factor reads its bound entity as null after this step, where a kept raw pointer would
    // lead to a dead object.
    SimulateWorld(*m_world, 16);
    ASSERT_EQ(factor.GetBoundEntity(), nullptr);
    // With the point alive this record would revert the factor. Without it the factor stays
    // applied, and the next record does not apply it a second time.
    Record("B");
    Record("A");
    EXPECT_EQ(factor.hooks, "A");
    EXPECT_TRUE(factor.GetIsApplied());
}

TEST_F(MissionFactorTest, ADestroyedFactorLeavesTheBus)
{
    CNotificationCenter* bus = World().GetNotificationCenter();
    // Taken as a starting count because the world may have subscribers of its own.
    const int before = bus->GetSubscriberCount(NT_CAPTURE_RECORD);
    {
        // The constructor subscribes and the destructor unsubscribes. A factor that stayed on the
        // bus would be called after its scope had ended.
        CCountingFactor factor(&World());
        EXPECT_EQ(bus->GetSubscriberCount(NT_CAPTURE_RECORD), before + 1);
    }
    EXPECT_EQ(bus->GetSubscriberCount(NT_CAPTURE_RECORD), before);
}

// --- the mission record -------------------------------------------------------------------------

CMissionRecord RecordFrom(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // The document is destroyed on return, so the record must have copied what it needs from the
    // elements.
    return CMissionRecord(document.RootElement());
}

// The outcome is true when the marines win. An alien mission earns its reward on false, the other
// types in the table on true. The binding is stored under "BindFactor:" plus the reward name, so a
// reward without a name writes nothing.
TEST(MissionRecordTest, TheBindingIsWrittenWhenTheOutcomeEarnsTheReward)
{
    const struct
    {
        const char* xml;
        bool outcome;
        const char* binding; // null: none written
    } cases[] = {
        {"<M><Type>MT_HUMAN</Type><Reward bindid='P3'>MR_HUM_BPCRATES</Reward></M>", true, "P3"},
        {"<M><Type>MT_HUMAN</Type><Reward bindid='P3'>MR_HUM_BPCRATES</Reward></M>", false, nullptr},
        {"<M><Type>MT_ALIEN</Type><Reward bindid='P3'>MR_HUM_BPCRATES</Reward></M>", false, "P3"},
        {"<M><Type>MT_ALIEN</Type><Reward bindid='P3'>MR_HUM_BPCRATES</Reward></M>", true, nullptr},
        // No type (or a misspelt one) binds on a win, as the marines' do.
        {"<M><Reward bindid='P3'>MR_HUM_BPCRATES</Reward></M>", true, "P3"},
        {"<M><Type>mt_alien</Type><Reward bindid='P3'>MR_HUM_BPCRATES</Reward></M>", true, "P3"},
        {"<M><Type>MT_OPERATION</Type><Reward>MR_HUM_BPCRATES</Reward></M>", true, ""},
        {"<M><Type>MT_HUMAN</Type><Reward bindid='P3'/></M>", true, nullptr},
    };
    for (const auto& c : cases)
    {
        CMissionRecord record = RecordFrom(c.xml);
        // The outcome has to be set first, because ApplyBindFactor decides by it whether to write
        // at all.
        record.SetOutcome(c.outcome);
        CParamMap params;
        record.ApplyBindFactor(params);
        // Asked apart from the value, since a reward without a bindid is still written, with an
        // empty text.
        const bool written = params.HasParam("BindFactor:MR_HUM_BPCRATES");
        EXPECT_EQ(written, c.binding != nullptr) << c.xml << " " << c.outcome;
        if (c.binding && written)
        {
            EXPECT_EQ(params.GetParam("BindFactor:MR_HUM_BPCRATES"), c.binding);
        }
    }
}

TEST(MissionRecordTest, TypesGameParametersAndTheRewardParameter)
{
    // Two rules in one text: a repeated parameter keeps its last value, so Seed is 8, and the
    // mission's own Reward element replaces a Reward inside GameParams.
    CMissionRecord record =
        RecordFrom("<M><Type>MT_OPERATION</Type><GameParams><Seed>7</Seed><Reward>old</Reward>"
                   "<Seed>8</Seed></GameParams><Reward>RegenerationPower</Reward></M>");
    EXPECT_EQ(record.GetType(), MT_OPERATION);
    EXPECT_EQ(record.GetGameParams().GetParam("Seed"), "8");
    EXPECT_EQ(record.GetGameParams().GetParam("Reward"), "RegenerationPower");

    CMissionRecord empty = RecordFrom("<M/>");
    EXPECT_EQ(empty.GetType(), MT_NONE);
    // The parameter is there even without a Reward element, so its presence does not mean that
    // there is a reward.
    EXPECT_TRUE(empty.GetGameParams().HasParam("Reward"));
    EXPECT_EQ(empty.GetGameParams().GetParam("Reward"), "");
}

// Power names get a space in their title, while the MR_ names are shown as they are. The lookup is
// case-sensitive, and a name it does not know gives an empty title and an empty icon.
TEST(MissionRecordTest, RewardTitlesAndIcons)
{
    const struct
    {
        const char* reward;
        const char* title;
        const char* icon;
    } cases[] = {{"MR_OPERATION", "MR_OPERATION", "UIOpCircle"},
                 {"MR_HUM_UPCRATES", "MR_HUM_UPCRATES", "UIFactorHAP"},
                 {"InvulnerabilityPower", "Invulnerability Power", "UIFactorHBP"},
                 {"RegenerationPower", "Regeneration Power", "UIFactorAMut"},
                 {"MR_ALI_INFSTRUCTS", "MR_ALI_INFSTRUCTS", "UIFactorAInfSt"},
                 {"invulnerabilitypower", "", ""},
                 {"", "", ""}};
    for (const auto& c : cases)
    {
        CMissionRecord record = RecordFrom(std::string("<M><Reward>") + c.reward + "</Reward></M>");
        EXPECT_EQ(record.GetRewardTitle(), c.title) << c.reward;
        EXPECT_EQ(record.GetRewardIcon(), c.icon) << c.reward;
    }
}
} // namespace
