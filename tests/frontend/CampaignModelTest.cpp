/*
 * Checks the campaign model through its public calls: loading, rewards, purchases, mission
 * results, launch parameters, and what it tells its view and writes to the progress log. Tests
 * built on the fixture start from a small sample campaign whose stored log has already been
 * replayed, with the model, log and profile shared by the test body. Calling Open() replaces the
 * model and log but keeps the profile, so stored actions come back unless they are cleared.
 * Expected sums follow from the pay, prices and prerequisites in the fixture's campaign text, so
 * editing that text changes the numbers here.
 */
#include "CampaignTestSupport.h"

#include "engine/FileHashChecker.h"
#include "engine/ParamMap.h"
#include "frontend/CampaignGameState.h"
#include "frontend/CampaignView.h"
#include "mission/Lesson.h"
#include "mission/Operation.h"
#include "mission/ResearchItem.h"
#include "platform/SteamAchievements.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CampaignModelTest = campaigntest::CampaignFixture;

// Keeps the model's own order, so a comparison checks the order of the nodes as well as which ones
// exist. Lesson nodes appear as "#Lesson:" followed by the lesson's name.
std::vector<std::string> NodeNames(const CCampaignModel& model)
{
    std::vector<std::string> names;
    for (const auto& operation : model.GetOperations())
        names.push_back(operation->GetName());
    return names;
}

using campaigntest::Result;

// Notes what the model asked of its screen and how far the campaign had got
// at that moment.
class CRecordingView : public ICampaignView
{
public:
    // Holds the log by reference, so the log must outlive the view. The fixture's Open() replaces
    // the log, so a view made before such a call must not be used after it.
    explicit CRecordingView(const CCampaignProgressLog& log) : m_log(log) {}

    void ShowResearchBought(const CResearchItem& item) override { Note("bought " + item.GetId()); }
    void RedrawMap() override { Note("redraw"); }
    void ShowBackground(const std::string& spriteName) override { Note("background " + spriteName); }

    struct Call
    {
        std::string what;
        size_t logged;   // actions in the log
        bool everything; // "UNLOCK_EVERYTHING" set
    };
    std::vector<Call> calls;

private:
    // Copies the log size and the achievement flag during the callback itself. Read after the
    // model call returned, they would already include the change and could not show the order.
    void Note(const std::string& what)
    {
        calls.push_back({what, m_log.GetActions().size(),
                         SteamAchievements::GetInstance().GetIsAchieved("UNLOCK_EVERYTHING")});
    }
    const CCampaignProgressLog& m_log;
};
} // namespace

// The screen shows a purchase and an unlock before they are logged (and
// before the purchase earns its achievement), and a new background at once.
TEST_F(CampaignModelTest, TheScreenSeesEachChangeBeforeItIsLogged)
{
    // The achievements are reached through one shared instance, so they are reset here and again
    // at the end to keep this test and others from seeing each other's state.
    SteamAchievements::GetInstance().ResetAchievements();
    CRecordingView view(*log);
    // Far more than is needed: no bonus-free lesson is open, so the basis is 0 and armour costs
    // 100 and radar 50. Neither this call nor the rewards below are logged, which is why the first
    // purchase sees an empty log.
    Model().AddCurrency(10000);
    Model().ApplyReward("UnlockResearch:armour");
    Model().ApplyReward("UnlockResearch:radar");
    Model().ApplyReward("ChangeBackground:Dunes");
    EXPECT_TRUE(view.calls.empty()) << "no view yet";

    Model().SetView(&view);
    ASSERT_TRUE(Model().PurchaseResearch(*Model().FindResearch("armour"), true));
    ASSERT_TRUE(Model().PurchaseResearch(*Model().FindResearch("radar"), true));
    Model().CheatUnlock(true);
    Model().ApplyReward("ChangeBackground:Snow");
    ASSERT_EQ(4u, view.calls.size());
    EXPECT_EQ("bought armour", view.calls[0].what);
    EXPECT_EQ(0u, view.calls[0].logged);
    EXPECT_EQ("bought radar", view.calls[1].what);
    EXPECT_EQ(1u, view.calls[1].logged);
    // Radar is the last lasting item still unbought, so this purchase is the one that earns the
    // achievement. The flag must still be false inside the callback and true by the end of the
    // test.
    EXPECT_FALSE(view.calls[1].everything) << "the shop drops the item before the achievement";
    EXPECT_EQ("redraw", view.calls[2].what);
    EXPECT_EQ(2u, view.calls[2].logged);
    EXPECT_EQ("background Snow", view.calls[3].what);
    // Two purchases and one unlock make three actions. The background change adds none.
    EXPECT_EQ(3u, log->GetActions().size());
    EXPECT_TRUE(SteamAchievements::GetInstance().GetIsAchieved("UNLOCK_EVERYTHING"));
    SteamAchievements::GetInstance().ResetAchievements();
}

// The campaign screen reads "Data/levels/campaign.xml" under the installation
// folder as it is each time: not from the data reader's cache, and not checked
// against the shipped data, so an edited campaign does not call the game's
// data modified.
TEST(CampaignFile, IsReadFreshFromTheInstallationFolder)
{
    const CTempDir root;
    boost::filesystem::create_directories(root.File("Data/levels"));
    // Declared after the folder, so it is destroyed before the folder its alias points to.
    const CAliasScope alias("ROOT", root.Path());
    auto writeCampaign = [&root](const char* operation)
    {
        root.Write("Data/levels/campaign.xml",
                   std::string("<Campaign><Operation><name>") + operation + "</name></Operation></Campaign>");
    };
    // The checker is shared, and earlier tests may have left it in either state. The test
    // therefore compares before and after instead of expecting false.
    const bool modifiedBefore = FileHashChecker::GetInstance().IsModified();
    CProfile profile;
    CCampaignProgressLog log(profile);

    writeCampaign("Before");
    CCampaignModel first(log);
    ASSERT_TRUE(first.LoadCampaign(CCampaignGameState::kCampaignFile));
    EXPECT_EQ(std::vector<std::string>{"Before"}, NodeNames(first));

    writeCampaign("Edited");
    // A second model loads the same path after the text has changed. A cached copy would still
    // give "Before".
    CCampaignModel second(log);
    ASSERT_TRUE(second.LoadCampaign(CCampaignGameState::kCampaignFile));
    EXPECT_EQ(std::vector<std::string>{"Edited"}, NodeNames(second));
    EXPECT_EQ(FileHashChecker::GetInstance().IsModified(), modifiedBefore);
}

// The fixture has already loaded the sample campaign into this model, so the empty lists also show
// that a refused document leaves none of the earlier content behind.
TEST_F(CampaignModelTest, AFileWithAnotherRootGivesAnEmptyCampaign)
{
    TiXmlDocument document;
    document.Parse("<Campaigns><Operation><name>A</name></Operation></Campaigns>");
    EXPECT_FALSE(Model().LoadCampaignDocument(document));
    EXPECT_TRUE(Model().GetOperations().empty());
    EXPECT_TRUE(Model().GetLessons().empty());
    EXPECT_TRUE(Model().GetResearch().empty());
}

// Second and Drill need First, and Armoured needs Drill, so First is the one lesson that gets a
// node at the start.
TEST_F(CampaignModelTest, OnlyAvailableLessonsGetANodeBuiltFromTheLesson)
{
    // File operations first, then the one lesson open at the start.
    EXPECT_EQ((std::vector<std::string>{"Beachhead", "Inland", "#Lesson:First"}), NodeNames(Model()));
    const COperation& node = *Model().FindOperation("#Lesson:First");
    EXPECT_EQ("First", node.GetLessonName());
    EXPECT_EQ("First Steps", node.GetTitle());
    EXPECT_EQ("Boot camp", node.GetSubtitle());
    EXPECT_EQ("Walk.", node.GetText());
    EXPECT_EQ("intro", node.GetType());
    EXPECT_EQ("Sarge", node.GetPortrait());
    // The amount gets a thousands separator here. First has both a bonus and a research reward
    // besides its pay; Second, which has neither, reads just "$400" in the next test.
    EXPECT_EQ("$1,200 + BONUS", node.GetRewardText());
    // First names a levelpath, which gives the fixed game type and LevelFile. Second names a
    // lessonpath instead and gets "Random" with a DifficultyScript.
    EXPECT_EQ("CampaignMissionFixed", node.GetGameParams().GetParam("GameType"));
    EXPECT_EQ("levels/first.svg", node.GetGameParams().GetParam("LevelFile"));
    EXPECT_EQ(COperation::OS_LOCKED, Model().FindOperation("Inland")->GetState());
}

// Follows the chain through the sample campaign: First opens Second and Drill and puts armour on
// sale, while Armoured needs both a win in Drill and the purchase of armour.
TEST_F(CampaignModelTest, WinningALessonOpensTheLessonsThatNeedIt)
{
    Model().CompleteOperation(*Model().FindOperation("#Lesson:First"), true);
    EXPECT_EQ(CLesson::LS_COMPLETED, Model().FindLesson("First")->GetState());
    EXPECT_EQ(COperation::OS_COMPLETED, Model().FindOperation("#Lesson:First")->GetState());
    EXPECT_EQ(
        (std::vector<std::string>{"Beachhead", "Inland", "#Lesson:First", "#Lesson:Second", "#Lesson:Drill"}),
        NodeNames(Model()));
    const COperation& second = *Model().FindOperation("#Lesson:Second");
    EXPECT_EQ("Second", second.GetTitle()) << "no title: the name stands in";
    EXPECT_EQ("Random", second.GetGameParams().GetParam("GameType"));
    EXPECT_EQ("scripts/second.lua", second.GetGameParams().GetParam("DifficultyScript"));
    EXPECT_EQ("$400", second.GetRewardText());
    EXPECT_EQ(1200, Model().GetCurrency());
    EXPECT_EQ(CResearchItem::RS_FOR_SALE, Model().FindResearch("armour")->GetState());

    // Armoured waits for Drill to be won and for armour to be bought.
    EXPECT_EQ(nullptr, Model().FindOperation("#Lesson:Armoured"));
    COperation& drill = *Model().FindOperation("#Lesson:Drill");
    Model().CompleteOperation(drill, true);
    // Reads the node through the reference taken before the completion, so the test also relies on
    // the model keeping that node object when it refreshes the lessons.
    EXPECT_EQ(COperation::OS_AVAILABLE, drill.GetState()) << "a repeatable lesson stays open";
    EXPECT_TRUE(Model().IsLessonPlayed("Drill"));
    EXPECT_EQ(nullptr, Model().FindOperation("#Lesson:Armoured"));
    // The balance is 1200 + 100 = 1300 by now, enough for armour. The purchase itself must refresh
    // the lesson nodes, as no mission is completed between it and the next check.
    ASSERT_TRUE(Model().PurchaseResearch(*Model().FindResearch("armour"), true));
    EXPECT_NE(nullptr, Model().FindOperation("#Lesson:Armoured"));
}

// Inland names Beachhead as its prerequisite, so one win must open it. The selection is dropped in
// the same call, and the 1000 is paid at once.
TEST_F(CampaignModelTest, CompletingAnOperationUnlocksItsFollowersAndClearsTheSelection)
{
    COperation& beachhead = *Model().FindOperation("Beachhead");
    Model().SetSelectedOperation(&beachhead);
    Model().CompleteOperation(beachhead, true);
    EXPECT_EQ(nullptr, Model().GetSelectedOperation());
    EXPECT_EQ(COperation::OS_AVAILABLE, Model().FindOperation("Inland")->GetState());
    EXPECT_EQ(1000, Model().GetCurrency());
    // Replayed from the archive: it pays again.
    Model().CompleteOperation(beachhead, true);
    EXPECT_EQ(2000, Model().GetCurrency());
}

TEST_F(CampaignModelTest, PriceBasisIsTheMedianPayOfOpenLessonsWithoutBonus)
{
    const char* campaignHead = "<Campaign>";
    struct Case
    {
        std::vector<int> pay;
        // With an even count the basis is the mean of the middle two, rounded down: (100 + 151) /
        // 2 = 125. With an odd count it is the middle after sorting: 400, 100, 150 gives 150. With
        // no lesson that counts it is 0.
        int basis;
    } cases[] = {{{}, 0}, {{100, 151}, 125}, {{400, 100, 150}, 150}, {{7}, 7}};
    for (const Case& c : cases)
    {
        std::string text = campaignHead;
        for (int pay : c.pay)
            text += "<Lesson><reward>Currency:" + std::to_string(pay) + "</reward></Lesson>";
        // Bonus-pay and locked lessons never count.
        text += "<Lesson><reward>Currency:9999</reward><maxbonuspay>1</maxbonuspay></Lesson>"
                "<Lesson><prereq>x</prereq><reward>Currency:9999</reward></Lesson></Campaign>";
        // Each case gets a new model. In the first case the two 9999 lessons are the only ones, so
        // counting either would give 9999 instead of 0.
        Open(text.c_str());
        EXPECT_EQ(c.basis, Model().GetPriceBasis()) << text;
    }
}

TEST_F(CampaignModelTest, PurchasesNeedTheItemForSaleAndTheMoney)
{
    CResearchItem& armour = *Model().FindResearch("armour");
    // Enough for armour at its price of 100 while the basis is 0, so the refusal below comes from
    // the locked state and not from the money.
    Model().AddCurrency(1000);
    EXPECT_FALSE(Model().PurchaseResearch(armour, true)) << "still locked";
    Model().CompleteOperation(*Model().FindOperation("#Lesson:First"), true); // +1200, armour for sale
    // Basis: Second 400 and Drill 100 are open, so 250; price 100 + 125.
    EXPECT_EQ(225, armour.GetPrice(Model().GetPriceBasis()));
    // Brings the balance to exactly 224 whatever it was: here 1000 + 1200 = 2200, so 1976 is taken
    // away. Adding 1 later reaches the price of 225 exactly.
    Model().AddCurrency(-(Model().GetCurrency() - 224));
    EXPECT_FALSE(Model().PurchaseResearch(armour, true)) << "one short";
    EXPECT_EQ(224, Model().GetCurrency());
    Model().AddCurrency(1);
    EXPECT_TRUE(Model().PurchaseResearch(armour, true));
    EXPECT_EQ(0, Model().GetCurrency());
    // Tops the balance up again so that lack of money cannot explain the refusal.
    Model().AddCurrency(1000);
    EXPECT_FALSE(Model().PurchaseResearch(armour, true)) << "bought once only";
}

// Ammo is marked exhaustable and costs 10. After the first purchase 90 is left, so the second is
// refused because the item is already bought, until a completed operation puts it back on sale.
TEST_F(CampaignModelTest, ConsumablesReturnToSaleAfterEachCompletion)
{
    Model().ApplyReward("UnlockResearch:ammo");
    Model().AddCurrency(100);
    CResearchItem& ammo = *Model().FindResearch("ammo");
    ASSERT_TRUE(Model().PurchaseResearch(ammo, true));
    EXPECT_FALSE(Model().PurchaseResearch(ammo, true));
    Model().CompleteOperation(*Model().FindOperation("Beachhead"), true);
    EXPECT_EQ(CResearchItem::RS_FOR_SALE, ammo.GetState());
    EXPECT_TRUE(Model().PurchaseResearch(ammo, true));
}

TEST_F(CampaignModelTest, BuyingTheLastLastingItemSetsTheUnlockEverythingAchievement)
{
    SteamAchievements::GetInstance().ResetAchievements();
    Model().AddCurrency(10000);
    Model().ApplyReward("UnlockResearch:armour");
    Model().ApplyReward("UnlockResearch:radar");
    // Ammo is put on sale but left unbought, so the achievement below would not be set if
    // consumables counted.
    Model().ApplyReward("UnlockResearch:ammo");
    ASSERT_TRUE(Model().PurchaseResearch(*Model().FindResearch("armour"), true));
    EXPECT_FALSE(SteamAchievements::GetInstance().GetIsAchieved("UNLOCK_EVERYTHING"));
    ASSERT_TRUE(Model().PurchaseResearch(*Model().FindResearch("radar"), true));
    EXPECT_TRUE(SteamAchievements::GetInstance().GetIsAchieved("UNLOCK_EVERYTHING"))
        << "the consumable does not count";
    SteamAchievements::GetInstance().ResetAchievements();
}

// The balance starts at 0 and is first checked after the currency reward. Exactly 250 there also
// shows that the completed research cost nothing and that the completed lesson did not pay its
// 1200.
TEST_F(CampaignModelTest, RewardStringsChangeTheCampaign)
{
    CResearchItem& armour = *Model().FindResearch("armour");
    Model().ApplyReward("CompleteResearch:armour");
    EXPECT_EQ(CResearchItem::RS_BOUGHT, armour.GetState());
    Model().ApplyReward("UnlockResearch:armour");
    EXPECT_EQ(CResearchItem::RS_BOUGHT, armour.GetState()) << "unlocking never takes back a purchase";

    Model().ApplyReward("CompleteLesson:First");
    EXPECT_EQ(COperation::OS_COMPLETED, Model().FindOperation("#Lesson:First")->GetState());
    // Unlike research, a completed lesson is opened again by an unlock.
    Model().ApplyReward("UnlockLesson:First");
    EXPECT_EQ(COperation::OS_AVAILABLE, Model().FindOperation("#Lesson:First")->GetState());
    // Drill has not been won, so this reward opens the lesson past its prerequisite.
    Model().ApplyReward("UnlockLesson:Armoured");
    EXPECT_NE(nullptr, Model().FindOperation("#Lesson:Armoured"));

    // The leading digits are used and the trailing letter is ignored.
    Model().ApplyReward("Currency:250x");
    EXPECT_EQ(250, Model().GetCurrency());
    EXPECT_EQ(250, Model().GetPaymentTotal());
    Model().ApplyReward("ChangeBackground:Dusk");
    EXPECT_EQ("Dusk", Model().GetBackground());
    Model().ApplyReward("VictoryScreen");
    EXPECT_TRUE(Model().IsVictoryPending());

    // Names of nothing, other case and unknown words change nothing.
    const std::vector<std::string> names = NodeNames(Model());
    for (const char* reward :
         {"UnlockLesson:Nobody", "CompleteResearch:none", "currency:5", "AddTroop", "Gold:9", ""})
        Model().ApplyReward(reward);
    EXPECT_EQ(250, Model().GetCurrency());
    EXPECT_EQ(names, NodeNames(Model()));
}

// The pay is the fraction of the operation's 1000 plus the extra: 0.5 × 1000 + 100 = 600. A
// missing, negative or "nan" fraction gives no share, and the operation stays open for another
// try.
TEST_F(CampaignModelTest, ALostMissionPaysItsShareOfTheOperation)
{
    struct Case
    {
        const char* fraction; // null: not given
        const char* extra;
        int paid;
    } cases[] = {{"0.5", "100", 600},    {nullptr, "100", 100}, {nullptr, nullptr, 0},
                 {"0.25", nullptr, 250}, {"nan", nullptr, 0},   {"-2", nullptr, 0}};
    for (const Case& c : cases)
    {
        Open();
        CParamMap result = Result({{"GameOutcome", "Defeat"}, {"MissionName", "Beachhead"}});
        if (c.fraction)
            result.SetParam("ProgressFraction", c.fraction);
        if (c.extra)
            result.SetParam("AdditionalReward", c.extra);
        EXPECT_TRUE(Model().ApplyMissionResult(result));
        EXPECT_EQ(c.paid, Model().GetCurrency()) << (c.fraction ? c.fraction : "-");
        EXPECT_EQ(COperation::OS_AVAILABLE, Model().FindOperation("Beachhead")->GetState());
        const auto& actions = log->GetActions();
        if (c.paid > 0)
        {
            // Share and extra are logged as one action holding the sum, so "600" and not two
            // entries. A loss that pays nothing is not logged.
            ASSERT_EQ(1u, actions.size());
            EXPECT_EQ("LossReward", actions[0].m_type);
            EXPECT_EQ(std::to_string(c.paid), actions[0].m_target);
        }
        else
        {
            EXPECT_TRUE(actions.empty());
        }
        // Open() replays the log stored in the profile, so without this the second case would
        // start with the 600 paid in the first.
        profile.SetSection(new TiXmlElement("CampaignActions")); // the next case starts new
    }
}

TEST_F(CampaignModelTest, AWonMissionCompletesItsOperationAndPaysItsExtra)
{
    EXPECT_FALSE(Model().ApplyMissionResult(CParamMap())) << "no Source: not a mission result";
    CParamMap notOurs = Result({{"GameOutcome", "Victory"}, {"MissionName", "Beachhead"}});
    // Overwrites the "MainGame" that Result() put in. Everything else would make a valid victory,
    // so the source alone causes the refusal.
    notOurs.SetParam("Source", "Editor");
    EXPECT_FALSE(Model().ApplyMissionResult(notOurs));
    EXPECT_EQ(COperation::OS_AVAILABLE, Model().FindOperation("Beachhead")->GetState());

    // A victory without a MissionName is still accepted: it pays the extra and completes no
    // operation.
    EXPECT_TRUE(Model().ApplyMissionResult(Result({{"GameOutcome", "Victory"}, {"AdditionalReward", "75"}})));
    EXPECT_EQ(75, Model().GetCurrency());
    EXPECT_TRUE(
        Model().ApplyMissionResult(Result({{"GameOutcome", "Victory"}, {"MissionName", "Beachhead"}})));
    EXPECT_EQ(COperation::OS_COMPLETED, Model().FindOperation("Beachhead")->GetState());
    EXPECT_EQ(1075, Model().GetCurrency());
    // The operation's own 1000 gets no entry, since replaying the completion pays it again.
    ASSERT_EQ(2u, log->GetActions().size());
    EXPECT_EQ("AdditionalReward", log->GetActions()[0].m_type);
    EXPECT_EQ("75", log->GetActions()[0].m_target);
    EXPECT_EQ("CompleteOperation", log->GetActions()[1].m_type);
    EXPECT_EQ("Beachhead", log->GetActions()[1].m_target);
}

// Each call adds 1,000,000 and one log entry, so two calls give 2,000,000 and two entries. Lasting
// research ends up bought, while the consumable is only put on sale.
TEST_F(CampaignModelTest, TheUnlockWordOpensEverythingEachTimeItIsTyped)
{
    Model().CheatUnlock(true);
    for (const auto& lesson : Model().GetLessons())
        EXPECT_NE(nullptr, Model().FindOperationByLesson(lesson->GetName())) << lesson->GetName();
    EXPECT_EQ(CResearchItem::RS_BOUGHT, Model().FindResearch("armour")->GetState());
    EXPECT_EQ(CResearchItem::RS_FOR_SALE, Model().FindResearch("ammo")->GetState());
    Model().CheatUnlock(true);
    EXPECT_EQ(2000000, Model().GetCurrency());
    EXPECT_EQ(2u, log->GetActions().size());
}

TEST_F(CampaignModelTest, LaunchParamsCarryResearchAndTheLessonsJournal)
{
    Model().ApplyReward("CompleteResearch:armour");
    // MissionName carries the node's name, the same key by which ApplyMissionResult finds the
    // operation when the result comes back.
    const CParamMap params = Model().MakeLaunchParams(*Model().FindOperation("#Lesson:First"));
    EXPECT_EQ("#Lesson:First", params.GetParam("MissionName"));
    EXPECT_EQ("Yes", params.GetParam("LockAllUnsetUpgrades"));
    // Key and value come from the effect element of the bought item.
    EXPECT_EQ("2", params.GetParam("Armour"));
    EXPECT_FALSE(params.HasParam("Ammo")) << "not bought";
    // The lesson's pay is passed as plain digits, without the dollar sign and separator of the
    // reward text. Beachhead pays 1000 but gets no such parameter, as the last check shows.
    EXPECT_EQ("1200", params.GetParam("ContractReward"));
    EXPECT_EQ("Day 1", params.GetParam("JournalDate"));
    EXPECT_EQ("levels/first.svg", params.GetParam("LevelFile"));
    EXPECT_FALSE(Model().MakeLaunchParams(*Model().FindOperation("Beachhead")).HasParam("ContractReward"));
}
