#pragma once

#include "frontend/CustomGameSettings.h"
#include "frontend/FrontEndState.h"

#include <string>

// The custom game set-up (game-state kind 13), opened from the skirmish
// menu: six panes (Map, Hives, Horde, Mutations, Marines, Presets) edit one
// CustomGameSettings through scroll bars, step buttons, radio buttons,
// toggles and lists. "Accept" starts the game through the level loading
// screen and stays below it; "Cancel" goes back to the skirmish menu.
//
// A held step button repeats: first after 500 ms, then each wait three
// quarters of the one before, down to 10 ms, until the left button is let go.
class CCustomGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "CustomGameUIFile"
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kFastestRepeatMs = 10;
    static constexpr int kSlowestRepeatMs = 200;
    static constexpr int kShowPanelsMs = 500;
    static constexpr int kLeaveMs = 300;
    static constexpr int kPaneSlideMs = 200;
    static constexpr int kTabSlideMs = 300;

    enum Pane
    {
        PANE_MAP,
        PANE_HIVES,
        PANE_HORDE,
        PANE_MUTATIONS,
        PANE_MARINES,
        PANE_PRESETS,
        PANE_COUNT
    };

    // Starts from the preset "Caves" on the Presets pane.
    CCustomGameState(IGameStateHost* host, const CParamMap& params);

    bool Draw(int elapsedMs) override;
    bool Update(int stepMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override;
    void OnMouseWheel(int16_t x, int16_t y) override;
    void OnVideoModeChanged(bool fullscreen) override;
    void Enter(int mode) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // "Map", "Hives", "Horde", "Mutations", "Marines", "Presets".
    static std::string GetPaneName(int pane);
    void SelectPane(int pane);
    // Disables prefix + value (the choice) and enables prefix0 to prefix4.
    void SetRadioGroup(const std::string& panel, const std::string& prefix, int value);
    void ShowPanels();
    void StartLeaving(const std::string& action);
    void ProcessPendingAction();
    // Writes every setting into its widgets.
    void RefreshWidgets();
    // RefreshWidgets at the next update.
    void MarkForRefresh() { m_refresh = true; }

    const CustomGameSettings& GetSettings() const { return m_settings; }
    // A preset applied here marks the screen for a refresh, as one chosen on it.
    CustomGameSettings& GetSettings() { return m_settings; }
    int GetCurrentPane() const { return m_currentPane; }
    const std::string& GetLeavingAction() const { return m_leaving; }
    const std::string& GetRepeatCommand() const { return m_repeatCommand; }
    int GetRepeatInterval() const { return m_repeatInterval; }

    // The texts the screen writes: 50000 as "50,000", shares as "13%", rates
    // with one decimal.
    static std::string MapSizeText(float size);
    static std::string PercentText(float share);
    static std::string RateText(float rate);

private:
    void HandleEvent(const std::string& text, CUIElement* sender);
    bool HandleStep(const std::string& text);
    bool HandleScroll(const std::string& text, CUIElement* sender);
    bool HandleToggle(const std::string& text, CUIElement* sender);
    void ShowScrolled(CustomGameSettings::Scrolled setting, bool moveBar);
    void ShowStepped(CustomGameSettings::Stepped setting);
    void ScrollList(const std::string& panel, const std::string& list, CUIElement* sender);
    void RefreshPresets();
    void RefreshMutations();
    CUIGroup* Panel(const std::string& name);
    CUIElement* InPanel(const std::string& panel, const std::string& widget);

    int m_currentPane = PANE_PRESETS;
    std::string m_leaving;
    int m_repeatInterval = 0;
    int m_repeatTimer = 0;
    std::string m_repeatCommand;
    bool m_refresh = false;
    CustomGameSettings m_settings{this};
};
