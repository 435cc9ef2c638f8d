// The profile selection screen on its shipped screen file: the list of cloud
// profiles, choosing, creating, deleting, and logging in to the main menu.
#include "MenuScreenFixture.h"

#include "frontend/ProfileMenuState.h"
#include "online/Profile.h"
#include "support/TempDir.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UITextRect.h"

#include <SDL.h>

using namespace frontendtest;

namespace
{
// The tests do not aim a mouse at widgets: they hand the screen the event a click would report and
// then read its widgets, the cloud files and the state on top of the stack.
class ProfileMenuTest : public MenuScreenFixture
{
protected:
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        // The profile is a singleton, so one left over from elsewhere would make the screen start
        // with somebody logged in.
        CProfile::GetInstance().Load(""); // no profile logged in yet
    }
    CProfileMenuState* Open()
    {
        m_screen = m_host.Push(GS_PROFILE_MENU, std::make_unique<CProfileMenuState>(&m_host, CParamMap()));
        // One step enters the screen but leaves its panels sliding, which is why tests that click
        // first run about 40 more.
        m_host.Step(); // entered
        return m_screen;
    }
    CUIButtonList* List()
    {
        return m_screen->GetUI().GetChild("Profiles")->ToCUIGroup()->GetChild("NameList")->ToCUIButtonList();
    }
    // The names of the list's items, top to bottom.
    std::vector<std::string> ListedIds()
    {
        // Child names carry the "#Item:" prefix, while clicks and FindItem use the ID without it.
        std::vector<std::string> ids;
        for (CUIElement* child : List()->GetChildren())
            ids.push_back(child->GetName());
        return ids;
    }
    CUITextRect* Field()
    {
        return m_screen->GetUI()
            .GetChild("FieldGroup")
            ->ToCUIGroup()
            ->GetChild("ProfileField")
            ->ToCUITextRect();
    }
    CUIInplaceButton* Button(const char* name)
    {
        return m_screen->GetUI().GetChild(name)->ToCUIInplaceButton();
    }
    bool Shown(const char* name) { return m_screen->GetUI().GetChild(name)->IsVisible(); }
    // What a click on a list item reports to the screen.
    void ClickItem(const std::string& id) { m_screen->OnUIEvent("ProfileClick:" + id, List()); }
    // The login button is passed as the sender for each event, since the event text tells the
    // screen what to do.
    void Click(const std::string& event) { m_screen->OnUIEvent(event, Button("LoginButton")); }

    // The stack owns the screen, so the pointer is stale once the states are deleted, until Open
    // sets it again.
    CProfileMenuState* m_screen = nullptr;
};
} // namespace

TEST_F(ProfileMenuTest, ListsUpToFiveProfilesInFileNameOrder)
{
    struct Case
    {
        int profiles;
        std::vector<std::string> ids;
    };
    // Five profiles fill the list and the NewProfile item goes. With six, profile14.xml is left
    // out as the last in order.
    const Case cases[] = {
        {0, {"#Item:NewProfile"}},
        {2, {"#Item:SelectProfile:profile1.xml", "#Item:SelectProfile:profile10.xml", "#Item:NewProfile"}},
        {5,
         {"#Item:SelectProfile:profile1.xml", "#Item:SelectProfile:profile10.xml",
          "#Item:SelectProfile:profile11.xml", "#Item:SelectProfile:profile12.xml",
          "#Item:SelectProfile:profile13.xml"}},
        {6,
         {"#Item:SelectProfile:profile1.xml", "#Item:SelectProfile:profile10.xml",
          "#Item:SelectProfile:profile11.xml", "#Item:SelectProfile:profile12.xml",
          "#Item:SelectProfile:profile13.xml"}},
    };
    for (const Case& c : cases)
    {
        boost::filesystem::remove_all(Cloud());
        // A file that is no profile lies in the cloud in each case and must not be listed.
        SteamRemoteStorage().FileWrite("dummy.txt", "DEADBEEF", 8);
        // The first profile is number 1 and the next ones 10, 11 and so on: with i = 5 the file is
        // profile14.xml.
        for (int i = 0; i < c.profiles; ++i)
            PutInCloud("profile" + std::to_string(i == 0 ? 1 : 9 + i) + ".xml", "P" + std::to_string(i));
        // The old screen is removed so that Open builds one that reads the changed cloud.
        m_host.m_stack.DeleteAllStates();
        Open();
        EXPECT_EQ(c.ids, ListedIds()) << c.profiles;
        EXPECT_EQ("SELECT PROFILE", Field()->GetText());
        // Both buttons count as selected while no profile is chosen, and the login button stops
        // being so once there is something to log in to.
        EXPECT_TRUE(Button("LoginButton")->IsSelected());
        EXPECT_TRUE(Button("DeleteButton")->IsSelected());
    }
}

TEST_F(ProfileMenuTest, ChoosingAProfileAndLoggingInOpensTheMainMenu)
{
    PutInCloud("profile1.xml", "Ann");
    PutInCloud("profile2.xml", "Bo");
    Open();
    Steps(40); // slid in
    ClickItem("SelectProfile:profile2.xml");
    EXPECT_EQ("profile2.xml", m_screen->GetSelectedFile());
    EXPECT_EQ("Bo", Field()->GetText());
    EXPECT_FALSE(Field()->IsEditable());
    EXPECT_FALSE(Button("LoginButton")->IsSelected());
    EXPECT_EQ("Login", Button("LoginButton")->GetEventHandler(UIE_ONCLICK));
    EXPECT_TRUE(List()->FindItem("SelectProfile:profile2.xml")->IsSelected());

    // Login only starts the panels sliding out; the change to the main menu comes when the slide
    // is over.
    Click("Login");
    // Further events wait for the slide: this Exit never happens.
    Click("Exit");
    AfterSlide();
    EXPECT_EQ(0, m_host.m_quits);
    EXPECT_EQ(GS_MENU, CurrentKind());
    EXPECT_EQ("Bo", CProfile::GetInstance().GetName());
    EXPECT_EQ("profile2.xml", Preferences::GetInstance().GetLastProfile());
    // The choice must reach the file as well as the object in memory, or the next start would not
    // know it.
    EXPECT_NE(std::string::npos, CTempDir::Read(m_dir.Path() + "/user/pref.xml").find("profile2.xml"));
}

TEST_F(ProfileMenuTest, TypingANewNameCreatesTheProfileAndLogsIn)
{
    // With profile1.xml taken, the new profile has to get the next number, profile2.xml.
    PutInCloud("profile1.xml", "Ann");
    Open();
    Steps(40);
    ClickItem("NewProfile");
    EXPECT_EQ("NEW PROFILE", Field()->GetText());
    EXPECT_TRUE(Field()->IsEditable());
    EXPECT_TRUE(Shown("FieldGroup"));
    EXPECT_EQ("CREATE", Button("LoginButton")->GetChild("Text")->ToCUITextRect()->GetText());
    EXPECT_TRUE(Button("LoginButton")->IsSelected()) << "the placeholder is no name";

    // Refused: text of several bytes at once, and characters outside the set.
    for (const char* typed : {"S", "g", "t", "-", "^", "ab", " ", "7", " "})
        m_screen->OnTextInput(typed);
    // The accepted inputs are S, g, t, a blank, 7 and a blank. The hyphen, the caret and "ab"
    // leave no trace.
    EXPECT_EQ("Sgt 7 ", Field()->GetText());
    EXPECT_FALSE(Button("LoginButton")->IsSelected());

    // Return does the work of the CREATE button: the file is written at once, before the slide
    // ends.
    m_screen->OnKey(SDLK_RETURN, 0, true, false);
    // The new profile takes the name as typed (reading it back drops the blank).
    EXPECT_NE(std::string::npos, CTempDir::Read(Cloud() + "/profile2.xml").find("<Name>Sgt 7 </Name>"))
        << CTempDir::Read(Cloud() + "/profile2.xml");
    AfterSlide();
    EXPECT_EQ(GS_MENU, CurrentKind());
    EXPECT_EQ("profile2.xml", CProfile::GetInstance().GetFileName());
    EXPECT_EQ("Sgt 7", CProfile::GetInstance().GetName());
    EXPECT_EQ("profile2.xml", Preferences::GetInstance().GetLastProfile());
}

TEST_F(ProfileMenuTest, NameRules)
{
    // Surrounding blanks do not count, so a name of blanks is empty and the placeholder is
    // recognised with blanks around it.
    for (const char* name : {"", "   ", "NEW PROFILE", "  NEW PROFILE "})
        EXPECT_FALSE(CProfileMenuState::IsAcceptableName(name)) << name;
    // Only the exact placeholder is refused; a longer name that begins with it is fine.
    for (const char* name : {"Ann", " Bo ", "NEW PROFILE 2"})
        EXPECT_TRUE(CProfileMenuState::IsAcceptableName(name)) << name;
    for (const char* typed : {"a", "Z", "0", " "})
        EXPECT_TRUE(CProfileMenuState::IsNameCharacter(typed)) << typed;
    // A name character is one byte long, so an accented letter in UTF-8, which takes two, is
    // refused. A tab is not accepted as a blank.
    for (const char* typed : {"", "-", "^", "ab", "\xc3\xa9", "\t"})
        EXPECT_FALSE(CProfileMenuState::IsNameCharacter(typed)) << typed;
}

TEST_F(ProfileMenuTest, TheRememberedProfileLogsInAtOnceOnlyOnTheFirstArrival)
{
    PutInCloud("profile1.xml", "Ann");
    // This has to be set before Open, because the screen looks for a remembered profile as it is
    // first entered.
    Preferences::GetInstance().SetLastProfile("profile1.xml");
    Open();
    // The step in Open enters the screen, and this one carries out the change to the main menu
    // that it asked for.
    m_host.Step();
    ASSERT_EQ(GS_MENU, CurrentKind());
    EXPECT_EQ("Ann", CProfile::GetInstance().GetName());

    // The main menu's "Exit": back here, the remembered profile is forgotten,
    // the logged-in one stays selected, and nothing logs in by itself.
    m_host.m_stack.PopCurrent();
    m_host.Step();
    ASSERT_EQ(m_screen, Current());
    EXPECT_EQ("", Preferences::GetInstance().GetLastProfile());
    EXPECT_EQ("profile1.xml", m_screen->GetSelectedFile());
    // The wait gives a second automatic login time to happen, so the check after it means
    // something.
    Steps(40);
    EXPECT_EQ(m_screen, Current());
}

TEST_F(ProfileMenuTest, ARememberedProfileThatNoLongerLoadsLeavesTheChoice)
{
    PutInCloud("profile1.xml", "Ann");
    // No file of this name is in the cloud, so the automatic login fails and the screen stays.
    Preferences::GetInstance().SetLastProfile("profile7.xml");
    Open();
    Steps(40);
    EXPECT_EQ(m_screen, Current());
    // And a chosen profile that was damaged meanwhile changes nothing either.
    ClickItem("SelectProfile:profile1.xml");
    // The file is replaced after it was selected, so the damage comes to light only when the login
    // loads it.
    SteamRemoteStorage().FileWrite("profile1.xml", "<Profile>", 9);
    Click("Login");
    AfterSlide();
    EXPECT_EQ(m_screen, Current());
    // A failed login does not store its profile as the last one, so the old value remains.
    EXPECT_EQ("profile7.xml", Preferences::GetInstance().GetLastProfile());
}

TEST_F(ProfileMenuTest, AnOldProfileWarnsBeforeTheMainMenu)
{
    // The third argument is the version written into the profile, and 0.9 is old enough to bring
    // up the warning.
    PutInCloud("profile1.xml", "Ann", "0.9");
    Preferences::GetInstance().SetLastProfile("profile1.xml");
    Open();
    m_host.Step();
    EXPECT_EQ(m_screen, Current());
    EXPECT_TRUE(Shown("BetaWarningDialog"));
    // Closing the warning lets the login go on, so one more step reaches the main menu without
    // another click.
    m_screen->OnUIEvent("CloseBetaDialog", Button("LoginButton"));
    m_host.Step();
    EXPECT_FALSE(m_screen->GetUI().GetChild("BetaWarningDialog")->IsVisible());
    EXPECT_EQ(GS_MENU, CurrentKind());
}

TEST_F(ProfileMenuTest, DeletionWaitsForConfirmation)
{
    PutInCloud("profile1.xml", "Ann");
    PutInCloud("profile2.xml", "Bo");
    Open();
    Steps(40);
    ClickItem("SelectProfile:profile1.xml");
    Click("DeleteProfile");
    EXPECT_TRUE(Shown("ConfirmDialog"));
    // Cancelling must leave the file alone and keep the selection, since the second DeleteProfile
    // follows without a new choice.
    Click("CancelDelete");
    EXPECT_FALSE(Shown("ConfirmDialog"));
    EXPECT_TRUE(SteamRemoteStorage().FileExists("profile1.xml"));

    Click("DeleteProfile");
    Click("ConfirmDelete");
    EXPECT_FALSE(Shown("ConfirmDialog"));
    EXPECT_FALSE(SteamRemoteStorage().FileExists("profile1.xml"));
    // The list is rebuilt at once, and the selection is cleared so that nothing points at the
    // deleted file.
    EXPECT_EQ((std::vector<std::string>{"#Item:SelectProfile:profile2.xml", "#Item:NewProfile"}),
              ListedIds());
    EXPECT_EQ("", m_screen->GetSelectedFile());
}

TEST_F(ProfileMenuTest, ExitEndsTheGameAfterTheSlide)
{
    Open();
    Steps(40);
    Click("Exit");
    // The click alone must not quit; the request reaches the host when the panels have slid out.
    EXPECT_EQ(0, m_host.m_quits);
    AfterSlide();
    EXPECT_EQ(1, m_host.m_quits);
}

// A user folder that cannot be made or written: the player hears of it once,
// when the game first shows its profiles, not on every return to the screen.
// A profile that cannot be written selects nothing: the login that follows
// finds nothing to open and the panels come back, with no notice.
TEST_F(ProfileMenuTest, AnUnwritableUserFolderIsSaidOnceAndAFailedCreateOpensNothing)
{
    // A plain file stands where the parent folder should be, so creating the folder fails whatever
    // rights the user has.
    m_dir.Write("in-the-way", "a file where a folder should be");
    const std::string folder = m_dir.Path() + "/in-the-way/user";
    // The alias points USER at the blocked folder until the end of the test, and it must be in
    // place before the screen opens.
    CAliasScope user("USER", folder);
    Open();
    CUIGroup* notice = m_screen->GetUI().GetChild("NoticeDialog")->ToCUIGroup();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ("NOTHING CAN BE SAVED", notice->GetChild("NoticeDialogHeading")->ToCUITextRect()->GetText());
    EXPECT_EQ(folder, notice->GetChild("NoticeDialogLine1")->ToCUITextRect()->GetText());
    m_screen->OnUIEvent("CloseNotice", Button("LoginButton"));
    EXPECT_FALSE(notice->IsVisible());
    // Entering the screen as if a state above it had been popped stands for the player coming back
    // from the main menu.
    m_screen->Enter(ENTER_AFTER_POP);
    EXPECT_FALSE(notice->IsVisible()) << "said once";

    Steps(40);
    // The failure covers just the creation of the profile and is switched off before the slide, so
    // later cloud writes work.
    SteamRemoteStorage().InjectWriteFailure(true);
    ClickItem("NewProfile");
    for (const char* typed : {"A", "n", "n"})
        m_screen->OnTextInput(typed);
    m_screen->OnKey(SDLK_RETURN, 0, true, false);
    SteamRemoteStorage().InjectWriteFailure(false);
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_EQ("", m_screen->GetSelectedFile());
    EXPECT_EQ("SELECT PROFILE", Field()->GetText());
    // The login is queued although the creation failed. When the slide ends there is no file to
    // load, so the screen stays and its panels return.
    EXPECT_EQ("Login", m_screen->GetPendingAction());
    AfterSlide();
    EXPECT_EQ(m_screen, Current());
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_FALSE(m_screen->IsActionPending()) << "the panels slide back in";
    EXPECT_EQ(1u, ListedIds().size()) << "only NEW PROFILE";

    // Once the folder takes files again, a new try goes through.
    ClickItem("NewProfile");
    // The USER folder is still blocked here. Only writes to the cloud work again, and that is
    // enough to create the profile and log in.
    for (const char* typed : {"A", "n", "n"})
        m_screen->OnTextInput(typed);
    m_screen->OnKey(SDLK_RETURN, 0, true, false);
    AfterSlide();
    EXPECT_EQ(GS_MENU, CurrentKind());
}

// Importing old profiles lists the copies and says nothing.
TEST_F(ProfileMenuTest, ImportingOldProfilesListsTheCopies)
{
    for (int localProfiles : {0, 1, 2})
    {
        SCOPED_TRACE(localProfiles);
        boost::filesystem::remove_all(Cloud());
        // Both the cloud and the user folder are emptied, or copies and old files of the previous
        // round would add to the count.
        boost::filesystem::remove_all(m_dir.Path() + "/user");
        boost::filesystem::create_directories(m_dir.Path() + "/user");
        SteamRemoteStorage().FileWrite("dummy.txt", "DEADBEEF", 8);
        // The old profiles lie in the user folder, not in the cloud, and hold only a name.
        for (int i = 1; i <= localProfiles; ++i)
            m_dir.Write("user/profile" + std::to_string(i) + ".xml", "<Profile><Name>Old</Name></Profile>");
        m_host.m_stack.DeleteAllStates();
        Open();
        Steps(40);
        // Import, like deletion, asks first; the copying waits for ConfirmImport.
        Click("SteamCloudImport");
        Click("ConfirmImport");
        EXPECT_FALSE(m_screen->IsNoticeShown());
        EXPECT_FALSE(Shown("ConfirmImportDialog"));
        // The extra item is NewProfile, so two old profiles make three entries and none leaves
        // one.
        EXPECT_EQ(static_cast<size_t>(localProfiles + 1), ListedIds().size()) << "the copies are listed";
    }
}
