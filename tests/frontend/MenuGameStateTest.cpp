// The main menu on its shipped screen file: the entries and where they lead,
// the newsletter sign-up against a server on this machine, the news panel,
// and the rules behind the texts it shows.
#include "MenuScreenFixture.h"

#include "frontend/MenuGameState.h"
#include "online/NewsFeed.h"
#include "online/Profile.h"
#include "support/LogCapture.h"
#include "support/LocalHttpServer.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UITextRect.h"

#include <SDL.h>
#include <cmath>

using namespace frontendtest;

namespace
{
class MainMenuTest : public MenuScreenFixture
{
protected:
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        Preferences::GetInstance().SetToggle("OnlineAccess", true);
    }
    void TearDown() override
    {
        CConstantManager::GetInstance().SetString("EmailSignupURL", "");
        MenuScreenFixture::TearDown();
    }
    CMenuGameState* Open()
    {
        // The profile screen lies below, as after a login.
        m_host.m_stack.PushAndSwitch(GS_PROFILE_MENU);
        m_host.Step();
        m_menu = m_host.Push(GS_MENU, std::make_unique<CMenuGameState>(&m_host, CParamMap()));
        m_host.Step();
        Steps(40); // slid in
        return m_menu;
    }
    CUIGroup* Group(const char* name) { return m_menu->GetUI().GetChild(name)->ToCUIGroup(); }
    CUITextRect* TextIn(const char* group, const char* name)
    {
        return Group(group)->GetChild(name)->ToCUITextRect();
    }
    CUIInplaceButton* SubscribeButton()
    {
        return Group("EmailDialog")->GetChild("SubscribeButton")->ToCUIInplaceButton();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            m_menu->OnTextInput(std::string(1, c));
    }
    // Steps until the sign-up's answer is shown; the bound guards a hung server.
    void WaitForSignup()
    {
        for (int i = 0; i < 3000 && m_menu->IsSignupInFlight(); ++i)
        {
            m_host.Step();
            SDL_Delay(2);
        }
    }

    CMenuGameState* m_menu = nullptr;
};
} // namespace

TEST_F(MainMenuTest, EntriesLeadToTheirScreensAfterTheSlide)
{
    struct Case
    {
        const char* event;
        int kind;
    };
    const Case cases[] = {{"ChangeMenu:Skirmish", GS_SKIRMISH_MENU},
                          {"ChangeMenu:Credits", GS_CREDITS},
                          {"ChangeMenu:Options", GS_OPTIONS},
                          {"ChangeMenu:DailyChallenge", GS_DAILY_CHALLENGE},
                          {"DebugScreen", GS_DEBUG_LEVELS}};
    for (const Case& c : cases)
    {
        m_host.m_stack.DeleteAllStates();
        Open();
        m_menu->OnUIEvent(c.event, nullptr);
        m_menu->OnUIEvent("ExitGame", nullptr); // ignored while the first waits
        Steps(CFrontEndState::kSlideOutCountdownMs / CGameStateStack::kStepMs - 2);
        EXPECT_EQ(m_menu, Current()) << c.event;
        AfterSlide();
        EXPECT_EQ(c.kind, CurrentKind()) << c.event;
        EXPECT_EQ(0, m_host.m_quits);
    }
}

// A link the game will not open (only plain http is) is dropped without a word.
TEST_F(MainMenuTest, ALinkThatDoesNotOpenIsDroppedSilently)
{
    CConstantManager::GetInstance().SetString("SecureLinkURL", "https://forum.krelvane.example/");
    Open();
    CLogCapture log;
    m_menu->OnUIEvent("ShowLink:SecureLinkURL", nullptr);
    EXPECT_FALSE(m_menu->IsNoticeShown());
    EXPECT_FALSE(log.Contains("Notice:"));
    EXPECT_FALSE(m_menu->IsActionPending());
    CConstantManager::GetInstance().SetString("SecureLinkURL", "");
}

TEST_F(MainMenuTest, ShowsVersionAndPlayer)
{
    PutInCloud("profile1.xml", "Sgt Vasq");
    ASSERT_TRUE(CProfile::GetInstance().Load("profile1.xml"));
    CConstantManager::GetInstance().SetString("VersionPrefix", "V ");
    Open();
    EXPECT_EQ("V 1.02.2", TextIn("TitleGroup", "version")->GetText());
    EXPECT_EQ("Sgt Vasq", TextIn("TitleGroup", "username")->GetText());
    EXPECT_EQ("Update Coming Soon", TextIn("UpdateGroup", "UpdateNotice")->GetText());
}

TEST_F(MainMenuTest, WithoutOnlineAccessTheOnlineWidgetsAreOff)
{
    Preferences::GetInstance().SetToggle("OnlineAccess", false);
    Open();
    CUIElement* forum = m_menu->GetUI().GetChild("ForumOption");
    EXPECT_TRUE(forum->GetIgnoreInput());
    EXPECT_EQ(m_menu->GetUI().GetSwatchColour("TextDisabled"), forum->GetColour());
    EXPECT_FALSE(Group("UserGroup")->IsVisible());
    EXPECT_EQ("", TextIn("UpdateGroup", "UpdateNotice")->GetText());
}

TEST_F(MainMenuTest, EscapeClosesTheDialogFirstThenLeaves)
{
    Open();
    m_menu->OnUIEvent("NotifyMe", nullptr);
    EXPECT_TRUE(Group("EmailDialog")->IsVisible());
    m_menu->OnKey(SDLK_ESCAPE, 0, true, false);
    EXPECT_FALSE(Group("EmailDialog")->IsVisible());
    EXPECT_FALSE(m_menu->IsActionPending());
    m_menu->OnKey(SDLK_ESCAPE, 0, true, false);
    EXPECT_EQ("Exit", m_menu->GetPendingAction());
    AfterSlide();
    EXPECT_EQ(GS_PROFILE_MENU, CurrentKind());
}

TEST_F(MainMenuTest, SignUpShowsWhatTheServerSaid)
{
    struct Case
    {
        CLocalHttpServer::Reply reply;
        bool dialogStays;
        const char* heading;
    };
    const Case cases[] = {
        {{200, "Thank you", "", false}, false, ""},
        {{200, "Error: invalid email address", "", false}, true, "Invalid email!"},
        {{200, "Subscription refused", "", false}, true, "Subscription refused by server"},
        // The status is not looked at: an error page is read as any answer.
        {{500, "Thank you", "", false}, false, ""},
        {{400, "Error: invalid email address", "", false}, true, "Invalid email!"},
        {{503, "Subscription refused", "", false}, true, "Subscription refused by server"},
    };
    for (const Case& c : cases)
    {
        CLocalHttpServer server;
        server.Route("/signup", c.reply);
        CConstantManager::GetInstance().SetString("EmailSignupURL", server.URL("/signup"));
        m_host.m_stack.DeleteAllStates();
        Open();
        m_menu->OnUIEvent("NotifyMe", nullptr);
        CUITextRect* field = TextIn("EmailDialog", "EmailField");
        EXPECT_EQ("YOUR EMAIL", field->GetText());
        EXPECT_EQ("Keep me updated with Krelvane news", TextIn("EmailDialog", "EmailHeading")->GetText());
        EXPECT_TRUE(SubscribeButton()->IsSelected());
        Type(" sgt.vasq+news@outpost.krelvane.org");
        EXPECT_FALSE(SubscribeButton()->IsSelected());
        m_menu->OnKey(SDLK_RETURN, 0, true, false);
        EXPECT_EQ("Sending...", TextIn("EmailDialog", "EmailHeading")->GetText());
        EXPECT_FALSE(field->IsEditable());
        Type("x"); // nothing while sending
        EXPECT_EQ(" sgt.vasq+news@outpost.krelvane.org", field->GetText());
        WaitForSignup();
        ASSERT_FALSE(m_menu->IsSignupInFlight());
        EXPECT_EQ(c.dialogStays, Group("EmailDialog")->IsVisible()) << c.reply.body;
        if (c.dialogStays)
        {
            EXPECT_EQ(c.heading, TextIn("EmailDialog", "EmailHeading")->GetText());
        }
        // Sent as typed, the leading blank too: only the check trims.
        EXPECT_EQ((std::vector<std::string>{
                      "/signup?YMLP0=%20sgt.vasq%2Bnews%40outpost.krelvane.org&YMLPID=vunoqixtrad"}),
                  server.Targets());
        // The address stays as sent until the dialog opens again.
        EXPECT_FALSE(field->IsEditable());
        Type("x");
        EXPECT_EQ(" sgt.vasq+news@outpost.krelvane.org", field->GetText());
    }
}

// A server that cannot be reached is the one failure the heading names; the
// game ships with no newsletter address at all, which reaches none either.
TEST_F(MainMenuTest, ASignUpThatReachesNoServerSaysSo)
{
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(CLocalHttpServer::ClosedPort()) + "/signup";
    for (const std::string& address : {closed, std::string()})
    {
        CConstantManager::GetInstance().SetString("EmailSignupURL", address);
        m_host.m_stack.DeleteAllStates();
        Open();
        m_menu->OnUIEvent("NotifyMe", nullptr);
        Type("a@b.cd");
        m_menu->OnUIEvent("SubscribeEmail", nullptr);
        WaitForSignup();
        ASSERT_FALSE(m_menu->IsSignupInFlight()) << address;
        EXPECT_TRUE(Group("EmailDialog")->IsVisible()) << address;
        EXPECT_EQ("Internet Error! Could not send email.", TextIn("EmailDialog", "EmailHeading")->GetText())
            << address;
        EXPECT_FALSE(SubscribeButton()->IsSelected()) << "sent again with SUBSCRIBE";

        m_menu->OnUIEvent("NotifyMe", nullptr);
        EXPECT_TRUE(TextIn("EmailDialog", "EmailField")->IsEditable());
        EXPECT_EQ("YOUR EMAIL", TextIn("EmailDialog", "EmailField")->GetText());
    }
}

// The menu's end waits for a sign-up still running: by the time it is gone
// the transfer has ended (here at its time-out) and said so.
TEST_F(MainMenuTest, LeavingDuringASignUpWaitsForTheTransfer)
{
    CLocalHttpServer server;
    server.Route("/signup", {200, "", "", true}); // never answers
    CConstantManager::GetInstance().SetString("EmailSignupURL", server.URL("/signup"));
    Open();
    HttpTimeouts brief;
    brief.totalMs = 400;
    m_menu->GetSignupRequest().SetTimeouts(brief);
    m_menu->OnUIEvent("NotifyMe", nullptr);
    Type("a@b.cd");
    CLogCapture log;
    m_menu->OnUIEvent("SubscribeEmail", nullptr);
    EXPECT_TRUE(m_menu->IsSignupInFlight());
    EXPECT_FALSE(m_menu->GetSignupRequest().IsDone());
    m_host.m_stack.DeleteAllStates();
    m_menu = nullptr;
    EXPECT_TRUE(log.Contains("HTTP: request failed: Timeout was reached")) << log.Text();
    EXPECT_EQ((std::vector<std::string>{"/signup?YMLP0=a%40b.cd&YMLPID=vunoqixtrad"}), server.Targets());
}

// Sending again while a sign-up runs is not refused: the new request waits
// for the old one's transfer and then goes out.
TEST_F(MainMenuTest, ASecondSendDuringASignUpGoesOutAfterTheFirst)
{
    CLocalHttpServer server;
    server.Route("/signup", {200, "Thank you", "", false, false, 200});
    CConstantManager::GetInstance().SetString("EmailSignupURL", server.URL("/signup"));
    Open();
    m_menu->OnUIEvent("NotifyMe", nullptr);
    Type("a@b.cd");
    m_menu->OnUIEvent("SubscribeEmail", nullptr);
    ASSERT_TRUE(m_menu->IsSignupInFlight());
    m_menu->OnUIEvent("SubscribeEmail", nullptr);
    WaitForSignup();
    EXPECT_EQ((std::vector<std::string>{"/signup?YMLP0=a%40b.cd&YMLPID=vunoqixtrad",
                                        "/signup?YMLP0=a%40b.cd&YMLPID=vunoqixtrad"}),
              server.Targets());
}

TEST_F(MainMenuTest, EmailAddressRule)
{
    for (const char* good :
         {"a@b.cd", "first.last+tag@sub.example.museum", "  x_y%z@host-1.org  ", "a@b.info"})
        EXPECT_TRUE(CMenuGameState::IsEmailAddress(good)) << good;
    for (const char* bad : {"", "a@b.c", "a@b.c0m", "ab.cd", "a@.cd@", "a b@c.de", "a@b", "YOUR EMAIL"})
        EXPECT_FALSE(CMenuGameState::IsEmailAddress(bad)) << bad;
}

TEST_F(MainMenuTest, UpdateNoticeCountsTheDaysToTheNextUpdate)
{
    const long long day = 86400;
    struct Case
    {
        long long now, start, period;
        const char* text;
    };
    const Case cases[] = {
        {1000 * day, 0, 7 * day, "Update Coming Soon"},
        {1000 * day, 900 * day, 0, "Update Coming Soon"},
        {1000 * day, 998 * day, 7 * day, "Update in 5 Days"},
        {1000 * day + 1, 998 * day, 7 * day, "Update in 5 Days"},
        {1000 * day, 993 * day, 7 * day, "Update in 7 Days"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, CMenuGameState::UpdateNoticeText(c.now, c.start, c.period));
}

TEST_F(MainMenuTest, SplashSwingsOnceEveryTwentyFiveSeconds)
{
    float sway, yOffset, scale;
    // A 480 x 270 picture in a 1024 x 768 window: the height decides the scale.
    CMenuGameState::SplashPlacement(480, 270, 1024, 768, 0, sway, yOffset, scale);
    EXPECT_FLOAT_EQ(768.0f / 270.0f, scale);
    EXPECT_FLOAT_EQ(0.0f, sway);
    EXPECT_FLOAT_EQ(0.0f, yOffset);
    const float overflow = (480.0f * scale - 1024.0f) * 0.5f;
    CMenuGameState::SplashPlacement(480, 270, 1024, 768, 6250, sway, yOffset, scale);
    EXPECT_NEAR(overflow, sway, 0.01f);
    CMenuGameState::SplashPlacement(480, 270, 1024, 768, 18750, sway, yOffset, scale);
    EXPECT_NEAR(-overflow, sway, 0.01f);
    // A wide window: the width (with a tenth to spare) decides it.
    CMenuGameState::SplashPlacement(480, 270, 2000, 400, 0, sway, yOffset, scale);
    EXPECT_FLOAT_EQ(2200.0f / 480.0f, scale);
    EXPECT_FLOAT_EQ((400.0f - 270.0f * scale) * 0.5f, yOffset);
}

TEST_F(MainMenuTest, TheFirstStoryOfTheNewsShowsOnce)
{
    struct Case
    {
        const char* urgent;
        bool shown;
    };
    const Case cases[] = {{"True", true}, {"true", false}};
    for (const Case& c : cases)
    {
        CLocalHttpServer server;
        server.Route("/news", {200,
                               std::string("<news><story><title>Patch day</title><text>Hives hit harder."
                                           "</text><urgent>") +
                                   c.urgent +
                                   "</urgent><action>READ</action><link>notes/patch.html</link></story>"
                                   "<story><title>Second</title></story></news>",
                               "", false});
        CNewsFeed& feed = CNewsFeed::GetInstance();
        ASSERT_TRUE(feed.StartNewsFetch(server.URL("/news"), "krelvane", "1.02.2"));
        for (int i = 0; i < 3000 && !feed.IsReady(); ++i)
            SDL_Delay(2);
        ASSERT_TRUE(feed.IsReady());
        m_host.m_stack.DeleteAllStates();
        Open();
        CUIGroup* news = Group("NewsGroup");
        EXPECT_EQ(c.shown, news->IsVisible()) << c.urgent;
        EXPECT_EQ("Patch day", TextIn("NewsGroup", "NewsTitle")->GetText());
        EXPECT_EQ("Hives hit harder.", TextIn("NewsGroup", "NewsText")->GetText());
        EXPECT_EQ(m_menu->GetUI().GetSwatchColour(c.shown ? "NewsUrgent" : "NewsNormal"),
                  TextIn("NewsGroup", "NewsTitle")->GetColour());
        EXPECT_EQ("notes/patch.html", m_menu->GetNewsLink());
    }
}

// The news is looked at only in a step whose slide-out did not end: the
// step that leaves the menu leaves the news for when the player comes back.
TEST_F(MainMenuTest, TheStepThatLeavesTheMenuDoesNotShowTheNews)
{
    CLocalHttpServer server;
    server.Route("/news",
                 {200, "<news><story><title>Alert</title><urgent>True</urgent></story></news>", "", false});
    CNewsFeed& feed = CNewsFeed::GetInstance();
    ASSERT_TRUE(feed.StartNewsFetch(server.URL("/news"), "krelvane", "1.02.2"));
    for (int i = 0; i < 3000 && !feed.IsReady(); ++i)
        SDL_Delay(2);
    ASSERT_TRUE(feed.IsReady());
    Open();
    ASSERT_TRUE(Group("NewsGroup")->IsVisible());

    m_menu->OnUIEvent("ChangeMenu:Credits", nullptr);
    Steps(CFrontEndState::kSlideOutCountdownMs / CGameStateStack::kStepMs - 1);
    ASSERT_EQ(m_menu, Current());
    // A new layout forgets the news; the next step ends the slide-out.
    m_menu->OnVideoModeChanged(false);
    EXPECT_FALSE(Group("NewsGroup")->IsVisible());
    Steps(1);
    EXPECT_FALSE(Group("NewsGroup")->IsVisible());
    // The credits come at the next step; the menu below is not updated then.
    Steps(1);
    EXPECT_EQ(GS_CREDITS, CurrentKind());
    EXPECT_FALSE(Group("NewsGroup")->IsVisible());
}
