#pragma once

#include "engine/VideoModeVisitor.h"
#include "frontend/FrontEndState.h"
#include "frontend/KeyPaneList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CKeyBindings;
class CUIButtonList;
class COptionGameState;

// What the options screen lets the player choose, held apart from the
// preferences until "Accept" writes it there.
struct OptionChoices
{
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool vsync = true;
    bool cursor = false;
    bool mouseGrab = true;
    bool doubleClickAttackMove = false;
    int worldDetail = 2;
    float particleDetail = 1.0f;
    float splatterDetail = 1.0f;
    bool compatibility = false;
    bool entityShaders = true;
    bool shadows = true;
    int threadCount = 1;
};

// The options screen (game-state kind 9), opened from the main menu or over
// a running level: display mode, detail, volumes, game settings and key
// bindings, on five panes chosen with tabs. Only the two volumes act while
// the screen is open; "Accept" writes the rest into the preferences and the
// bindings into the player profile, both saved at once. A new window size or
// full-screen flag is applied on "Accept" and must be confirmed within 15
// seconds, or the old mode comes back. A save that fails keeps the screen
// open with a notice, so the player knows the settings were not kept.
//
// The screen edits its own copy of the key bindings; it is loaded from the
// profile once, when the screen is built, and survives the screen's rebuild
// after a mode switch.
class COptionGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "OptionsUIFile"
    // The list of bindable actions and the default bindings.
    static const char* const kKeyListFile; // "DATA:keybinds.xml"
    static const char* const kDefaultKeys; // "def_keybinds.xml", in the DATA folder
    // How long a new display mode waits for the player's confirmation.
    static constexpr int kConfirmMs = 15000;
    // Panel slides of the screen.
    static constexpr int kShowPanelsMs = 500;
    static constexpr int kLeaveMs = 300;
    static constexpr int kPaneSlideMs = 200;
    static constexpr int kTabSlideMs = 300;

    enum Pane
    {
        PANE_DISPLAY = 0,
        PANE_GRAPHICS = 1,
        PANE_AUDIO = 2,
        PANE_GAME = 3,
        PANE_KEY = 4,
        PANE_COUNT = 5,
    };

    // Copies the choices from the preferences, loads the screen and shows
    // the Display pane.
    COptionGameState(IGameStateHost* host, const CParamMap& params);
    ~COptionGameState() override;

    bool Draw(int elapsedMs) override;
    bool Update(int stepMs) override;
    void OnMouseWheel(int16_t x, int16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void Enter(int mode) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // --- panes and widgets -----------------------------------------------------
    // "Display", "Graphics", "Audio", "Game", "Key"; empty for any other index.
    static std::string GetPaneName(int pane);
    // Slides the pane in and the others out (at once when instant); the tab of
    // the pane is disabled. Ends a key capture.
    void SelectPane(int pane, bool instant);
    // Disables the button prefix + value in the panel (the choice) and enables
    // prefix1 to prefix4 otherwise.
    void SetRadioGroup(const std::string& panel, const std::string& prefix, int value);
    // Writes the choices (not the preferences) into every widget.
    void RefreshWidgets();
    void ShowPanels();
    void StartLeaving(const std::string& action);
    // Pops the screen once the panels have stopped after StartLeaving.
    void ProcessPendingAction();
    // Back to the mode of the preferences; the choices stay as they were.
    void RevertVideoMode();

    // --- the resolution list -----------------------------------------------------
    // Appends a size to the listed modes; its index.
    int AddVideoMode(int width, int height);
    int GetPendingWidth() const { return m_choices.width; }
    int GetPendingHeight() const { return m_choices.height; }
    const std::vector<std::pair<int, int>>& GetVideoModes() const { return m_videoModes; }

    // --- the key pane --------------------------------------------------------------
    CKeyBindings& GetKeyBindings() { return *m_keyBindings; }
    // Starts waiting for a key for the row, or stops waiting (row ignored).
    void SetKeyCapture(bool active, int row);
    int GetCaptureIndex() const { return m_captureIndex; }
    const std::vector<KeyPaneAction>& GetKeyActions() const { return m_keyActions; }

    // --- state, for the screen's owner and its tests -----------------------------
    const OptionChoices& GetChoices() const { return m_choices; }
    int GetCurrentPane() const { return m_currentPane; }
    bool IsRebuildPending() const { return m_rebuild; }
    int GetCountdownLeft() const { return m_countdownLeft; }
    const std::string& GetLeavingAction() const { return m_leaving; }
    bool IsConfirmShown();

    // The volume bars show the cube root of a volume.
    static float VolumeToBar(float volume);
    static float BarToVolume(float bar);

private:
    void CancelStep(CUIElement* sender);
    void AcceptStep();
    // Writes the choices and the volumes into the preferences and saves
    // them; false when the file could not be written.
    bool SavePreferences();
    // Puts the screen's bindings into the profile and saves it; false when
    // the profile could not be written.
    bool SaveKeyBindings();
    // Saves both and leaves, writing savedLine to the log; when either
    // could not be written, stays and tells the player which.
    void SaveAndLeave(const char* savedLine);
    void ConfirmVideoMode();
    void Rebuild();
    void StepCountdown(int stepMs);
    void ToggleChoice(const std::string& event, CUIElement* sender);

    void RefreshVideoModes();
    void ScrollVideoModes(int16_t amount);
    void OnVideoModeEvent(const std::string& text, CUIElement* sender);

    void RefreshKeyPane();
    void ScrollKeyLists(int16_t amount);
    void OnKeyPaneEvent(const std::string& text, CUIElement* sender);
    void CaptureKey(int32_t key);
    void ResetKeyBindings();
    void ShowRowKey(size_t row);
    int32_t LookUpKey(const KeyPaneAction& action) const;

    CUIGroup* Panel(const std::string& name);
    CUIElement* InPanel(const std::string& panel, const std::string& widget);

    int m_currentPane = PANE_DISPLAY;
    bool m_rebuild = false;
    int m_countdownLength = 0;
    int m_countdownLeft = 0;
    std::string m_leaving;
    int m_captureIndex = -1;
    std::vector<std::pair<int, int>> m_videoModes;
    OptionChoices m_choices;
    std::vector<KeyPaneAction> m_keyActions;
    std::unique_ptr<CKeyBindings> m_keyBindings;
    // The profile's bindings are read into the copy once; a rebuild after a
    // mode switch keeps the player's unsaved edits.
};

// Fills the resolution list: each size once, in the order the display
// offers it, the chosen size selected.
class UIVMVisitor : public CVideoModeVisitor
{
public:
    UIVMVisitor(CUIButtonList* list, COptionGameState* screen);
    bool Visit(int width, int height) override;

private:
    COptionGameState* m_screen;
    CUIButtonList* m_list;
    std::vector<std::pair<int, int>> m_listed;
};
