/*
 * Runs SteamLeaderboard against a CSteamLeaderboards service that keeps its boards in a temporary
 * folder. A request takes two steps: Update issues one from the board's queue and RunCallbacks
 * delivers the answer, so tests can look at the state in between. Reload builds a new service on
 * the same folder, which is how stored scores and hand-written files get read. Boards are built on
 * the service, so each test drops its boards before it reloads. The last test covers the server
 * clock and needs no board.
 */
#include "online/SteamLeaderboard.h"
#include "platform/SteamClient.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
// Matches the row with user 1000 in kFiveBoard, which makes that row the player's own.
constexpr SteamUserId kPlayer = 1000;
constexpr SteamUserId kFriend = 2000;

// A board of five players, scores 500 down to 100; the player ranks third.
const char* const kFiveBoard = R"(<leaderboards>
  <board name="Week 7, 2014 Gold" sort="2" display="1">
    <entry user="11" name="Ada" score="500"/>
    <entry user="2000" name="Kit" score="400"/>
    <entry user="1000" name="Me" score="300"/>
    <entry user="12" name="Bo" score="200"/>
    <entry user="13" name="Cy" score="100"/>
  </board>
</leaderboards>)";
// User 2000 is the row ranked second, so a friends page of kFiveBoard holds ranks 2 and 3: the
// friend and the player.
const char* const kFriends = R"(<friends><friend id="2000" name="Kit"/></friends>)";

class SteamLeaderboardTest : public ::testing::Test
{
protected:
    void SetUp() override { Reload(); }
    // SetUp has already run this on the empty folder, so a test that writes its own board file
    // must call it again afterwards.
    void Reload()
    {
        m_service = std::make_unique<CSteamLeaderboards>();
        m_service->SetPlayer(kPlayer, "Me");
        m_service->SetFolder(m_dir.Path());
    }
    // Found and ready: the find answered.
    std::unique_ptr<SteamLeaderboard> Found(const std::string& name)
    {
        // The board is returned even if the find failed; the failure test relies on that to queue
        // an upload without a handle.
        auto board = std::make_unique<SteamLeaderboard>(*m_service);
        board->FindOrCreate(name);
        m_service->RunCallbacks();
        return board;
    }
    // One Update, then the callback pass that answers it.
    void Step(SteamLeaderboard& board)
    {
        // Issues at most one request, so a test with two queued requests needs two Steps.
        board.Update();
        m_service->RunCallbacks();
    }
    // Ranks in row order; an empty page gives an empty list.
    std::vector<int32_t> Ranks(const SteamLeaderboard& board)
    {
        std::vector<int32_t> ranks;
        for (int i = 0; i < board.GetEntryCount(); ++i)
            ranks.push_back(board.GetEntry(i).rank);
        return ranks;
    }

    // Declared before the service, so the folder is destroyed after it.
    CTempDir m_dir;
    std::unique_ptr<CSteamLeaderboards> m_service;
};
} // namespace

TEST_F(SteamLeaderboardTest, RequestsQueuedBeforeTheFindWaitAndRunInOrderOnePerUpdate)
{
    SteamLeaderboard board(*m_service);
    board.QueueUpload(700);
    board.QueueUserEntryDownload();
    // The queue must survive this call: both requests still run once the find has answered.
    board.Update(); // no handle yet: nothing issued
    board.FindOrCreate("Week 9, 2020 Gold");
    board.FindOrCreate("Week 9, 2020 Gold"); // in flight: ignored
    EXPECT_TRUE(board.IsBusy());
    EXPECT_TRUE(board.IsAtBottom()); // no handle
    m_service->RunCallbacks();
    EXPECT_EQ(board.GetName(), "Week 9, 2020 Gold");

    board.Update(); // the upload
    board.Update(); // held: the upload has not answered
    EXPECT_TRUE(board.IsBusy());
    m_service->RunCallbacks();
    // The upload's answer does not fill in the user entry; it stays empty until the queued
    // download is answered.
    EXPECT_TRUE(board.GetUserEntry().personaName.empty());
    Step(board); // the download, after the upload
    EXPECT_FALSE(board.IsBusy());
    EXPECT_FALSE(board.HasFailed());
    const SteamLeaderboardEntry own = board.GetUserEntry();
    EXPECT_EQ(own.personaName, "Me");
    EXPECT_EQ(own.score, 700);
    // The board is new and holds this one score, so 700 ranks first.
    EXPECT_EQ(own.rank, 1);
    EXPECT_TRUE(own.isPlayer);
}

TEST_F(SteamLeaderboardTest, PagesOfTheThreeViews)
{
    m_dir.Write(CSteamLeaderboards::kFileName, kFiveBoard);
    m_dir.Write(CSteamLeaderboards::kFriendsFileName, kFriends);
    Reload();
    auto board = Found("Week 7, 2014 Gold");
    struct Case
    {
        const char* name;
        int request, first, last;
        std::vector<int32_t> ranks;
        bool top, bottom;
    };
    // Around-user ranges are offsets from the player's rank 3: -1 to 1 gives 2 to 4, while -5 to 0
    // would start at -2 and is clipped to 1 to 3. Friends keep their global ranks, so that page
    // touches neither end of the five. A page past the last row is empty and reads as top but not
    // bottom.
    const Case cases[] = {
        {"global first page", LEADERBOARD_REQUEST_GLOBAL, 1, 10, {1, 2, 3, 4, 5}, true, true},
        {"global second page", LEADERBOARD_REQUEST_GLOBAL, 2, 3, {2, 3}, false, false},
        {"global past the end", LEADERBOARD_REQUEST_GLOBAL, 11, 20, {}, true, false},
        {"around the player", LEADERBOARD_REQUEST_AROUND_USER, -1, 1, {2, 3, 4}, false, false},
        {"around, clipped at the top", LEADERBOARD_REQUEST_AROUND_USER, -5, 0, {1, 2, 3}, true, false},
        {"friends, range ignored", LEADERBOARD_REQUEST_FRIENDS, 0, 0, {2, 3}, false, false},
    };
    for (const Case& c : cases)
    {
        // One board serves all the cases, so from the second on this shows that queueing alone
        // clears the previous page, before any answer comes.
        board->QueueDownload(c.request, c.first, c.last);
        EXPECT_EQ(board->GetEntryCount(), 0) << c.name << ": rows go at once";
        Step(*board);
        EXPECT_EQ(Ranks(*board), c.ranks) << c.name;
        EXPECT_EQ(board->IsAtTop(), c.top) << c.name;
        EXPECT_EQ(board->IsAtBottom(), c.bottom) << c.name;
    }
    // The friends page marks who is who and names every row.
    ASSERT_EQ(board->GetEntryCount(), 2);
    EXPECT_TRUE(board->GetEntry(0).isFriend);
    EXPECT_EQ(board->GetEntry(0).personaName, "Kit");
    EXPECT_TRUE(board->GetEntry(1).isPlayer);
    // No QueueUserEntryDownload was made in this test, yet the player's own entry is known.
    EXPECT_EQ(board->GetUserEntry().rank, 3);
}

TEST_F(SteamLeaderboardTest, UploadKeepsTheBestAndIsStoredForTheNextRun)
{
    m_dir.Write(CSteamLeaderboards::kFileName, kFiveBoard);
    Reload();
    // The stored score starts at 300: 250 loses to it, 450 replaces it, and 50 then loses to 450.
    // Each result has to survive a reload to count in the next round.
    for (int32_t score : {250, 450, 50})
    {
        {
            // The inner scope ends the board before Reload destroys the service it was built on.
            auto board = Found("Week 7, 2014 Gold");
            board->QueueUpload(score);
            Step(*board);
        }
        Reload(); // a new run of the game reads what was stored
    }
    auto board = Found("Week 7, 2014 Gold");
    board->QueueUserEntryDownload();
    Step(*board);
    EXPECT_EQ(board->GetUserEntry().score, 450);
    // The order is now 500, 450, 400, 200, 100. The player's row was replaced, not added to, so
    // the count stays at five.
    EXPECT_EQ(board->GetUserEntry().rank, 2);
    EXPECT_EQ(m_service->GetLeaderboardEntryCount(1), 5);
}

TEST_F(SteamLeaderboardTest, FailuresAreLoggedAndShownAsFailed)
{
    CLogCapture log;
    {
        // Set before Found, whose find is the call that has to fail.
        m_service->InjectFailures(LEADERBOARD_FAIL_FIND);
        auto board = Found("Week 1, 2015 Horde");
        board->QueueUpload(10);
        board->Update();
        EXPECT_TRUE(board->HasFailed());
        EXPECT_TRUE(board->IsBusy()) << "the upload stays queued without a handle";
        EXPECT_TRUE(log.Contains("Leaderboard could not be found"));
    }
    {
        // The find is no longer among the failures, so this board gets its handle and the upload
        // is really issued.
        m_service->InjectFailures(LEADERBOARD_FAIL_UPLOAD | LEADERBOARD_FAIL_DOWNLOAD);
        auto board = Found("Week 1, 2015 Horde");
        board->QueueUpload(42);
        Step(*board);
        EXPECT_TRUE(log.Contains("Score could not be uploaded to Steam bIOFailure=t score=42"));
        // A failed upload does not block the queue; the next request is still issued.
        board->QueueUserEntryDownload();
        Step(*board);
        EXPECT_TRUE(board->HasFailed());
        // Requests that were answered with a failure leave the queue, unlike the upload above that
        // was never issued.
        EXPECT_FALSE(board->IsBusy());
        EXPECT_TRUE(log.Contains("Score could not be downloaded from Steam"));
    }
}

TEST_F(SteamLeaderboardTest, DroppedBoardNeverHearsItsAnswer)
{
    auto board = std::make_unique<SteamLeaderboard>(*m_service);
    board->FindOrCreate("Week 3, 2016 Bronze");
    board.reset();
    m_service->RunCallbacks(); // would reach a dead object if the call were kept
    // Abandoning the first find does not keep a later board from finding the same name.
    auto again = Found("Week 3, 2016 Bronze");
    EXPECT_EQ(again->GetName(), "Week 3, 2016 Bronze");
}

TEST_F(SteamLeaderboardTest, DamagedFilesAreRefusedAndKept)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> boards; // found with rows afterwards
    };
    // Well-formed XML that is over the limit by the 29 bytes of its two tags, so only its length
    // can get it refused.
    const std::string huge =
        "<leaderboards>" + std::string(CSteamLeaderboards::kMaxFileBytes, ' ') + "</leaderboards>";
    const Case cases[] = {
        {"not XML", "<leaderboards><board", {}},
        {"other root", "<stats/>", {}},
        {"too long", huge, {}},
        // One bad board or row goes; the rest load.
        {"bad board among good",
         R"(<leaderboards><board sort="2"><entry user="5" score="1"/></board>
            <board name="B" sort="2"><entry user="-5" score="1"/><entry user="6" score="x"/>
            <entry user="7" name="Q" score="9"/></board></leaderboards>)",
         {"B"}},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, opened before Reload because loading writes the message;
        // an earlier case's log cannot satisfy this one.
        CLogCapture log;
        m_dir.Write(CSteamLeaderboards::kFileName, c.text);
        Reload();
        EXPECT_TRUE(log.Contains("Steam stand-in:")) << c.name;
        for (const std::string& name : c.boards)
        {
            auto board = Found(name);
            board->QueueDownload(LEADERBOARD_REQUEST_GLOBAL, 1, 10);
            Step(*board);
            // Board B lists three rows. The one with user -5 and the one with score x are dropped,
            // which leaves Q.
            EXPECT_EQ(board->GetEntryCount(), 1) << c.name;
        }
        // An empty board list marks a file refused as a whole; a partly loaded one skips the
        // upload check.
        if (!c.boards.empty())
            continue;
        // A refused file is never written over: the upload fails instead.
        auto board = Found("A");
        board->QueueUpload(5);
        Step(*board);
        EXPECT_TRUE(log.Contains("score=5")) << c.name;
        EXPECT_EQ(CTempDir::Read(m_dir.File(CSteamLeaderboards::kFileName)), c.text) << c.name;
    }
}

// The weekly calendar reads the server's clock through the leaderboards' own
// call: the time a test sets, else the stand-in's clock, which is this
// machine's.
TEST(SteamServerTimeTest, IsTheClientsServerClock)
{
    // The client is a single shared instance, so a time set here would stay for later tests.
    CSteamClient& client = CSteamClient::GetInstance();
    client.SetServerTimeForTests(1392465600u);
    EXPECT_EQ(1392465600u, GetSteamServerTime());
    // Zero removes the set time and brings the real clock back.
    client.SetServerTimeForTests(0);
    const long long now = static_cast<long long>(std::time(nullptr));
    // The two clocks are read one after the other, so a second may tick over in between; hence the
    // tolerance of 2.
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(GetSteamServerTime()), 2.0);
}
