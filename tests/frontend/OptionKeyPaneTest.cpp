// The key pane of the options screen: a click on a row waits for a key, the
// next press binds it in the screen's copy and takes it from the actions it
// would clash with, and only "Accept" (or a confirmed mode) reaches the
// player's profile.
#include "OptionsScreenFixture.h"

#include <SDL.h>

using namespace frontendtest;

namespace
{
class KeyPaneTest : public OptionsScreenFixture
{
protected:
    COptionGameState* OpenKeys()
    {
        Open();
        m_screen->SelectPane(COptionGameState::PANE_KEY, true);
        return m_screen;
    }
    void Capture(int row) { m_screen->OnUIEvent("KeySelected:" + std::to_string(row), nullptr); }
    int32_t Key(int row) const { return m_screen->GetKeyActions()[static_cast<size_t>(row)].key; }
};
} // namespace

TEST_F(KeyPaneTest, RowsComeFromTheActionListWithTheProfilesKeys)
{
    OpenKeys();
    const auto& rows = m_screen->GetKeyActions();
    ASSERT_EQ(5u, rows.size()) << "headings and unknown elements are no rows";
    EXPECT_EQ("Build turret", rows[ROW_TURRET].Name);
    EXPECT_EQ("Build", rows[ROW_TURRET].Context);
    EXPECT_TRUE(rows[ROW_COMBINE].repeat);
    EXPECT_FALSE(rows[ROW_MOVE].repeat);
    EXPECT_EQ(SDLK_m, Key(ROW_MOVE));
    EXPECT_EQ(SDLK_LSHIFT, Key(ROW_COMBINE)) << "a row without a message shows its id's key";
    EXPECT_EQ(KeyDisplayName(SDLK_LSHIFT), KeyShown(ROW_COMBINE));
    EXPECT_EQ(5u, List("KeyPane", "KeyNameList")->GetItemCount());
}

TEST_F(KeyPaneTest, ACaptureBindsTheFirstKeyEventEvenARelease)
{
    OpenKeys();
    m_screen->OnUIEvent("KeyNameSelected:0", nullptr);
    EXPECT_EQ(0, m_screen->GetCaptureIndex());
    EXPECT_TRUE(In("KeyPane", "PressKeyText")->IsVisible());
    EXPECT_EQ("Press key for \"Move\"", In("KeyPane", "PressKeyText")->ToCUITextRect()->GetText());
    EXPECT_FALSE(In("KeyPane", "ResetKeybinds")->IsVisible());
    EXPECT_EQ("0", List("KeyPane", "KeyList")->GetSelectedItem()->GetName().substr(6))
        << "the other column follows the click";

    // A key held down before the click is bound when it is let go.
    Release(SDLK_a);
    EXPECT_EQ(-1, m_screen->GetCaptureIndex());
    EXPECT_EQ(SDLK_a, Key(ROW_MOVE));
    EXPECT_EQ(KeyDisplayName(SDLK_a), KeyShown(ROW_MOVE));
    EXPECT_EQ(SDLK_a, m_screen->GetKeyBindings().GetKeyForEvent("Command:Move"));
    EXPECT_FALSE(In("KeyPane", "PressKeyText")->IsVisible());
    EXPECT_TRUE(In("KeyPane", "ResetKeybinds")->IsVisible());

    // The press and release of one key: the press binds, the release finds
    // no capture waiting.
    Capture(ROW_MOVE);
    Press(SDLK_v);
    Release(SDLK_v);
    EXPECT_EQ(SDLK_v, Key(ROW_MOVE));
    EXPECT_EQ(-1, m_screen->GetCaptureIndex());
}

// The row of a click is the leading decimal number after the colon (none
// reads 0); a number beyond a million rows starts nothing.
TEST_F(KeyPaneTest, AClickCapturesTheRowItsLeadingNumberNames)
{
    OpenKeys();
    const struct
    {
        const char* text;
        int row;
    } cases[] = {
        {"KeySelected:2abc", 2},
        {"KeySelected:x", 0},
        {"KeyNameSelected:", 0},
        {"KeySelected:3000000", -1},
    };
    for (const auto& c : cases)
    {
        m_screen->OnUIEvent(c.text, nullptr);
        EXPECT_EQ(c.row, m_screen->GetCaptureIndex()) << c.text;
        Press(SDLK_ESCAPE);
    }
}

// Escape only gives a waiting capture up; Return accepts the whole screen
// first and is then bound in the copy that was already saved, so it never
// reaches the profile this way.
TEST_F(KeyPaneTest, EscapeEndsACaptureAndReturnAcceptsTheScreenFirst)
{
    OpenKeys();
    Capture(ROW_TURRET);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(-1, m_screen->GetCaptureIndex());
    EXPECT_EQ(SDLK_t, Key(ROW_TURRET));
    Steps(30);
    EXPECT_FALSE(Left());
    EXPECT_TRUE(m_screen->GetLeavingAction().empty());

    Capture(ROW_MOVE);
    Press(SDLK_RETURN);
    EXPECT_EQ("Accept", m_screen->GetLeavingAction());
    EXPECT_EQ(SDLK_RETURN, Key(ROW_MOVE)) << "bound in the screen's copy";
    Steps(30);
    EXPECT_TRUE(Left());
    EXPECT_EQ(SDLK_m, ProfileBindings().GetKeyForEvent("Command:Move")) << "saved before the binding";
}

// A key serves two actions only in two distinct, named contexts.
TEST_F(KeyPaneTest, BindingTakesTheKeyFromActionsItWouldClashWith)
{
    struct Case
    {
        const char* what;
        int row;
        int32_t key;
        int loser; // -1: nobody loses the key
    };
    const Case cases[] = {
        {"same context", ROW_MINE, SDLK_t, ROW_TURRET},
        {"other named context", ROW_MEDIC, SDLK_t, -1},
        {"the captured row has no context", ROW_MOVE, SDLK_d, ROW_MEDIC},
        {"the other row has no context", ROW_TURRET, SDLK_m, ROW_MOVE},
        {"its own key again", ROW_TURRET, SDLK_t, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_host.m_stack.DeleteAllStates();
        OpenKeys();
        const int32_t loserKey = c.loser >= 0 ? Key(c.loser) : 0;
        Capture(c.row);
        Press(c.key);
        EXPECT_EQ(c.key, Key(c.row));
        const auto& rows = m_screen->GetKeyActions();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        {
            if (i == c.loser)
            {
                EXPECT_EQ(0, Key(i));
                EXPECT_EQ("", KeyShown(static_cast<size_t>(i)));
                EXPECT_EQ(0, m_screen->GetKeyBindings().GetKeyForEvent(rows[static_cast<size_t>(i)].Message))
                    << "was " << loserKey;
            }
            else if (i != c.row)
            {
                EXPECT_NE(0, Key(i)) << rows[static_cast<size_t>(i)].Name;
            }
        }
    }
}

TEST_F(KeyPaneTest, BindingsTheProfileHasNoRowForAreSavedBackUnchanged)
{
    const std::string profile = "<Profile><Name>Vera</Name><UUID>u-1</UUID><version>1.02.2</version>"
                                "<KeyBindings><InEvent key=\"SDLK_F5\"><OutEvent id=\"QuickSave\" "
                                "onstart=\"Save:Quick\" onend=\"Save:Done\"/></InEvent>"
                                "<InEvent key=\"SDLK_m\"><OutEvent onstart=\"Command:Move\"/></InEvent>"
                                "</KeyBindings></Profile>";
    ASSERT_TRUE(
        SteamRemoteStorage().FileWrite("profile1.xml", profile.data(), static_cast<int32_t>(profile.size())));
    ASSERT_TRUE(CProfile::GetInstance().Load("profile1.xml"));
    OpenKeys();
    Capture(ROW_MOVE);
    Press(SDLK_j);
    Press(SDLK_RETURN);
    Steps(30);
    ASSERT_TRUE(Left());
    ASSERT_TRUE(CProfile::GetInstance().Load("profile1.xml")) << "read back from the cloud";
    const CKeyBindings saved = ProfileBindings();
    EXPECT_EQ(SDLK_j, saved.GetKeyForEvent("Command:Move"));
    EXPECT_EQ(SDLK_F5, saved.GetKeyForEvent("Save:Done")) << "the end event stays";
}

TEST_F(KeyPaneTest, ResetLoadsTheDefaultsIntoTheCopyOnly)
{
    OpenKeys();
    Capture(ROW_MOVE);
    Press(SDLK_z);
    Capture(ROW_COMBINE);
    m_screen->OnUIEvent("ResetKeybinds", nullptr);
    EXPECT_EQ(-1, m_screen->GetCaptureIndex());
    EXPECT_EQ(SDLK_m, Key(ROW_MOVE));
    EXPECT_EQ(KeyDisplayName(SDLK_m), KeyShown(ROW_MOVE));

    // Without a defaults file the bindings stay as they are.
    Capture(ROW_MOVE);
    Press(SDLK_z);
    boost::filesystem::remove(m_dir.Path() + "/data/def_keybinds.xml");
    m_screen->OnUIEvent("ResetKeybinds", nullptr);
    EXPECT_EQ(SDLK_z, Key(ROW_MOVE));
}

// The rebuild after a mode switch reads the rows and the bindings again
// from the profile, so edits not yet accepted are gone.
TEST_F(KeyPaneTest, AModeSwitchRebuildsThePaneFromTheProfile)
{
    OpenKeys();
    Capture(ROW_MOVE);
    Press(SDLK_k);
    ASSERT_EQ(SDLK_k, Key(ROW_MOVE));
    m_screen->OnUIEvent("FullscreenToggle", nullptr);
    m_screen->OnUIEvent("Accept", nullptr);
    m_host.Step(); // the rebuild at the new mode
    ASSERT_TRUE(Dialog("ConfirmDialog")->IsVisible());
    EXPECT_EQ(SDLK_m, Key(ROW_MOVE));
    EXPECT_EQ(KeyDisplayName(SDLK_m), KeyShown(ROW_MOVE));
    EXPECT_EQ(SDLK_m, m_screen->GetKeyBindings().GetKeyForEvent("Command:Move"));

    m_screen->OnUIEvent("ConfirmResSwitch", nullptr);
    Steps(30);
    ASSERT_TRUE(Left());
    ASSERT_TRUE(CProfile::GetInstance().Load("profile1.xml"));
    EXPECT_EQ(SDLK_m, ProfileBindings().GetKeyForEvent("Command:Move"));
    EXPECT_TRUE(SavedPreferences().GetFullscreen());
}

TEST_F(KeyPaneTest, ChoosingAnotherPaneOrEscapeEndsACapture)
{
    OpenKeys();
    Capture(ROW_MEDIC);
    m_screen->SelectPane(COptionGameState::PANE_GAME, false);
    EXPECT_EQ(-1, m_screen->GetCaptureIndex());
    m_screen->SelectPane(COptionGameState::PANE_KEY, false);
    Capture(ROW_MEDIC);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(-1, m_screen->GetCaptureIndex());
    EXPECT_FALSE(Left());
    Press(SDLK_ESCAPE);
    Steps(30);
    EXPECT_TRUE(Left()) << "the next Escape leaves";
}

TEST_F(KeyPaneTest, AMissingOrBrokenActionListLeavesThePaneEmpty)
{
    for (const char* content : {"", "<Keybinds><Action>", "<Keybinds/>"})
    {
        SCOPED_TRACE(content);
        m_host.m_stack.DeleteAllStates();
        m_dir.Write("data/keybinds.xml", content);
        OpenKeys();
        EXPECT_TRUE(m_screen->GetKeyActions().empty());
        EXPECT_EQ(0u, List("KeyPane", "KeyList")->GetItemCount());
        m_screen->OnUIEvent("KeySelected:0", nullptr);
        Press(SDLK_a); // a capture of no row binds nothing
        EXPECT_TRUE(m_screen->GetKeyActions().empty());
    }
}
