// The options screen: what "Accept" keeps, what "Cancel" throws away, the
// display-mode switch with its confirmation and revert, and a save that
// fails being shown to the player.
#include "OptionsScreenFixture.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <fstream>
#include <sstream>

using namespace frontendtest;

namespace
{
// Tests send events straight into the open screen through these helpers, then step the host and
// check what it recorded: the mode switches asked for, the sounds played and the settings kept.
// Open() has to run before any helper, as they all work on the screen it creates or on its
// dialogs.
class OptionsTest : public OptionsScreenFixture
{
protected:
    void Click(const std::string& panel, const std::string& widget, const std::string& event)
    {
        m_screen->OnUIEvent(event, In(panel, widget));
    }
    // The index is looked up in the screen's own list, not in the host's modes, because the screen
    // drops repeated sizes and "ResSelected" counts its rows. A size that is not listed sends no
    // event, so the pending size stays as it was.
    void ChooseSize(int width, int height)
    {
        const auto& modes = m_screen->GetVideoModes();
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i] == std::make_pair(width, height))
                m_screen->OnUIEvent("ResSelected:" + std::to_string(i), In("DisplayPane", "ResList"));
    }
    // The text is refreshed by a step and not by the switch itself, so step the host once with the
    // dialog shown before reading it.
    std::string Warning()
    {
        CUIElement* text = Dialog("ConfirmDialog")->GetChild("ResSwitchWarning");
        return text->ToCUITextRect()->GetText();
    }
};
} // namespace

TEST_F(OptionsTest, AcceptWithTheSameModeSavesEverySettingAndLeaves)
{
    Open();
    Click("DisplayPane", "VSyncToggle", "VSyncToggle");
    Click("GamePane", "DoubleClickAttackMoveToggle", "DoubleClickAttackMoveToggle");
    // The event text carries no level; the widget sent with it makes the choice. WorldDetail3
    // therefore ends as detail 3, and CoreUse4 below as 4 threads.
    m_screen->OnUIEvent("SetWorldDetail", Dialog("GraphicsPane")->GetChild("WorldDetail3"));
    m_screen->OnUIEvent("SetCoreUse", Dialog("GamePane")->GetChild("CoreUse4"));
    CUIScrollBar* particles = Bar("GraphicsPane", "ParticleEffectsDetailScroll");
    // The bar is moved before its event is sent, because the event brings only the bar and the
    // screen reads the new value from its position.
    particles->SetPosition(0.25f);
    m_screen->OnUIEvent("ParticleEffectsDetailScroll", particles);

    m_screen->OnUIEvent("Accept", m_screen->GetUI().GetChild("AcceptButton"));
    EXPECT_TRUE(m_host.m_switches.empty()) << "the mode did not change";
    EXPECT_FALSE(Dialog("ConfirmDialog")->IsVisible());
    // Leaving takes a slide out, so the screen is still on the stack right after Accept. Thirty
    // steps of 16 ms give it 480 ms to finish.
    Steps(30);
    EXPECT_TRUE(Left());

    const Preferences saved = SavedPreferences();
    EXPECT_FALSE(saved.GetToggle("VSync"));
    EXPECT_TRUE(saved.GetToggle("DoubleClickAttackMove"));
    EXPECT_EQ(3, saved.GetWorldDetail());
    EXPECT_EQ(4, saved.GetThreadCount());
    EXPECT_FLOAT_EQ(0.25f, saved.GetParticlesDetail());
    // One click on the toggle ends at off, so vsync was on when the screen opened. The host must
    // be told of the new value exactly once.
    EXPECT_EQ(std::vector<bool>{false}, m_host.m_swapIntervals);
}

TEST_F(OptionsTest, TheMusicBarActsAtOnceCancelRestoresItAndAcceptKeepsIt)
{
    // Cancel runs first because it leaves the default volume of 0.3 in place. After an accept the
    // second pass would open with 0.125 and the bar would not start at 0.669.
    for (const bool accept : {false, true})
    {
        SCOPED_TRACE(accept ? "accept" : "cancel");
        m_host.m_stack.DeleteAllStates();
        Open();
        CUIScrollBar* music = Bar("AudioPane", "MusicVolumeScroll");
        EXPECT_NEAR(0.669f, music->GetPosition(), 0.001f) << "the cube root of the default 0.3";
        // The volume is the cube of the bar's position: 0.5 * 0.5 * 0.5 = 0.125. It reaches the
        // player before anything is accepted, which is why Cancel has to put the old volume back.
        music->SetPosition(0.5f);
        m_screen->OnUIEvent("MusicVolumeScroll", music);
        EXPECT_FLOAT_EQ(0.125f, CMusicPlayer::GetInstance().GetVolume());

        CUIScrollBar* effects = Bar("AudioPane", "EffectsVolumeScroll");
        m_screen->OnUIEvent("EffectsVolumeScroll", effects);
        // The list holds this one sound, so the music bar's event above played none.
        EXPECT_EQ(std::vector<std::string>{"AudioTestSound"}, m_sounds.m_played);

        Press(accept ? SDLK_RETURN : SDLK_ESCAPE);
        Steps(30);
        EXPECT_TRUE(Left());
        EXPECT_FLOAT_EQ(accept ? 0.125f : 0.3f, CMusicPlayer::GetInstance().GetVolume());
        EXPECT_FLOAT_EQ(accept ? 0.125f : 0.3f, SavedPreferences().GetMusicVolume());
    }
}

TEST_F(OptionsTest, CancelKeepsThePreferencesAndTheProfile)
{
    Open();
    Click("DisplayPane", "FullscreenToggle", "FullscreenToggle");
    // This starts a capture for row 0, the Move action, so that the next key press is taken as a
    // binding in the screen's copy.
    m_screen->OnUIEvent("KeySelected:0", nullptr);
    Press(SDLK_q);
    m_screen->OnUIEvent("ResetKeybinds", nullptr);
    m_screen->OnUIEvent("Cancel", m_screen->GetUI().GetChild("CancelButton"));
    // The toggle, the row and the button click; the reset is silent.
    EXPECT_EQ((std::vector<std::string>{"UIMenuClick", "UIMenuClick", "UIMenuClick", "UIMenuTransition"}),
              m_sounds.m_played);
    Steps(30);
    EXPECT_TRUE(Left());
    EXPECT_FALSE(Preferences::GetInstance().GetFullscreen());
    // No settings file exists until the first save, so its absence shows that Cancel wrote
    // nothing.
    EXPECT_FALSE(boost::filesystem::exists(m_dir.Path() + "/user/pref.xml"));
    EXPECT_EQ(SDLK_m, ProfileBindings().GetKeyForEvent("Command:Move"));
}

TEST_F(OptionsTest, EventsWhileLeavingAreIgnoredSoADoubleAcceptSavesOnce)
{
    Open();
    m_screen->OnUIEvent("Accept", nullptr);
    // The first Accept has already saved, before the slide out ends. With its file removed, a
    // second save by either of the next two inputs would show up as a new file.
    boost::filesystem::remove(m_dir.Path() + "/user/pref.xml");
    m_screen->OnUIEvent("Accept", nullptr);
    Press(SDLK_RETURN);
    EXPECT_FALSE(boost::filesystem::exists(m_dir.Path() + "/user/pref.xml"));
    Steps(30);
    EXPECT_EQ(1, m_host.m_stack.GetStateCount());
}

TEST_F(OptionsTest, ANewModeIsTriedAtOnceAndKeptOnlyWhenConfirmed)
{
    Open();
    ChooseSize(1280, 720);
    // Choosing a row changes only the pending size; the host is not asked for a switch until
    // Accept.
    EXPECT_EQ(1280, m_screen->GetPendingWidth());
    m_screen->OnUIEvent("Accept", nullptr);
    ASSERT_EQ(1u, m_host.m_switches.size());
    EXPECT_EQ((CDisplayHost::Switch{1280, 720, false}), m_host.m_switches[0]);
    EXPECT_TRUE(m_screen->IsRebuildPending());
    EXPECT_EQ(1024, Preferences::GetInstance().GetWidth()) << "nothing saved yet";

    m_host.Step(); // the rebuild, at the new size; the countdown waits
    EXPECT_FALSE(m_screen->IsRebuildPending());
    EXPECT_EQ(COptionGameState::PANE_DISPLAY, m_screen->GetCurrentPane());
    ASSERT_TRUE(Dialog("ConfirmDialog")->IsVisible());
    EXPECT_EQ(COptionGameState::kConfirmMs, m_screen->GetCountdownLeft());
    // The first counted step leaves 15000 - 16 = 14984 ms, which the warning rounds up to 15
    // seconds.
    m_host.Step();
    EXPECT_EQ("The display mode will revert in 15 seconds", Warning());

    Press(SDLK_RETURN);
    EXPECT_FALSE(Dialog("ConfirmDialog")->IsVisible());
    Steps(30);
    EXPECT_TRUE(Left());
    const Preferences saved = SavedPreferences();
    EXPECT_EQ(1280, saved.GetWidth());
    EXPECT_EQ(720, saved.GetHeight());
    // Confirming saves the mode already on the window, so no second switch is asked for.
    EXPECT_EQ(1u, m_host.m_switches.size());
}

TEST_F(OptionsTest, AnUnconfirmedModeRevertsAfterFifteenSecondsKeepingTheChoice)
{
    Open();
    Click("DisplayPane", "FullscreenToggle", "FullscreenToggle");
    m_screen->OnUIEvent("Accept", nullptr);
    ASSERT_EQ(1u, m_host.m_switches.size()) << "full screen alone is a mode change";
    m_host.Step();
    int steps = 0;
    // The second recorded switch is the revert and ends the loop. The limit of 2000 steps keeps
    // the test from hanging if the revert never comes.
    while (m_host.m_switches.size() == 1 && steps < 2000)
    {
        // Seconds are rounded up, so the whole last second reads 1: from 984 ms, after 876 steps,
        // down to 8 ms, after 937. Zero is left out because the dialog is gone by then.
        if (m_screen->GetCountdownLeft() < 1000 && m_screen->GetCountdownLeft() > 0)
        {
            EXPECT_EQ("The display mode will revert in 1 seconds", Warning());
        }
        m_host.Step();
        ++steps;
    }
    // 15000 ms in 16 ms steps: the revert comes in the step that reaches 0.
    EXPECT_EQ(938, steps);
    ASSERT_EQ(2u, m_host.m_switches.size());
    EXPECT_EQ((CDisplayHost::Switch{1024, 768, false}), m_host.m_switches[1]);
    EXPECT_FALSE(Dialog("ConfirmDialog")->IsVisible());
    // The revert needs a rebuild of its own, done in this step, before the widgets can be checked
    // at the old size.
    m_host.Step();
    EXPECT_FALSE(Left());
    // Only the window goes back. The choice survives in the screen's copy and the rebuilt toggle
    // shows it, while the preferences never took it.
    EXPECT_TRUE(m_screen->GetChoices().fullscreen);
    EXPECT_TRUE(In("DisplayPane", "FullscreenToggle")->ToCUIListItem()->IsSelected());
    EXPECT_FALSE(Preferences::GetInstance().GetFullscreen());

    m_screen->OnUIEvent("Accept", nullptr);
    ASSERT_EQ(3u, m_host.m_switches.size()) << "a second Accept tries the choice again";
    EXPECT_TRUE(m_host.m_switches[2].fullscreen);
}

// Escape with the dialog shown goes back to the old mode and stays; a second
// Escape then leaves. The Cancel button leaves at once and leaves the window
// in the unconfirmed mode, with the preferences still on the old one.
TEST_F(OptionsTest, EscapeRevertsAnUnconfirmedModeAndCancelLeavesItOn)
{
    struct Case
    {
        const char* how;
        // Keys are pressed in order; a 0 is no key but stands for one host step, needed between
        // the two Escapes so that the rebuild is done before the second.
        std::vector<int32_t> keys;
        bool cancelButton;
        size_t switches;
        CDisplayHost::Switch last;
        bool left;
    };
    const Case cases[] = {
        {"Escape", {SDLK_ESCAPE}, false, 2, {1024, 768, false}, false},
        {"Escape twice", {SDLK_ESCAPE, 0, SDLK_ESCAPE}, false, 2, {1024, 768, false}, true},
        {"the Cancel button", {}, true, 1, {800, 600, false}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        m_host.m_stack.DeleteAllStates();
        // The host outlives the screen, so its record and window size are put back for each case.
        // Otherwise the counts would add up, and 800 x 600 might already be the current mode and
        // not bring up the dialog.
        m_host.m_switches.clear();
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
        Open();
        ChooseSize(800, 600);
        m_screen->OnUIEvent("Accept", nullptr);
        m_host.Step();
        ASSERT_TRUE(Dialog("ConfirmDialog")->IsVisible());
        for (int32_t key : c.keys)
        {
            if (key == 0)
                m_host.Step(); // the rebuild after the revert
            else
                Press(key);
        }
        if (c.cancelButton)
            m_screen->OnUIEvent("Cancel", m_screen->GetUI().GetChild("CancelButton"));
        Steps(30);
        EXPECT_EQ(c.switches, m_host.m_switches.size());
        EXPECT_EQ(c.last, m_host.m_switches.back());
        EXPECT_EQ(c.left, Left());
        EXPECT_EQ(1024, Preferences::GetInstance().GetWidth());
    }
}

TEST_F(OptionsTest, ASaveThatFailsIsLoggedAndTheScreenStillLeaves)
{
    struct Case
    {
        const char* what;
        bool prefsFail;
        bool profileFails;
        const char* line;
    };
    const Case cases[] = {
        {"settings file", true, false, "Options: the settings file could not be written"},
        {"profile", false, true, "Options: the key bindings could not be written to the profile"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_host.m_stack.DeleteAllStates();
        // An earlier case may have left a file or a folder here, and remove_all clears both.
        boost::filesystem::remove_all(m_dir.Path() + "/user/pref.xml");
        if (c.prefsFail) // a folder in the file's place: the rename cannot land
            boost::filesystem::create_directories(m_dir.Path() + "/user/pref.xml");
        SteamRemoteStorage().InjectWriteFailure(c.profileFails);
        // The capture has to exist before the save is tried, as it counts the lines logged from
        // here on.
        CLogCapture capture;
        // The toggle is compared with its value before the case, not with a fixed one, because
        // each case flips it in the shared preferences and the change stays for the next.
        const bool shadowsBefore = Preferences::GetInstance().GetToggle("DrawShadows");
        Open();
        m_screen->OnUIEvent("ShadowToggle", nullptr);
        Press(SDLK_RETURN);
        Steps(30);
        EXPECT_TRUE(Left()) << "no error is put in the player's way";
        EXPECT_EQ(1, capture.Count(c.line));
        EXPECT_NE(shadowsBefore, Preferences::GetInstance().GetToggle("DrawShadows"))
            << "the change applies for the run";
        // The folder and the injected failure would make later saves fail too, so both are undone
        // before the next case.
        boost::filesystem::remove_all(m_dir.Path() + "/user/pref.xml");
        SteamRemoteStorage().InjectWriteFailure(false);
    }
}

TEST_F(OptionsTest, TheResolutionListShowsEachSizeOnceWithTheChosenOneSelected)
{
    Preferences::GetInstance().SetWidth(1000); // written by hand: no display mode
    // The second 1280 x 720 is dropped and the rest keep their order, giving three rows. None is
    // selected, since the preferred width of 1000 matches no row.
    m_host.m_modes = {{1280, 720}, {1024, 768}, {1280, 720}, {800, 600}};
    Open();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1280, 720}, {1024, 768}, {800, 600}}),
              m_screen->GetVideoModes());
    CUIButtonList* list = List("DisplayPane", "ResList");
    ASSERT_EQ(3u, list->GetItemCount());
    EXPECT_EQ(nullptr, list->GetSelectedItem());

    // Valid rows are 0 to 2, so these two lie just outside either end and must leave the pending
    // width alone.
    for (const char* ignored : {"ResSelected:-1", "ResSelected:3"})
    {
        m_screen->OnUIEvent(ignored, list);
        EXPECT_EQ(1000, m_screen->GetPendingWidth()) << ignored;
    }
    // The rest is read for its leading number: none reads 0.
    const struct
    {
        const char* text;
        int width;
    } chosen[] = {
        {"ResSelected:2x", 800}, {"ResSelected:x", 1280}, {"ResSelected:1", 1024}, {"ResSelected:", 1280}};
    // Each text picks a different width from the one before it (800, 1280, 1024, 1280), so an
    // ignored event could not pass unnoticed.
    for (const auto& c : chosen)
    {
        m_screen->OnUIEvent(c.text, list);
        EXPECT_EQ(c.width, m_screen->GetPendingWidth()) << c.text;
    }
}

TEST_F(OptionsTest, AHandWrittenSizeIsKeptUntilAModeIsChosen)
{
    Preferences::GetInstance().SetWidth(1000); // written by hand: no display mode
    m_host.m_modes = {{1280, 720}, {1024, 768}, {800, 600}};
    Open();
    // Row -1 does not exist, so the pending size still equals the preferences and Accept sees no
    // mode change.
    m_screen->OnUIEvent("ResSelected:-1", List("DisplayPane", "ResList"));
    m_screen->OnUIEvent("Accept", nullptr);
    EXPECT_TRUE(m_host.m_switches.empty()) << "the hand-written size is kept as it is";
}

TEST_F(OptionsTest, TheWheelScrollsTheResolutionListByTwoOverItsLength)
{
    m_host.m_modes.clear();
    // The widths run from 800 to 1112 without a repeat, so all forty rows stay in the list.
    for (int i = 0; i < 40; ++i)
        m_host.m_modes.emplace_back(800 + 8 * i, 600);
    Open();
    CUIScrollBar* bar = Bar("DisplayPane", "ResScroll");
    ASSERT_TRUE(bar->IsVisible()) << "forty modes overflow the list";
    // A notch moves two rows, here 2 / 40 = 0.05 of the bar, and a negative value scrolls down.
    // The next two turns ask for more than is left, 0.25 up and 5.0 down, and stop at 0 and 1.
    m_screen->OnMouseWheel(0, -1);
    EXPECT_NEAR(2.0f / 40.0f, bar->GetPosition(), 1e-6f);
    m_screen->OnMouseWheel(0, 5);
    EXPECT_FLOAT_EQ(0.0f, bar->GetPosition());
    m_screen->OnMouseWheel(0, -100);
    EXPECT_FLOAT_EQ(1.0f, bar->GetPosition());
}

// The wheel step is two rows divided by the list's length, which has no meaning for an empty list,
// so the bar must stay at 0.
TEST_F(OptionsTest, TheWheelOverAnEmptyListLeavesItsBarAlone)
{
    m_host.m_modes.clear();
    // The action list is read when the screen opens, so the empty one has to be written first.
    m_dir.Write("data/keybinds.xml", "<Keybinds/>");
    Open();
    for (int pane : {COptionGameState::PANE_DISPLAY, COptionGameState::PANE_KEY})
    {
        m_screen->SelectPane(pane, true);
        CUIScrollBar* bar = Bar(pane == COptionGameState::PANE_DISPLAY ? "DisplayPane" : "KeyPane",
                                pane == COptionGameState::PANE_DISPLAY ? "ResScroll" : "KeyScroll");
        m_screen->OnMouseWheel(0, -1);
        EXPECT_FLOAT_EQ(0.0f, bar->GetPosition()) << pane;
    }
}

TEST_F(OptionsTest, TabsShowOnePaneAndDisableTheirOwnTab)
{
    Open();
    m_screen->OnUIEvent("SelectPaneOption", m_screen->GetUI().GetChild("AudioSelect"));
    EXPECT_EQ(COptionGameState::PANE_AUDIO, m_screen->GetCurrentPane());
    EXPECT_EQ(std::vector<std::string>{"UIMenuClick"}, m_sounds.m_played);
    // The panes slide to their places, so the offsets below are compared only after 40 steps, 640
    // ms.
    Steps(40);
    for (int pane = 0; pane < COptionGameState::PANE_COUNT; ++pane)
    {
        const std::string name = COptionGameState::GetPaneName(pane);
        EXPECT_EQ(pane == COptionGameState::PANE_AUDIO,
                  m_screen->GetUI().GetChild(name + "Select")->ToCUIInplaceButton()->IsDisabled())
            << name;
        // This receives whichever named position the pane should have reached, which is the hidden
        // one for all but the audio pane.
        vect2f normal;
        ASSERT_TRUE(
            Dialog(name + "Pane")
                ->GetNamedPosition(pane == COptionGameState::PANE_AUDIO ? "normal" : "hidden", normal));
        EXPECT_EQ(normal.y, Dialog(name + "Pane")->GetOffset().y) << name;
    }
    // An index that belongs to no pane gives an empty name.
    EXPECT_EQ("", COptionGameState::GetPaneName(5));
}
