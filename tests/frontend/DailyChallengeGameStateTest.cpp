// The weekly challenge screen on its shipped screen file, with a Steam
// stand-in of its own whose boards live in a temporary folder: standings on
// the four medal boxes, the launch of a medal, the score a play sends back
// and where it lands, and the pages of the three views.
#include "MenuScreenFixture.h"

#include "frontend/DailyChallengeGameState.h"
#include "online/SteamLeaderboard.h"
#include "platform/SteamClient.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UITextRect.h"

#include <SDL_keycode.h>
#include <cstdlib>

using namespace frontendtest;

namespace
{
// 2014-02-15 12:00 UTC, a Saturday of "Week 7, 2014".
constexpr uint32_t kSaturdayOfWeek7 = 1392465600u;
// The stored board's own entry carries this id, which is how the boards tell the player's row from
// Ada's and Bo's.
constexpr SteamUserId kPlayer = CSteamClient::kLocalPlayerId;

// Depth-first search by name. A group's direct children are tried before anything deeper, then
// each child group is searched to its end before the next one, so the first match wins when a name
// occurs more than once. Returns null when nothing matches.
CUIElement* FindBelow(CUIParent& parent, const std::string& name)
{
    // A miss is told by IsPlaceholder, not by a null pointer, so the result has to be checked this
    // way before it counts as found.
    CUIElement* child = parent.GetChild(name);
    if (!parent.IsPlaceholder(child))
        return child;
    for (CUIElement* element : parent.GetChildren())
        if (CUIGroup* group = element->ToCUIGroup())
            if (CUIElement* found = FindBelow(*group, name))
                return found;
    return nullptr;
}

// Fixture for the challenge screen. A test stores a board first if it needs one, then calls Open,
// then advances with Frames, because board results arrive through the client's callbacks and not
// within the call that asks for them. Play runs a whole round trip to the level loader and back.
class DailyChallengeTest : public MenuScreenFixture
{
protected:
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.SetString(CDailyChallengeGameState::kScreenConstant, "DATA:ui/daily_challenge.svg");
        constants.SetString("InplaceButtonWidgetFile_Tab", "Data/ui/templates/inplace_button_tab.svg");
        constants.SetString("InplaceButtonWidgetFile", "Data/ui/templates/inplace_button.svg");
        constants.SetString("String:ChallengeLoadingTip", "Hold the points.");
        constants.SetString("String:HordeChallengeLoadingTip", "Survive the horde.");
        // Set before Init, so that the client's folder lies in this test's temporary directory and
        // no board is carried over from another run.
        setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
        unsetenv("KRELVANE_STEAM_FAIL");
        ASSERT_TRUE(m_client.Init());
        // The week's name and the level seeds follow from the server time; with the real clock the
        // expected strings and the seed below would change from week to week.
        m_client.SetServerTimeForTests(kSaturdayOfWeek7);
        // StoreGoldBoard opens its file with fopen, which creates the file but not the directories
        // above it.
        boost::filesystem::create_directories(m_client.GetFolder());
    }
    // A stored board of week 7 with the player and two others.
    void StoreGoldBoard()
    {
        // The scores 4000, 1200 and 900 put the player second, with one rival above and one below.
        const std::string text = "<leaderboards><board name=\"Week 7, 2014 Gold\" sort=\"2\">"
                                 "<entry user=\"11\" name=\"Ada\" score=\"4000\"/>"
                                 "<entry user=\"" +
                                 std::to_string(kPlayer) +
                                 "\" name=\"Me\" score=\"1200\"/>"
                                 "<entry user=\"12\" name=\"Bo\" score=\"900\"/></board></leaderboards>";
        FILE* file = fopen((m_client.GetFolder() + "/" + CSteamLeaderboards::kFileName).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs(text.c_str(), file);
        fclose(file);
        // The folder is set again only after fclose, when the whole text is on disk to be read.
        m_client.GetLeaderboards().SetFolder(m_client.GetFolder());
    }
    CDailyChallengeGameState* Open()
    {
        // The menu lies underneath, so that leaving the screen has a state to return to.
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
        m_screen = m_host.Push(GS_DAILY_CHALLENGE,
                               std::make_unique<CDailyChallengeGameState>(&m_host, CParamMap(), m_client));
        // Only one frame: the boards have not answered yet, and a test can still see the LOADING
        // texts.
        Frames(1);
        return m_screen;
    }
    // Frames as the game runs them: the Steam callbacks, then the stack's step.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_client.RunCallbacks();
            m_host.Step();
        }
    }
    // The text of an element inside a named group. The group is needed because names such as Score
    // and Rank occur in every medal box. A missing group, a missing element or one that is no text
    // gives "<missing>", which can't be mistaken for an empty text.
    std::string Text(const std::string& group, const std::string& name)
    {
        CUIElement* container = FindBelow(m_screen->GetUI(), group);
        CUIElement* element =
            container && container->ToCUIGroup() ? FindBelow(*container->ToCUIGroup(), name) : nullptr;
        CUITextRect* text = element ? element->ToCUITextRect() : nullptr;
        return text ? text->GetText() : "<missing>";
    }
    // Null when the element is missing or is not a button list, so callers assert on it before
    // use.
    CUIButtonList* List()
    {
        CUIElement* list = FindBelow(m_screen->GetUI(), "Leaderboard");
        return list ? list->ToCUIButtonList() : nullptr;
    }
    // Plays a medal's challenge: the launch, the level's score messages, the way back.
    void Play(const std::string& medal, const std::vector<std::string>& scores)
    {
        m_screen->OnUIEvent("StartChallenge:" + medal, nullptr);
        // The launch is not immediate; thirty frames give the screen time to hand over to the
        // loading state.
        Frames(30);
        ASSERT_EQ(GS_LEVEL_LOADING, CurrentKind());
        for (const std::string& score : scores)
        {
            // The messages go straight to the challenge screen while the loading state lies on top
            // of it, standing in for a level that is never run here.
            CParamMap message;
            message.SetParam("Source", "ScoreUpdate");
            message.SetParam("Score", score);
            message.SetParam("Leaderboard", medal);
            m_screen->OnMessage(message);
        }
        // Removing the loading state brings back the same screen object, which then deals with the
        // score it has kept. A failed ASSERT in here ends only Play, not the test that called it.
        m_host.m_stack.PopCurrent();
        Frames(1);
        ASSERT_EQ(m_screen, Current());
    }

    CSteamClient m_client;
    // Not owned: the stack holds the screen, so this pointer must not be used after the screen has
    // left it.
    CDailyChallengeGameState* m_screen = nullptr;
};
} // namespace

TEST_F(DailyChallengeTest, MedalBoxesShowLoadingThenTheStandingOnEachBoard)
{
    StoreGoldBoard();
    Open();
    EXPECT_EQ(m_screen->GetWeek().name, "Week 7, 2014");
    EXPECT_EQ(Text("ChallengeGroup", "ChallengeName"), "Week 7, 2014");
    EXPECT_EQ(Text("GoldGroup", "Score"), "LOADING");
    // Enough callbacks for the boards to be found and the player's entries to arrive.
    Frames(10);
    EXPECT_EQ(Text("GoldGroup", "Score"), "1,200 Points");
    EXPECT_EQ(Text("GoldGroup", "Rank"), "#2");
    // No Silver board was stored, so there is no entry: the box says UNRANKED and the rank stays
    // empty.
    EXPECT_EQ(Text("SilverGroup", "Score"), "UNRANKED");
    EXPECT_EQ(Text("SilverGroup", "Rank"), "");
    const CUIParent& ui = m_screen->GetUI();
    // The expected colour is taken from the screen file's own swatch, so a new palette does not
    // break the test. Only the red channel is compared.
    EXPECT_EQ(FindBelow(m_screen->GetUI(), "GoldGroup")->ToCUIGroup()->GetChild("Trophy")->GetColour().r,
              ui.GetSwatchColour("TrophyEarned").r);
    // The four boards are this week's.
    EXPECT_EQ(m_screen->GetLeaderboard("Horde")->GetName(), "Week 7, 2014 Horde");
    EXPECT_EQ(m_screen->GetLeaderboard("Platinum"), nullptr);
}

TEST_F(DailyChallengeTest, ABoardThatCannotBeFoundShowsErrorAndNeverUploads)
{
    // Set before Open, because the screen starts looking for its boards as it opens.
    m_client.GetLeaderboards().InjectFailures(LEADERBOARD_FAIL_FIND);
    Open();
    Frames(10);
    EXPECT_EQ(Text("BronzeGroup", "Score"), "ERROR");
    Play("Bronze", {"300"});
    Frames(40);
    EXPECT_EQ(Text("LeaderboardGroup", "NoticeText"), "ERROR");
    // The play itself still works without a board, but its 300 points leave no entry behind.
    EXPECT_EQ(m_client.GetLeaderboards().GetLeaderboardEntryCount(1), 0);
}

TEST_F(DailyChallengeTest, EachMedalLaunchesItsOwnSeededLevel)
{
    Open();
    struct Case
    {
        const char* medal;
        const char* script;
        const char* customScoring;
        const char* tip;
    };
    // Horde is the one medal with custom scoring and a tip of its own. The unknown name shows the
    // fallback: empty script, empty scoring flag and the common tip.
    const Case cases[] = {
        {"Gold", "DATA:levels/challenge/gold_capture.lua", "", "Hold the points."},
        {"Horde", "DATA:levels/challenge/horde.lua", "true", "Survive the horde."},
        {"Platinum", "", "", "Hold the points."}, // not a medal: no script
    };
    for (const Case& c : cases)
    {
        m_screen->OnUIEvent(std::string("StartChallenge:") + c.medal, nullptr);
        Frames(30);
        ASSERT_EQ(GS_LEVEL_LOADING, CurrentKind()) << c.medal;
        const CParamMap& params = Current()->GetParams();
        EXPECT_EQ(params.GetParam("GameType"), "Random");
        EXPECT_EQ(params.GetParam("DifficultyScript"), c.script) << c.medal;
        EXPECT_EQ(params.GetParam("CustomScoring"), c.customScoring) << c.medal;
        EXPECT_EQ(params.GetParam("Leaderboard"), c.medal);
        EXPECT_EQ(params.GetParam("LevelSeed"), std::to_string(ChallengeSeed(m_screen->GetWeek(), c.medal)));
        EXPECT_EQ(params.GetParam("JournalDate"), "Week 7, 2014 Challenge");
        EXPECT_EQ(params.GetParam("JournalText"), c.tip) << c.medal;
        EXPECT_EQ(params.GetParam("JournalPortrait"), "Scout");
        // Back to the challenge screen before the next medal, so that each launch starts from the
        // same state.
        m_host.m_stack.PopCurrent();
        Frames(1);
    }
    // A fixed number, so that a change to the seed calculation is noticed even though the loop
    // above would still agree with itself. It is above 2147483647 and so needs an unsigned type.
    EXPECT_EQ(ChallengeSeed(m_screen->GetWeek(), "Gold"), 3074496354u);
}

TEST_F(DailyChallengeTest, TheBestScoreOfAPlayIsUploadedAndShownAroundThePlayer)
{
    StoreGoldBoard();
    Open();
    Frames(10);
    // The best score is neither first nor last, so keeping the latest one would fail. "7300
    // points" must be read as its leading number.
    Play("Gold", {"500", "7300 points", "300"});
    EXPECT_EQ(m_screen->GetBestScore(), 0) << "forgotten once uploaded";
    Frames(40);
    EXPECT_EQ(m_screen->GetCurrentGroup(), "LeaderboardGroup");
    EXPECT_EQ(m_screen->GetViewMode(), CDailyChallengeGameState::VIEW_RELATIVE);
    // The list is 510 pixels high: ten rows of 51.
    EXPECT_EQ(m_screen->GetPageFirst(), -5);
    EXPECT_EQ(m_screen->GetPageLast(), 4);
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(List()->IsVisible());
    // The page asks for ten rows, but the board holds only three entries.
    EXPECT_EQ(List()->GetChildren().size(), 3u);
    EXPECT_EQ(Text("LeaderboardGroup", "NoticeText"), "");
    EXPECT_EQ(Text("LeaderboardGroup", "LeaderboardName"), "Week 7, 2014 Gold");
    const SteamLeaderboardEntry own = m_screen->GetLeaderboard("Gold")->GetUserEntry();
    EXPECT_EQ(own.score, 7300);
    // 7300 now beats Ada's 4000, which moves the player from second to first.
    EXPECT_EQ(own.rank, 1);
    // Three rows fit the page: nothing to scroll.
    EXPECT_FALSE(FindBelow(m_screen->GetUI(), "LeaderboardScroll")->IsVisible());

    // A lower score next time leaves the best on the board.
    Play("Gold", {"100"});
    Frames(40);
    EXPECT_EQ(m_screen->GetLeaderboard("Gold")->GetUserEntry().score, 7300);
}

TEST_F(DailyChallengeTest, ScoresOfADebugRunNeverReachABoard)
{
    // The option is in place before the screen opens and before any score arrives.
    m_host.m_options.insert("debug");
    Open();
    Frames(10);
    Play("Silver", {"900"});
    Frames(40);
    EXPECT_EQ(m_screen->GetCurrentGroup(), "ChallengeGroup") << "nothing finished: the medal boxes stay";
    EXPECT_EQ(m_client.GetLeaderboards().GetLeaderboardEntryCount(2), 0);
}

TEST_F(DailyChallengeTest, ViewsAndPagesAskForTheirRanges)
{
    Open();
    Frames(10);
    m_screen->OnUIEvent("Leaderboards:Bronze", nullptr);
    Frames(30);
    // Unranked: the board opens at the top.
    EXPECT_EQ(m_screen->GetViewMode(), CDailyChallengeGameState::VIEW_GLOBAL);
    EXPECT_EQ(m_screen->GetPageFirst(), 1);
    EXPECT_EQ(m_screen->GetPageLast(), 10);
    EXPECT_EQ(Text("LeaderboardGroup", "NoticeText"), "EMPTY");
    m_screen->OnUIEvent("ScrollLeaderboardDown", nullptr);
    // A page moves by its full height of ten rows: 1 to 10 becomes 11 to 20, even though this
    // board is empty.
    EXPECT_EQ(m_screen->GetPageFirst(), 11);
    EXPECT_EQ(m_screen->GetPageLast(), 20);
    m_screen->OnUIEvent("ScrollLeaderboardUp", nullptr);
    EXPECT_EQ(m_screen->GetPageFirst(), 1);
    m_screen->OnUIEvent("LeaderboardMode:Friends", nullptr);
    EXPECT_EQ(m_screen->GetViewMode(), CDailyChallengeGameState::VIEW_FRIENDS);
    // The friends view offers no paging, so its arrow is hidden.
    EXPECT_FALSE(FindBelow(m_screen->GetUI(), "ScrollLeaderboardUp")->IsVisible());

    // Escape goes back to the medals, and from there off the screen.
    m_screen->OnKey(SDLK_ESCAPE, 0, true, false);
    Frames(30);
    EXPECT_EQ(m_screen->GetCurrentGroup(), "ChallengeGroup");
    m_screen->OnKey(SDLK_ESCAPE, 0, true, false);
    Frames(30);
    EXPECT_EQ(CurrentKind(), GS_MENU);
}

// A new window size rebuilds the screen from its file alone: it shows what
// the file shows, not the week's name nor the board that was open.
TEST_F(DailyChallengeTest, AModeChangeLoadsTheScreenFileAfresh)
{
    Open();
    Frames(10);
    const std::string weekName = Text("ChallengeNameGroup", "ChallengeName");
    // Makes sure a real name was read; otherwise the comparison after the mode change would be
    // against the marker for a missing element.
    ASSERT_NE("<missing>", weekName);
    m_screen->OnUIEvent("Leaderboards:Bronze", nullptr);
    Frames(30);
    ASSERT_TRUE(FindBelow(m_screen->GetUI(), "LeaderboardGroup")->IsVisible());

    m_screen->OnVideoModeChanged(false);
    // Checked without another frame, so this is what the rebuild alone leaves. The elements are
    // looked up again because those found earlier belong to the screen before the rebuild.
    EXPECT_NE(weekName, Text("ChallengeNameGroup", "ChallengeName"));
    EXPECT_FALSE(FindBelow(m_screen->GetUI(), "LeaderboardGroup")->IsVisible());
}
