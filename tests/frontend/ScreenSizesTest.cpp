// Every front-end screen as the player sees it in the common window sizes,
// on the shipped screen files in the game's fonts: no text leaves the window
// no two texts are printed over each other and every text stands out from
// its ground. Set KRELVANE_SIZES_DIR to a
// folder to get each picture there as <screen>_<width>x<height>.ppm.
#include "frontend/CampaignGameState.h"
#include "frontend/CreditsGameState.h"
#include "frontend/CustomGameState.h"
#include "frontend/DailyChallengeGameState.h"
#include "frontend/DebugLevelGameState.h"
#include "frontend/EndgameState.h"
#include "frontend/LoadingGameState.h"
#include "frontend/MenuGameState.h"
#include "frontend/OptionGameState.h"
#include "frontend/ProfileMenuState.h"
#include "frontend/RecLoadGameState.h"
#include "frontend/SkirmishMenuGameState.h"
#include "online/Profile.h"
#include "platform/SteamClient.h"

#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/ReadBackFile.h"
#include "support/TempDir.h"
#include "support/TextProbe.h"
#include "support/fakes/FakeLevelBuilder.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"

#include "OptionsScreenFixture.h"

#include <SDL.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace
{
struct WindowSize
{
    int width;
    int height;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

std::string WindowSizeName(const ::testing::TestParamInfo<WindowSize>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Long enough for every screen's panels to slide in and their lists to load.
constexpr int kSettleSteps = 90;
// Below this contrast ratio a text is hard to make out on its ground
// (dimmed texts of disabled buttons still pass).
constexpr float kReadableContrast = 2.0f;
constexpr uint32_t kSaturdayOfWeek7 = 1392465600u;
// A patience guard for a loaded machine while a level is built, not a timing.
constexpr int kReadySteps = 20000;

class ScreenSizesTest : public CGameLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    ScreenSizesTest() : CGameLookTest(GetParam().width, GetParam().height) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_host.m_width = GetParam().width;
        m_host.m_height = GetParam().height;
        m_host.m_modes = {{1920, 1080}, {1366, 768}, {1280, 720}, {1024, 768}};
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
        setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
        unsetenv("KRELVANE_STEAM_FAIL");
        ASSERT_TRUE(m_client.Init());
        m_client.SetServerTimeForTests(kSaturdayOfWeek7);
        boost::filesystem::create_directories(m_client.GetFolder());
        m_client.GetLeaderboards().SetFolder(m_client.GetFolder());
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CGameLookTest::TearDown();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_client.RunCallbacks();
            m_host.Step();
        }
    }
    // Draws the current screen, keeps its picture when asked and checks its texts.
    void Look(const std::string& name)
    {
        CGameState* screen = m_host.m_stack.GetCurrentState();
        ASSERT_NE(nullptr, screen) << name;
        Look(*screen, name);
    }
    // Returns the texts drawn, for checks of what a screen shows.
    std::vector<CTextProbe::DrawnText> Look(CGameState& screen, const std::string& name, bool strict = true)
    {
        const int width = GetParam().width;
        const int height = GetParam().height;
        CTextProbe probe;
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        screen.Draw(CGameStateStack::kStepMs);
        if (const char* dir = std::getenv("KRELVANE_SIZES_DIR"))
            SaveReadBuffer(std::string(dir) + "/" + name + "_" + std::to_string(width) + "x" +
                               std::to_string(height) + ".ppm",
                           width, height);
        if (strict)
        {
            probe.ExpectInsideWindow(width, height, name);
            probe.ExpectNoOverlaps(name);
            probe.ExpectContrast(kReadableContrast, name);
        }
        return probe.Texts();
    }
    template <class State> State* Open(int kind, std::unique_ptr<State> state)
    {
        m_host.m_stack.DeleteAllStates();
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
        State* raw = m_host.Push(kind, std::move(state));
        Steps(kSettleSteps);
        return raw;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_dir;
    CAliasScope m_user{"USER", m_dir.Path()};
    CProfile m_profile;
    frontendtest::CDisplayHost m_host;
    CSteamClient m_client;
};

// Every menu button below the container carries its caption on its own
// background, shown or not; each that the player sees (shown, inside the
// window, in groups drawn by their offset and scale alone) has one and prints
// it there. everyCaption asks for a caption on the hidden ones too. toWindow
// takes a rectangle of the container into window pixels, or is empty when the
// container is drawn some other way. Counts the buttons.
int ExpectCaptionsOnButtons(CUIParent& container, bool shown, bool everyCaption,
                            const std::function<bool(const rectf&, rectf&)>& toWindow,
                            const std::vector<CTextProbe::DrawnText>& drawn, int width, int height,
                            const std::string& where)
{
    int buttons = 0;
    for (CUIElement* child : container.GetChildren())
    {
        const bool childShown = shown && child->IsVisible() && !child->IsRemoved();
        auto* inner = dynamic_cast<CUIParent*>(child);
        if (inner == nullptr)
            continue;
        const bool plain = child->ToCUIGroup() != nullptr || child->ToCUIInplaceButton() != nullptr;
        std::function<bool(const rectf&, rectf&)> innerToWindow;
        if (plain && toWindow)
            innerToWindow = [inner, &toWindow](const rectf& r, rectf& out)
            { return toWindow(inner->RectToOuter(r), out); };
        if (CUIInplaceButton* button = child->ToCUIInplaceButton())
        {
            ++buttons;
            const std::string name = where + ": " + child->GetName();
            CUITextRect* caption = button->GetChild("Text")->ToCUITextRect();
            CUIElement* background = button->GetChild("Background");
            EXPECT_NE(nullptr, caption) << name << " has no caption";
            EXPECT_FALSE(button->IsPlaceholder(background)) << name << " has no background";
            if (caption == nullptr || button->IsPlaceholder(background))
                continue;
            if (childShown || everyCaption)
                EXPECT_FALSE(caption->GetText().empty()) << name << " has an empty caption";
            const rectf text = caption->GetBounds();
            const rectf back = background->GetBounds();
            EXPECT_TRUE(text.minX >= back.minX && text.maxX <= back.maxX && text.minY >= back.minY &&
                        text.maxY <= back.maxY)
                << name << "'s caption \"" << caption->GetText() << "\" lies off its background";
            rectf onWindow;
            if (childShown && innerToWindow && innerToWindow(back, onWindow) && onWindow.minX >= 0.0f &&
                onWindow.minY >= 0.0f && onWindow.maxX <= width && onWindow.maxY <= height)
            {
                const bool printed = std::any_of(drawn.begin(), drawn.end(),
                                                 [&](const CTextProbe::DrawnText& t)
                                                 {
                                                     return t.text == caption->GetText() &&
                                                            t.window.minX >= onWindow.minX - 0.5f &&
                                                            t.window.maxX <= onWindow.maxX + 0.5f &&
                                                            t.window.minY >= onWindow.minY - 0.5f &&
                                                            t.window.maxY <= onWindow.maxY + 0.5f;
                                                 });
                EXPECT_TRUE(printed) << name << " does not print \"" << caption->GetText() << "\" on itself";
            }
            continue;
        }
        buttons += ExpectCaptionsOnButtons(*inner, childShown, everyCaption, innerToWindow, drawn, width,
                                           height, where);
    }
    return buttons;
}

// A profile with these lessons and missions won.
void MakeWinner(CProfile& profile, std::initializer_list<const char*> won)
{
    std::string actions;
    for (const char* name : won)
        actions += std::string("<action type=\"CompleteOperation\" target=\"#Lesson:") + name + "\"/>";
    profile.Parse(("<Profile><CampaignActions>" + actions + "</CampaignActions></Profile>").c_str());
}
// Every lesson and mission but the last won: every marker of the map shows
// its texts.
void MakeVeteran(CProfile& profile)
{
    MakeWinner(profile, {"tutorial_basics", "tutorial_combat", "tutorial_weapons", "tutorial_grenades",
                         "tutorial_structures", "tutorial_research", "mission0", "mission0_1", "mission1",
                         "mission2", "mission3", "mission4", "mission5", "mission6", "mission7", "mission8"});
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, ScreenSizesTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{1280, 720},
                                           WindowSize{1366, 768}, WindowSize{1920, 1080}),
                         WindowSizeName);

TEST_P(ScreenSizesTest, TheMenusPrintEveryTextInsideTheWindowAndApart)
{
    // The resource loader's screen before its work is done.
    m_host.m_stack.DeleteAllStates();
    {
        CRecLoadGameState loader(&m_host, CParamMap());
        loader.Enter(ENTER_NEW);
        Look(loader, "recload");
    }

    Open(GS_PROFILE_MENU, std::make_unique<CProfileMenuState>(&m_host, CParamMap()));
    Look("profiles");

    CMenuGameState* menu = Open(GS_MENU, std::make_unique<CMenuGameState>(&m_host, CParamMap()));
    Look("mainmenu");
    menu->GetUI().GetChild("CampaignStartDialog")->SetVisible(true);
    Look("mainmenu_campaign");

    Open(GS_SKIRMISH_MENU, std::make_unique<CSkirmishMenuGameState>(&m_host, CParamMap()));
    Look("skirmish");
    Open(GS_CUSTOM_GAME, std::make_unique<CCustomGameState>(&m_host, CParamMap()));
    Look("custom");
    Open(GS_CREDITS, std::make_unique<CCreditsGameState>(&m_host, CParamMap()));
    Look("credits");
    Open(GS_ENDGAME, std::make_unique<CEndgameState>(&m_host, CParamMap()));
    Look("endgame");
    Open(GS_DEBUG_LEVELS, std::make_unique<CDebugLevelGameState>(&m_host, CParamMap()));
    Look("debuglevels");
}

// Every screen's menu buttons, their captions drawn from the screen file.
TEST_P(ScreenSizesTest, EveryMenuButtonPrintsItsCaptionOnItself)
{
    // The screen files as drawn: every button, hidden dialogs' too, has a caption.
    for (const char* file : {"profile", "mainmenu", "skirmish", "custom", "options", "debug",
                             "daily_challenge", "campaign", "templates/research_dialog"})
    {
        CUIParent drawing(nullptr);
        drawing.LoadSVG(std::string("DATA:ui/") + file + ".svg", static_cast<float>(GetParam().width),
                        static_cast<float>(GetParam().height));
        EXPECT_GT(
            ExpectCaptionsOnButtons(drawing, true, true, {}, {}, GetParam().width, GetParam().height, file),
            0)
            << file << " holds no menu button";
    }
    // The screens as the player sees them.
    const auto check = [&](const std::string& name, bool strict)
    {
        CFrontEndState* screen = dynamic_cast<CFrontEndState*>(m_host.m_stack.GetCurrentState());
        ASSERT_NE(nullptr, screen) << name;
        CUIParent& ui = screen->GetUI();
        const std::vector<CTextProbe::DrawnText> drawn = Look(*screen, name, strict);
        const auto toWindow = [&ui](const rectf& r, rectf& out)
        {
            out = ui.RectToOuter(r);
            return true;
        };
        const int buttons = ExpectCaptionsOnButtons(ui, true, false, toWindow, drawn, GetParam().width,
                                                    GetParam().height, name);
        EXPECT_GT(buttons, 0) << name << " holds no menu button";
    };
    Open(GS_PROFILE_MENU, std::make_unique<CProfileMenuState>(&m_host, CParamMap()));
    check("profiles", true);
    CMenuGameState* menu = Open(GS_MENU, std::make_unique<CMenuGameState>(&m_host, CParamMap()));
    check("mainmenu", true);
    menu->GetUI().GetChild("CampaignStartDialog")->SetVisible(true);
    check("mainmenu_campaign", true);
    Open(GS_SKIRMISH_MENU, std::make_unique<CSkirmishMenuGameState>(&m_host, CParamMap()));
    check("skirmish", true);
    CCustomGameState* custom = Open(GS_CUSTOM_GAME, std::make_unique<CCustomGameState>(&m_host, CParamMap()));
    for (int pane = 0; pane < CCustomGameState::PANE_COUNT; ++pane)
    {
        custom->SelectPane(pane);
        Steps(kSettleSteps);
        check("custom_" + CCustomGameState::GetPaneName(pane), true);
    }
    COptionGameState* options = Open(GS_OPTIONS, std::make_unique<COptionGameState>(&m_host, CParamMap()));
    for (int pane = 0; pane < COptionGameState::PANE_COUNT; ++pane)
    {
        options->SelectPane(pane, true);
        Steps(kSettleSteps);
        check("options_" + COptionGameState::GetPaneName(pane), true);
    }
    Open(GS_DEBUG_LEVELS, std::make_unique<CDebugLevelGameState>(&m_host, CParamMap()));
    check("debuglevels", true);
    auto* challenge =
        Open(GS_DAILY_CHALLENGE, std::make_unique<CDailyChallengeGameState>(&m_host, CParamMap(), m_client));
    check("challenge", true);
    challenge->OnUIEvent("Leaderboards:Gold", nullptr);
    Steps(kSettleSteps);
    check("challenge_board", true);
    MakeVeteran(m_profile);
    auto* campaign = Open(GS_CAMPAIGN, std::make_unique<CCampaignGameState>(&m_host, CParamMap(), m_profile,
                                                                            "DATA:levels/campaign.xml"));
    campaign->OnUIEvent("CloseMissionDialog", nullptr);
    Steps(kSettleSteps);
    check("campaign", true);
    // The shop's own texts are not all apart, and it lies over the markers:
    // only its buttons are looked at.
    campaign->OnUIEvent("ToggleStore", nullptr);
    Steps(kSettleSteps);
    check("campaign_shop", false);
}

TEST_P(ScreenSizesTest, TheOptionsPanesPrintEveryTextInsideTheWindowAndApart)
{
    // A new player's profile, loaded as the game loads it: it starts with
    // the shipped default bindings, which the keys pane shows.
    const std::string previousCloud = SteamRemoteStorage().GetFolder();
    SteamRemoteStorage().SetFolder(m_dir.Path() + "/cloud");
    struct LogOut
    {
        const std::string& cloud;
        ~LogOut()
        {
            CProfile::GetInstance().Load("");
            SteamRemoteStorage().SetFolder(cloud);
        }
    } logOut{previousCloud};
    const std::string profile = "<Profile><Name>Vera</Name></Profile>";
    ASSERT_TRUE(
        SteamRemoteStorage().FileWrite("profile1.xml", profile.data(), static_cast<int32_t>(profile.size())));
    ASSERT_TRUE(CProfile::GetInstance().Load("profile1.xml"));

    COptionGameState* options = Open(GS_OPTIONS, std::make_unique<COptionGameState>(&m_host, CParamMap()));
    const char* const panes[] = {"display", "graphics", "audio", "game", "keys"};
    std::vector<CTextProbe::DrawnText> keysPane;
    for (int pane = 0; pane < COptionGameState::PANE_COUNT; ++pane)
    {
        options->SelectPane(pane, true);
        Steps(kSettleSteps);
        const std::string name = std::string("options_") + panes[pane];
        std::vector<CTextProbe::DrawnText> texts = Look(*m_host.m_stack.GetCurrentState(), name);
        if (pane == COptionGameState::PANE_KEY)
            keysPane = std::move(texts);
    }

    // Every action row on the screen prints its bound key on its own line,
    // right of its name (a key such as "`" inks only the top of the line).
    int rowsShown = 0;
    for (const KeyPaneAction& action : options->GetKeyActions())
    {
        auto name = std::find_if(keysPane.begin(), keysPane.end(),
                                 [&](const CTextProbe::DrawnText& t) { return t.text == action.Name; });
        if (name == keysPane.end())
            continue; // scrolled out of the list
        ++rowsShown;
        EXPECT_NE(0, action.key) << action.Name << " has no key in a new profile";
        const bool keyShown = std::any_of(keysPane.begin(), keysPane.end(),
                                          [&](const CTextProbe::DrawnText& t)
                                          {
                                              return t.text == KeyDisplayName(action.key) &&
                                                     t.window.minX > name->window.maxX &&
                                                     t.window.minY < name->window.maxY &&
                                                     t.window.maxY > name->window.minY;
                                          });
        EXPECT_TRUE(keyShown) << "no \"" << KeyDisplayName(action.key) << "\" beside " << Describe(*name);
    }
    EXPECT_GT(rowsShown, 0) << "the keys pane shows no action";
}

TEST_P(ScreenSizesTest, TheCampaignMapPrintsEveryTextInsideTheWindowAndApart)
{
    MakeVeteran(m_profile);
    auto* campaign = Open(GS_CAMPAIGN, std::make_unique<CCampaignGameState>(&m_host, CParamMap(), m_profile,
                                                                            "DATA:levels/campaign.xml"));
    campaign->OnUIEvent("CloseMissionDialog", nullptr);
    Steps(kSettleSteps);
    Look("campaign");
}

// A new player after the armoury: the first mission's marker lit beside the
// fourth lesson's, the rest dim, and no dialog over them.
TEST_P(ScreenSizesTest, TheFirstMissionOpenBesideTheFourthLessonPrintsItsTextsApart)
{
    MakeWinner(m_profile, {"tutorial_basics", "tutorial_combat", "tutorial_weapons"});
    Open(GS_CAMPAIGN,
         std::make_unique<CCampaignGameState>(&m_host, CParamMap(), m_profile, "DATA:levels/campaign.xml"));
    Look("campaign_first_mission");
}

// A player who skipped the training: Landfall's dialog comes up by itself,
// and its START and CLOSE stand on its panel, as do the archive's REPLAY and
// CLOSE on theirs, whether the map opened at this size or at the smallest
// and the window was then switched to this one.
TEST_P(ScreenSizesTest, TheMissionDialogsKeepTheirButtonsOnTheirPanels)
{
    MakeWinner(m_profile, {"tutorial_basics", "tutorial_combat", "tutorial_weapons", "tutorial_grenades",
                           "tutorial_structures", "tutorial_research"});
    for (const bool switched : {false, true})
    {
        SCOPED_TRACE(switched ? "after a size switch" : "opened at this size");
        if (switched)
        {
            m_host.m_width = 1024;
            m_host.m_height = 768;
        }
        auto* campaign = Open(GS_CAMPAIGN, std::make_unique<CCampaignGameState>(
                                               &m_host, CParamMap(), m_profile, "DATA:levels/campaign.xml"));
        if (switched)
        {
            m_host.m_width = GetParam().width;
            m_host.m_height = GetParam().height;
            campaign->OnVideoModeChanged(false);
            Steps(kSettleSteps);
        }
        const std::string suffix = switched ? "_switched" : "";
        // Each label drawn within the panel of its dialog, in window pixels.
        const auto expectOnPanel = [&](const std::vector<CTextProbe::DrawnText>& texts,
                                       const char* dialogName, const char* panelName,
                                       std::initializer_list<const char*> labels)
        {
            CUIParent& ui = campaign->GetUI();
            CUIGroup* dialog = ui.GetChild(dialogName)->ToCUIGroup();
            ASSERT_NE(nullptr, dialog) << dialogName;
            ASSERT_TRUE(dialog->IsVisible()) << dialogName << " is not up";
            const rectf panel = ui.RectToOuter(dialog->RectToOuter(dialog->GetChild(panelName)->GetBounds()));
            for (const char* label : labels)
            {
                const auto drawn =
                    std::find_if(texts.begin(), texts.end(),
                                 [&](const CTextProbe::DrawnText& t) { return t.text == label; });
                ASSERT_NE(texts.end(), drawn) << label << " is not drawn";
                EXPECT_TRUE(drawn->window.minX >= panel.minX && drawn->window.maxX <= panel.maxX &&
                            drawn->window.minY >= panel.minY && drawn->window.maxY <= panel.maxY)
                    << Describe(*drawn) << " lies off " << panelName << " at (" << panel.minX << ", "
                    << panel.minY << ")-(" << panel.maxX << ", " << panel.maxY << ")";
            }
        };
        expectOnPanel(Look(*campaign, "campaign_dialog" + suffix), "MissionDialog", "MissionPanel",
                      {"START", "CLOSE"});
        campaign->OnUIEvent("CloseMissionDialog", nullptr);
        campaign->OnUIEvent("ToggleArchive", nullptr);
        Steps(kSettleSteps);
        expectOnPanel(Look(*campaign, "campaign_archive" + suffix), "ArchiveDialog", "ArchivePanel",
                      {"REPLAY", "CLOSE"});
    }
}

TEST_P(ScreenSizesTest, TheChallengeAndItsBoardsPrintEveryTextInsideTheWindowAndApart)
{
    auto* challenge =
        Open(GS_DAILY_CHALLENGE, std::make_unique<CDailyChallengeGameState>(&m_host, CParamMap(), m_client));
    Look("challenge");
    // No scores kept yet: the board says so.
    challenge->OnUIEvent("Leaderboards:Gold", nullptr);
    Steps(kSettleSteps);
    Look("challenge_board");
}

TEST_P(ScreenSizesTest, TheLevelLoadingScreenPrintsEveryTextInsideTheWindowAndApart)
{
    CParamMap params;
    params.SetParam("JournalPortrait", "Sergeant");
    params.SetParam("JournalDate", "DAY 3, 0400 HOURS");
    params.SetParam("JournalText", "The hives along the river have gone quiet. We go in at first light.");
    // Drawn as it opens: stepping would start building a level.
    m_host.m_stack.DeleteAllStates();
    CLoadingGameState loading(&m_host, params);
    loading.Enter(ENTER_NEW);
    Look(loading, "loading");
}

// Built and waiting for LAUNCH: the bar has gone and the percentage stays
// beside the button, both readable and apart.
TEST_P(ScreenSizesTest, TheReadyLevelLoadingScreenPrintsItsPercentBesideLaunch)
{
    CParamMap params;
    params.SetParam("JournalPortrait", "Sergeant");
    params.SetParam("JournalDate", "DAY 3, 0400 HOURS");
    params.SetParam("JournalText", "The hives along the river have gone quiet. We go in at first light.");
    LevelBuildControl control;
    control.release = true;
    control.makeLevel = [](IGameStateHost* host, const CParamMap& level)
    { return std::make_unique<CStandInState>(host, level, GS_WORLD); };
    m_host.m_stack.DeleteAllStates();
    m_host.m_stack.PushAndSwitch(GS_MENU);
    m_host.Step();
    auto* loading = m_host.Push(
        GS_LEVEL_LOADING,
        std::make_unique<CLoadingGameState>(&m_host, params, std::make_unique<CFakeLevelBuilder>(control)));
    for (int i = 0; i < kReadySteps && !loading->IsReady(); ++i)
    {
        m_host.Step();
        SDL_Delay(1);
    }
    ASSERT_TRUE(loading->IsReady());
    Steps(kSettleSteps);
    bool percentShown = false;
    for (const CTextProbe::DrawnText& text : Look(*loading, "loading_ready"))
        percentShown = percentShown || text.text == "80%";
    EXPECT_TRUE(percentShown) << "the percentage stays at 80 beside LAUNCH";
}
