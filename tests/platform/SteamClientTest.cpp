/*
 * Runs the Steam client, and the achievements layer on top of it, against XML files in a temporary
 * user folder. The fixture points XDG_DATA_HOME there before a test creates its client. Statistics
 * answers and overlay notices wait until RunCallbacks(), so the tests look at the state before and
 * after a pass. Failures are forced either on one client through InjectFailures() or through
 * KRELVANE_STEAM_FAIL in the environment.
 */
#include "platform/SteamClient.h"
#include "platform/SteamAchievements.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <string>

namespace
{
// A client whose save folder lives in a temporary data folder.
class SteamClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = m_dir.Path() + "/Ostrelwick/Krelvane";
        boost::filesystem::create_directories(m_folder);
        setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
        // A value inherited from the shell that runs the tests would make clients fail in tests
        // that expect success.
        unsetenv("KRELVANE_STEAM_FAIL");
    }
    void TearDown() override { unsetenv("KRELVANE_STEAM_FAIL"); }

    // Initialises, asks for statistics and records each answer.
    std::vector<bool> RequestAndCollect(CSteamClient& client)
    {
        std::vector<bool> answers;
        // The listener refers to the local vector, so a client passed in here must deliver no
        // further statistics answers once this method has returned.
        client.AddStatsReceivedListener([&answers](bool ok) { answers.push_back(ok); });
        EXPECT_TRUE(client.Init());
        EXPECT_TRUE(client.RequestCurrentStats());
        // Nothing arrives before the next callback pass.
        EXPECT_TRUE(answers.empty());
        client.RunCallbacks();
        client.RunCallbacks(); // one answer per request
        return answers;
    }

    CTempDir m_dir;
    std::string m_folder;
};
} // namespace

TEST_F(SteamClientTest, ForcedFailuresFromTestsOrTheEnvironment)
{
    const struct
    {
        unsigned injected;
        // Null leaves the variable unset. One value may name several failures, as "stats,init"
        // does, and a word the client does not know changes nothing, as "other" shows.
        const char* environment;
        bool initOk;
        // False wherever initOk is false: the "init" rows force no statistics failure, yet the
        // request fails because the client never started.
        bool statsOk;
    } cases[] = {
        {STEAM_FAIL_NONE, nullptr, true, true},   {STEAM_FAIL_INIT, nullptr, false, false},
        {STEAM_FAIL_STATS, nullptr, true, false}, {STEAM_FAIL_NONE, "init", false, false},
        {STEAM_FAIL_NONE, "stats", true, false},  {STEAM_FAIL_NONE, "stats,init", false, false},
        {STEAM_FAIL_NONE, "other", true, true},
    };
    for (const auto& c : cases)
    {
        if (c.environment)
            setenv("KRELVANE_STEAM_FAIL", c.environment, 1);
        else
            unsetenv("KRELVANE_STEAM_FAIL");
        CSteamClient client;
        // Has to come before Init(), which is itself one of the calls made to fail.
        client.InjectFailures(c.injected);
        EXPECT_EQ(client.Init(), c.initOk) << c.injected << " " << (c.environment ? c.environment : "");
        EXPECT_EQ(client.RequestCurrentStats(), c.statsOk);
        client.RunCallbacks(); // safe in every state
        client.Shutdown();
    }
}

// A machine without HOME or XDG_DATA_HOME still plays: the client starts with
// no stored statistics instead of refusing, which would end the run.
TEST_F(SteamClientTest, WithoutAUserFolderTheClientStartsWithNothingStored)
{
    unsetenv("XDG_DATA_HOME");
    // Copied before HOME is unset, so that it can be put back for the tests that follow.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("HOME");
    CLogCapture log;
    CSteamClient client;
    // The single answer is a success: having no folder counts like having no file, not like a
    // broken one.
    EXPECT_EQ(RequestAndCollect(client), (std::vector<bool>{true}));
    EXPECT_EQ(client.GetFolder(), "");
    int value = 0;
    EXPECT_FALSE(client.GetStat("MissionsWon", value));
    EXPECT_TRUE(log.Contains("Steam stand-in: no user folder")) << log.Text();
    if (!home.empty())
        setenv("HOME", home.c_str(), 1);
}

TEST_F(SteamClientTest, StatisticsArriveAtTheNextCallbackPass)
{
    // The path is relative to the temporary folder and names the same file as m_folder +
    // "/stats.xml".
    m_dir.Write(
        "Ostrelwick/Krelvane/stats.xml",
        "<stats><stat name=\"MissionsWon\" value=\"3\"/><stat name=\"AliensKilled\" value=\"-1\"/></stats>");
    CSteamClient client;
    EXPECT_EQ(RequestAndCollect(client), (std::vector<bool>{true}));
    int value = 0;
    EXPECT_TRUE(client.GetStat("MissionsWon", value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(client.GetStat("AliensKilled", value));
    EXPECT_EQ(value, -1);
    // Names are compared with case, so the lower-case spelling finds nothing.
    EXPECT_FALSE(client.GetStat("missionswon", value));
}

TEST_F(SteamClientTest, ANewPlayerHasNoStatisticsAndABrokenFileFailsTheRequest)
{
    // Nested deeper than the parser may recurse: refused before it is parsed.
    std::string deep = "<stats>";
    for (int i = 0; i < 100000; ++i)
        deep += "<stat>";
    // Init() is expected to succeed in every row, and so is the request itself; a bad file shows
    // only in the answer that arrives with the callback pass.
    const struct
    {
        const char* content; // null: no file
        bool ok;
    } cases[] = {
        {nullptr, true},
        {"<stats/>", true},
        {"<stats><stat name=\"A\" value=\"x\"/></stats>", false},
        {"<stats><stat value=\"1\"/></stats>", false},
        {"<other/>", false},
        {"not xml at all <", false},
        {"", false},
        {deep.c_str(), false},
    };
    for (const auto& c : cases)
    {
        // Clears what the row before wrote, so that a row without content finds no file wherever
        // it stands in the table.
        boost::filesystem::remove(m_folder + "/stats.xml");
        if (c.content)
            m_dir.Write("Ostrelwick/Krelvane/stats.xml", c.content);
        CSteamClient client;
        // The message is cut to 40 characters because the nested case is about 600 KB long: 7
        // bytes for the root tag and 100000 times 6 for the rest.
        EXPECT_EQ(RequestAndCollect(client), (std::vector<bool>{c.ok}))
            << (c.content ? std::string(c.content).substr(0, 40) : "(none)");
    }
}

TEST_F(SteamClientTest, ShutdownDropsPendingAnswers)
{
    CSteamClient client;
    int answers = 0;
    client.AddStatsReceivedListener([&answers](bool) { ++answers; });
    ASSERT_TRUE(client.Init());
    ASSERT_TRUE(client.RequestCurrentStats());
    // The accepted request is still waiting for a callback pass here. Shutdown() has to discard
    // it, so the pass that follows calls no listener and the count stays at 0.
    client.Shutdown();
    client.RunCallbacks();
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(client.RequestCurrentStats());
}

TEST_F(SteamClientTest, AchievementsAreStoredOnceSetAndSurviveARestart)
{
    {
        // This client is gone before the second one starts, so what the second one knows can only
        // have come from the stored file.
        CSteamClient client;
        ASSERT_TRUE(client.Init());
        SteamAchievements achievements(client);
        EXPECT_TRUE(achievements.SetAchievement("START_CUSTOM_MAP"));
        // Setting an achievement that is already set still counts as a success.
        EXPECT_TRUE(achievements.SetAchievement("START_CUSTOM_MAP"));
        for (const char* refused : {"", "two words", "../x", "<a/>"})
            EXPECT_FALSE(achievements.SetAchievement(refused)) << refused;
        // From here on storing fails, and SetAchievement() reports that because it stores as part
        // of setting. The name never reaches the file, so the next client does not have it.
        client.InjectFailures(STEAM_FAIL_STORE);
        EXPECT_FALSE(achievements.SetAchievement("UNLOCK_EVERYTHING")) << "a failed store is no success";
    }
    CSteamClient client;
    ASSERT_TRUE(client.Init());
    EXPECT_TRUE(client.GetAchievement("START_CUSTOM_MAP"));
    EXPECT_FALSE(client.GetAchievement("UNLOCK_EVERYTHING"));
}

TEST_F(SteamClientTest, DamagedAchievementFileIsRefusedAndKept)
{
    // A file cut off in the middle of a tag, one with the wrong root, and one that is well formed
    // but too long: the two tags add 14 and 15 bytes, which puts it 29 bytes over the limit.
    const std::string cases[] = {"<achievements><achievement", "<stats/>",
                                 "<achievements>" + std::string(CSteamClient::kMaxAchievementFileBytes, ' ') +
                                     "</achievements>"};
    for (const std::string& text : cases)
    {
        const std::string path = m_folder + "/achievements.xml";
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
        CLogCapture log;
        CSteamClient client;
        // A damaged file does not stop the client from starting; it is only named in the log.
        ASSERT_TRUE(client.Init());
        EXPECT_TRUE(log.Contains("achievements.xml")) << text.substr(0, 30);
        // Either of the two steps may refuse. What counts is that they do not both succeed, and
        // that the file keeps its exact bytes.
        EXPECT_FALSE(client.SetAchievement("A") && client.StoreStats());
        EXPECT_EQ(CTempDir::Read(path), text);
    }
}

TEST_F(SteamClientTest, OverlayFlagFollowsTheLastNoticeAtTheCallbackPass)
{
    CSteamClient client;
    ASSERT_TRUE(client.Init());
    SteamAchievements achievements(client);
    client.InjectOverlayNotice(true);
    EXPECT_FALSE(achievements.IsOverlayActive());
    client.RunCallbacks();
    EXPECT_TRUE(achievements.IsOverlayActive());
    // Three notices wait for one pass. The flag ends at the last of them, false, and the true in
    // between leaves no trace.
    client.InjectOverlayNotice(false);
    client.InjectOverlayNotice(true);
    client.InjectOverlayNotice(false);
    client.RunCallbacks();
    EXPECT_FALSE(achievements.IsOverlayActive());
}
