#pragma once

// The options screen on its shipped screen file, in a 1024 x 768 window,
// over a stand-in main menu, with the player's preferences, cloud and
// profile in a temporary folder. The list of bindable actions and the
// default bindings are small fixtures of the test (DATA points at them),
// so the key pane's rows and contexts are known.
#include "ScreenFixture.h"

#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "engine/ConstantManager.h"
#include "engine/KeyBindings.h"
#include "engine/KeyNames.h"
#include "engine/Preferences.h"
#include "engine/VideoModeVisitor.h"
#include "frontend/OptionGameState.h"
#include "online/Profile.h"
#include "platform/SteamRemoteStorage.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace frontendtest
{
// The application's display as the options screen sees it: the modes a
// display offers, and every switch asked for (which resizes the window).
class CDisplayHost : public CHost
{
public:
    // The new size and mode are stored before the stack is notified, so a state that asks the host
    // for its size while handling the change gets the new one.
    void SwitchVideoMode(int width, int height, bool fullscreen) override
    {
        m_switches.push_back({width, height, fullscreen});
        m_width = width;
        m_height = height;
        m_fullscreen = fullscreen;
        m_stack.NotifyVideoModeChanged(fullscreen);
    }
    void EnumerateVideoModes(CVideoModeVisitor& visitor) const override
    {
        // Modes are offered in list order, duplicates included, until the visitor returns false.
        for (const auto& mode : m_modes)
            if (!visitor.Visit(mode.first, mode.second))
                return;
    }
    void SetSwapInterval(bool vsync) override { m_swapIntervals.push_back(vsync); }

    struct Switch
    {
        int width;
        int height;
        bool fullscreen;
        // Equality lets a test compare a recorded switch with the expected one as a whole.
        bool operator==(const Switch& o) const
        {
            return width == o.width && height == o.height && fullscreen == o.fullscreen;
        }
    };
    std::vector<std::pair<int, int>> m_modes;
    std::vector<Switch> m_switches;
    std::vector<bool> m_swapIntervals;
    bool m_fullscreen = false;
};

// Turret and mine share the Build context, the medic has another and Move has none, so keys can
// clash within a context or be shared across two. Combine is identified by an ID instead of a
// Message.
inline const char* const kActionList = R"(<Keybinds>
  <Separator>Orders</Separator>
  <Action><Name>Move</Name><Message>Command:Move</Message></Action>
  <Action><Name>Build turret</Name><Message>Build:Turret</Message><Context>Build</Context></Action>
  <Action><Name>Train medic</Name><Message>Train:Medic</Message><Context>Train</Context></Action>
  <Action><Name>Build mine</Name><Message>Build:Mine</Message><Context>Build</Context></Action>
  <Separator>Squad</Separator>
  <Action><Name>Combine</Name><ID>CombineToggle</ID><Repeat>true</Repeat></Action>
  <Note>not an action</Note>
</Keybinds>
)";
// Rows of the list above.
enum
{
    // The numbers count Action elements only. Separators and the Note take none, so Combine, the
    // seventh child of the list, is row 4.
    ROW_MOVE,
    ROW_TURRET,
    ROW_MEDIC,
    ROW_MINE,
    ROW_COMBINE
};

// One key for each action above, matched by the same message or ID. SetUp puts this text in the
// profile too, so the player's bindings start out equal to the defaults.
inline const char* const kDefaultBindings = R"(<KeyBindings>
  <InEvent key="SDLK_m"><OutEvent onstart="Command:Move"/></InEvent>
  <InEvent key="SDLK_t"><OutEvent onstart="Build:Turret" context="Build"/></InEvent>
  <InEvent key="SDLK_d"><OutEvent onstart="Train:Medic" context="Train"/></InEvent>
  <InEvent key="SDLK_n"><OutEvent onstart="Build:Mine" context="Build"/></InEvent>
  <InEvent key="SDLK_LSHIFT"><OutEvent id="CombineToggle"/></InEvent>
</KeyBindings>
)";

class OptionsScreenFixture : public ScreenFixture<CDisplayHost>
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // A fatal failure inside the base SetUp ends only that function, so it has to be checked
        // before going on.
        if (HasFatalFailure())
            return;
        boost::filesystem::create_directories(m_dir.Path() + "/data");
        m_dir.Write("data/keybinds.xml", kActionList);
        m_dir.Write("data/def_keybinds.xml", kDefaultBindings);
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.SetString("OptionsUIFile", "ROOT:Data/ui/options.svg");
        constants.SetString("InplaceButtonWidgetFile_Tab", "Data/ui/templates/inplace_button_tab.svg");
        constants.SetString("InplaceButtonWidgetFile_Radio", "Data/ui/templates/inplace_button_radio.svg");
        constants.SetString("ListitemSWidgetFile", "Data/ui/templates/listitem_small.svg");
        constants.SetString("ListitemSS1WidgetFile", "Data/ui/templates/listitem_small.svg");
        constants.SetString("ListitemSS2WidgetFile", "Data/ui/templates/listitem_small.svg");
        // The preferences are copied before the reset, because the next line overwrites the shared
        // instance.
        m_savedPrefs = Preferences::GetInstance();
        Preferences::GetInstance() = Preferences();
        m_musicVolume = CMusicPlayer::GetInstance().GetVolume();
        m_effectsVolume = CSoundManager::GetInstance().GetEffectsVolume();
        // The volumes follow the fresh preferences, so the sound side and the screen's settings
        // agree at the start.
        CMusicPlayer::GetInstance().SetVolume(Preferences::GetInstance().GetMusicVolume());
        CSoundManager::GetInstance().SetEffectsVolume(Preferences::GetInstance().GetEffectsVolume());
        // 1024 x 768 appears twice, so a test can see what the screen makes of a repeated mode.
        m_host.m_modes = {{1280, 720}, {1024, 768}, {1024, 768}, {800, 600}};
        const std::string profile = std::string("<Profile><Name>Vera</Name><UUID>u-1</UUID>"
                                                "<version>1.02.2</version>") +
                                    kDefaultBindings + "</Profile>";
        ASSERT_TRUE(SteamRemoteStorage().FileWrite("profile1.xml", profile.data(),
                                                   static_cast<int32_t>(profile.size())));
        ASSERT_TRUE(CProfile::GetInstance().Load("profile1.xml"));
    }
    void TearDown() override
    {
        // The states go first, while the profile and preferences they work on are still those of
        // the test.
        m_host.m_stack.DeleteAllStates();
        // A test that stopped early may have left the injected failure on, and it would reach the
        // next test.
        SteamRemoteStorage().InjectWriteFailure(false);
        CProfile::GetInstance().Load(""); // logs the player out again
        Preferences::GetInstance() = m_savedPrefs;
        CMusicPlayer::GetInstance().SetVolume(m_musicVolume);
        CSoundManager::GetInstance().SetEffectsVolume(m_effectsVolume);
        ScreenFixture::TearDown();
    }
    // The test's own action list and default bindings.
    std::string DataFolder() const override { return m_dir.Path() + "/data"; }

    // The screen over a stand-in main menu, its panels in place.
    COptionGameState* Open()
    {
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
        m_screen = m_host.Push(GS_OPTIONS, std::make_unique<COptionGameState>(&m_host, CParamMap()));
        Steps(50);
        // Sounds from opening are dropped, so a test finds only those it caused itself.
        m_sounds.m_played.clear();
        return m_screen;
    }
    // The pointer is compared and not followed, so this also works once the screen has been
    // deleted.
    bool Left() const { return Current() != m_screen; }
    // The panel must exist in the screen file. Null comes back when it is no group or has no such
    // widget.
    CUIElement* In(const std::string& panel, const std::string& widget)
    {
        CUIGroup* group = m_screen->GetUI().GetChild(panel)->ToCUIGroup();
        return group ? group->GetChild(widget) : nullptr;
    }
    CUIButtonList* List(const std::string& panel, const std::string& name)
    {
        CUIElement* e = In(panel, name);
        return e ? e->ToCUIButtonList() : nullptr;
    }
    CUIScrollBar* Bar(const std::string& panel, const std::string& name)
    {
        CUIElement* e = In(panel, name);
        return e ? e->ToCUIScrollBar() : nullptr;
    }
    CUIGroup* Dialog(const std::string& name) { return m_screen->GetUI().GetChild(name)->ToCUIGroup(); }
    std::string KeyShown(size_t row)
    {
        CUIListItem* item = List("KeyPane", "KeyList")->GetItem(row);
        CUITextRect* text = item ? item->GetChild("Text")->ToCUITextRect() : nullptr;
        return text ? text->GetText() : "<no row>";
    }
    // Down and up are sent separately, so a test can hold one key while pressing another.
    void Press(int32_t key) { m_screen->OnKey(key, 0, true, false); }
    void Release(int32_t key) { m_screen->OnKey(key, 0, false, false); }
    // The bindings the profile holds now, as the game would read them.
    CKeyBindings ProfileBindings()
    {
        CKeyBindings bindings(nullptr);
        bindings.Load(CProfile::GetInstance().GetSection("KeyBindings"));
        return bindings;
    }
    // The preferences file as the next start of the game reads it.
    Preferences SavedPreferences()
    {
        // Loading into a new object keeps unsaved changes of the shared instance out of the
        // result.
        Preferences saved;
        saved.LoadFile(Preferences::GetFileName());
        return saved;
    }

    Preferences m_savedPrefs;
    float m_musicVolume = 0.0f;
    float m_effectsVolume = 0.0f;
    // The stack owns the screen; this is only a view of it.
    COptionGameState* m_screen = nullptr;
};
} // namespace frontendtest
