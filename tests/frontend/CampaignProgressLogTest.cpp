#include "CampaignTestSupport.h"

#include "mission/Lesson.h"
#include "mission/Operation.h"
#include "mission/ResearchItem.h"
#include "online/ProfileStore.h"
#include "platform/SteamRemoteStorage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CampaignProgressLogTest = campaigntest::CampaignFixture;

std::string Actions(const std::vector<CampaignAction>& actions)
{
    std::string text;
    for (const CampaignAction& action : actions)
        text += action.m_type + "(" + action.m_target + ") ";
    return text;
}

// Everything the replay rebuilds, in one comparable line.
std::string StateOf(const CCampaignModel& model)
{
    std::string text = "$" + std::to_string(model.GetCurrency());
    for (const auto& operation : model.GetOperations())
        text += " " + operation->GetName() + "=" + std::to_string(operation->GetState());
    for (const auto& lesson : model.GetLessons())
        text += " " + lesson->GetName() + "=" + std::to_string(lesson->GetState()) +
                (lesson->GetWasPlayed() ? "p" : "");
    for (const auto& item : model.GetResearch())
        text += " " + item->GetId() + "=" + std::to_string(item->GetState());
    return text;
}
} // namespace

TEST_F(CampaignProgressLogTest, ReopeningTheCampaignReplaysItToTheSameState)
{
    Model().CompleteOperation(*Model().FindOperation("#Lesson:First"), true);
    Model().CompleteOperation(*Model().FindOperation("#Lesson:Drill"), true);
    ASSERT_TRUE(Model().PurchaseResearch(*Model().FindResearch("armour"), true));
    Model().ApplyMissionResult(campaigntest::Result(
        {{"GameOutcome", "Defeat"}, {"MissionName", "Beachhead"}, {"AdditionalReward", "40"}}));
    Model().ApplyMissionResult(campaigntest::Result({{"GameOutcome", "Victory"}, {"AdditionalReward", "7"}}));
    Model().CompleteOperation(*Model().FindOperation("#Lesson:Armoured"), true);
    Model().CheatUnlock(true);
    const std::string before = StateOf(Model());
    const std::string logged = Actions(log->GetActions());

    // From the file as saved, not from memory.
    CProfile reloaded;
    ASSERT_TRUE(reloaded.Load("profile1.xml"));
    ASSERT_NE(nullptr, reloaded.GetSection("CampaignActions"));
    profile.Load("profile1.xml");
    Open();
    EXPECT_EQ(before, StateOf(Model()));
    EXPECT_EQ(logged, Actions(log->GetActions()));
    EXPECT_EQ(0, Model().GetPaymentTotal()) << "old money is not shown as new";
}

TEST_F(CampaignProgressLogTest, APurchaseStoredBeforeItsMoneyWaitsForIt)
{
    // Armour goes on sale and is paid for by the lesson stored after it.
    StoreSection("<CampaignActions><action type=\"CompleteResearch\" target=\"armour\"/>"
                 "<action type=\"CompleteOperation\" target=\"#Lesson:First\"/></CampaignActions>");
    Open();
    EXPECT_EQ(CResearchItem::RS_BOUGHT, Model().FindResearch("armour")->GetState());
    EXPECT_EQ("CompleteOperation(#Lesson:First) CompleteResearch(armour) ", Actions(log->GetActions()));
    EXPECT_EQ(1200 - 225, Model().GetCurrency());
}

TEST_F(CampaignProgressLogTest, DamagedAndImpossibleActionsAreSkippedAndTheRestLoads)
{
    CLogCapture capture;
    StoreSection("<CampaignActions><action type=\"Teleport\" target=\"x\"/><junk/>"
                 "<action target=\"Beachhead\"/><!-- hand edit -->"
                 "<action type=\"CompleteOperation\" target=\"Gone\"/>"
                 "<action type=\"CompleteResearch\" target=\"radar\"/>"
                 "<action type=\"CompleteOperation\" target=\"Beachhead\"/>"
                 "<action type=\"LossReward\"/></CampaignActions>");
    Open();
    EXPECT_EQ(COperation::OS_COMPLETED, Model().FindOperation("Beachhead")->GetState());
    EXPECT_EQ("CompleteOperation(Beachhead) LossReward() ", Actions(log->GetActions()));
    EXPECT_TRUE(capture.Contains("unknown action \"Teleport\""));
    EXPECT_TRUE(capture.Contains("skipping <junk>"));
    EXPECT_TRUE(capture.Contains("unknown action \"\""));
    EXPECT_TRUE(capture.Contains("dropping the stored action CompleteOperation \"Gone\""));
    EXPECT_TRUE(capture.Contains("dropping the stored action CompleteResearch \"radar\""));

    // The next action writes the cleaned log over the damaged one.
    Model().CompleteOperation(*Model().FindOperation("Inland"), true);
    EXPECT_EQ(3u, CCampaignProgressLog::ReadSection(profile.GetSection("CampaignActions")).size());
    EXPECT_EQ(std::string::npos, CloudText("profile1.xml").find("Teleport"));
}

TEST_F(CampaignProgressLogTest, AFailedSaveKeepsTheActionAndTheStoredFile)
{
    Model().CompleteOperation(*Model().FindOperation("Beachhead"), true);
    const std::string stored = CloudText("profile1.xml");
    SteamRemoteStorage().InjectWriteFailure(true);
    Model().CompleteOperation(*Model().FindOperation("Inland"), true);
    EXPECT_TRUE(log->HasUnsavedProgress());
    EXPECT_EQ(stored, CloudText("profile1.xml"));
    EXPECT_EQ(2u, log->GetActions().size());

    // The next save that works writes both.
    SteamRemoteStorage().InjectWriteFailure(false);
    ASSERT_TRUE(log->SaveActions());
    EXPECT_FALSE(log->HasUnsavedProgress());
    EXPECT_NE(std::string::npos, CloudText("profile1.xml").find("target=\"Inland\""));
}

// A log grown past what a profile may hold was saved, and the next load
// refused the whole profile. The save is refused instead: the stored file
// keeps the progress saved before and still loads, the profile's other
// sections still save, and the log knows why it failed.
TEST_F(CampaignProgressLogTest, ALogTooLongForTheProfileIsRefusedAndTheStoredOneKept)
{
    Model().CompleteOperation(*Model().FindOperation("Beachhead"), true);
    const std::string stored = CloudText("profile1.xml");
    // Long targets stand for a log of very many actions.
    const std::string target(64 << 10, 't');
    CLogCapture capture;
    bool saved = true;
    for (int i = 0; saved && i < 100; ++i)
        saved = log->RecordAction(CCampaignProgressLog::kAdditionalReward, target);
    ASSERT_FALSE(saved) << "the log never outgrew the profile";
    EXPECT_TRUE(log->HasUnsavedProgress());
    EXPECT_TRUE(log->IsProfileFull());
    EXPECT_TRUE(capture.Contains("more than the")) << capture.Text();
    EXPECT_TRUE(capture.Contains("no longer fits in the profile"));

    // The last save that fitted is what the cloud holds, and it loads.
    const std::string kept = CloudText("profile1.xml");
    EXPECT_LE(kept.size(), static_cast<size_t>(kMaxProfileBytes));
    EXPECT_NE(stored, kept);
    CProfile reloaded;
    ASSERT_TRUE(reloaded.Load("profile1.xml"));
    EXPECT_EQ(log->GetActions().size() - 1,
              CCampaignProgressLog::ReadSection(reloaded.GetSection("CampaignActions")).size());

    // The profile in memory holds that same section again, so saving it for
    // another reason (the key bindings) still works and changes nothing.
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(kept, CloudText("profile1.xml"));

    // A write failure is not the size: the message differs.
    SteamRemoteStorage().InjectWriteFailure(true);
    CCampaignProgressLog small(profile);
    small.Append({CCampaignProgressLog::kAdditionalReward, "1"});
    EXPECT_FALSE(small.SaveActions());
    EXPECT_FALSE(small.IsProfileFull());
    SteamRemoteStorage().InjectWriteFailure(false);
}

TEST_F(CampaignProgressLogTest, ReplayNeverStartsTheVictoryAgain)
{
    const char* campaign = "<Campaign><Operation><name>End</name><reward>VictoryScreen</reward>"
                           "<reward>Currency:5</reward></Operation></Campaign>";
    Open(campaign);
    Model().CompleteOperation(*Model().FindOperation("End"), true);
    EXPECT_TRUE(Model().IsVictoryPending());
    Open(campaign);
    EXPECT_FALSE(Model().IsVictoryPending());
    EXPECT_EQ(5, Model().GetCurrency());
}
