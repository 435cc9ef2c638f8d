/*
 * Edits a working copy of the settings, m_choices, and writes it to the preferences only on
 * accept. The volumes are the exception: they act on the players at once, and cancelling restores
 * them from the preferences. Accepting a changed display mode switches the window first and starts
 * a countdown; confirming saves, while running out switches back. A mode switch sets m_rebuild,
 * and the next Update reloads the widgets and fills them again from m_choices. Leaving takes two
 * steps: StartLeaving slides the panels out and records the action, and ProcessPendingAction pops
 * the screen when they have stopped.
 */
#include "frontend/OptionGameState.h"

#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/KeyBindings.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "frontend/FrontEndSound.h"
#include "online/Profile.h"
#include "render/GL.h"
#include "render/TextureManager.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <SDL.h>
#include <cmath>
#include <tinyxml.h>

const char* const COptionGameState::kScreenConstant = "OptionsUIFile";
const char* const COptionGameState::kKeyListFile = "DATA:keybinds.xml";
const char* const COptionGameState::kDefaultKeys = "def_keybinds.xml";

namespace
{
const char* const kClick = "UIMenuClick";
const char* const kTransition = "UIMenuTransition";
const char* const kConfirmDialog = "ConfirmDialog";
// In the order of the pane numbers, which index this table. Each name is a stem for two widgets:
// "Audio" gives the panel "AudioPane" and the tab "AudioSelect".
const char* const kPaneNames[COptionGameState::PANE_COUNT] = {"Display", "Graphics", "Audio", "Game", "Key"};
// The buttons of a radio group are numbered from 1 to this count, not from 0.
const int kRadioButtons = 4;

// compare cuts the range to the text's length, so a text shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

void ShowToggle(CUIElement* element, bool on)
{
    if (CUIListItem* item = element->ToCUIListItem())
        item->SetSelected(on);
}
} // namespace

COptionGameState::COptionGameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant), m_keyBindings(std::make_unique<CKeyBindings>(this))
{
    const Preferences& prefs = Preferences::GetInstance();
    m_choices.width = prefs.GetWidth();
    m_choices.height = prefs.GetHeight();
    m_choices.fullscreen = prefs.GetFullscreen();
    m_choices.vsync = prefs.GetToggle("VSync");
    m_choices.worldDetail = prefs.GetWorldDetail();
    m_choices.particleDetail = prefs.GetParticlesDetail();
    m_choices.splatterDetail = prefs.GetSplatterDetail();
    m_choices.compatibility = prefs.GetToggle("CompatibilityMode");
    m_choices.entityShaders = prefs.GetToggle("UseEntityShaders");
    m_choices.shadows = prefs.GetToggle("DrawShadows");
    m_choices.threadCount = prefs.GetThreadCount();
    m_choices.cursor = prefs.GetCursor();
    m_choices.mouseGrab = prefs.GetToggle("MouseGrab");
    m_choices.doubleClickAttackMove = prefs.GetToggle("DoubleClickAttackMove");
    // Only after m_choices is complete, since the widgets are filled from it and not from the
    // preferences.
    RefreshWidgets();
    SelectPane(PANE_DISPLAY, false);
}

COptionGameState::~COptionGameState() = default;

// A number outside the panes gives an empty name.
std::string COptionGameState::GetPaneName(int pane)
{
    return pane >= 0 && pane < PANE_COUNT ? kPaneNames[pane] : "";
}

// The bar shows the cube root of the volume, so its lower part gives finer control over quiet
// levels: a volume of 0.125 puts the bar at 0.5.
float COptionGameState::VolumeToBar(float volume)
{
    return std::pow(volume, 1.0f / 3.0f);
}

// The inverse of VolumeToBar: a bar at 0.5 sets a volume of 0.125. Change the two together, or the
// bar will jump when the widgets are refreshed.
float COptionGameState::BarToVolume(float bar)
{
    return bar * bar * bar;
}

CUIGroup* COptionGameState::Panel(const std::string& name)
{
    return GetUI().GetChild(name)->ToCUIGroup();
}

// Gives callers an element to convert even when the panel is missing, so that they need no test of
// their own.
CUIElement* COptionGameState::InPanel(const std::string& panel, const std::string& widget)
{
    CUIGroup* group = Panel(panel);
    // The root's placeholder stands for a missing widget of a missing panel.
    return group ? group->GetChild(widget) : GetUI().GetChild(std::string());
}

// A screen without the dialog gets the placeholder from GetChild, which must not count as a
// visible confirmation.
bool COptionGameState::IsConfirmShown()
{
    const CUIElement* dialog = GetUI().GetChild(kConfirmDialog);
    return !GetUI().IsPlaceholder(dialog) && dialog->IsVisible();
}

// --- widgets ---------------------------------------------------------------------

void COptionGameState::RefreshWidgets()
{
    if (CUITextRect* hint = GetUI().GetChild("OptionHint")->ToCUITextRect())
        hint->SetText("");

    if (Panel("DisplayPane"))
    {
        RefreshVideoModes();
        ShowToggle(InPanel("DisplayPane", "FullscreenToggle"), m_choices.fullscreen);
        ShowToggle(InPanel("DisplayPane", "VSyncToggle"), m_choices.vsync);
    }
    if (Panel("GraphicsPane"))
    {
        if (CUIScrollBar* bar = InPanel("GraphicsPane", "ParticleEffectsDetailScroll")->ToCUIScrollBar())
            bar->SetPosition(m_choices.particleDetail);
        if (CUIScrollBar* bar = InPanel("GraphicsPane", "SplatterDetailScroll")->ToCUIScrollBar())
            bar->SetPosition(m_choices.splatterDetail);
        ShowToggle(InPanel("GraphicsPane", "CompatibilityToggle"), m_choices.compatibility);
        ShowToggle(InPanel("GraphicsPane", "ShaderToggle"), m_choices.entityShaders);
        ShowToggle(InPanel("GraphicsPane", "ShadowToggle"), m_choices.shadows);
        SetRadioGroup("GraphicsPane", "WorldDetail", m_choices.worldDetail);
    }
    if (Panel("AudioPane"))
    {
        // The volume bars follow the players and not m_choices, which holds no volumes.
        if (CUIScrollBar* bar = InPanel("AudioPane", "MusicVolumeScroll")->ToCUIScrollBar())
            bar->SetPosition(VolumeToBar(CMusicPlayer::GetInstance().GetVolume()));
        if (CUIScrollBar* bar = InPanel("AudioPane", "EffectsVolumeScroll")->ToCUIScrollBar())
            bar->SetPosition(VolumeToBar(CSoundManager::GetInstance().GetEffectsVolume()));
    }
    SetRadioGroup("GamePane", "CoreUse", m_choices.threadCount);
    ShowToggle(InPanel("GamePane", "CursorToggle"), m_choices.cursor);
    ShowToggle(InPanel("GamePane", "GrabToggle"), m_choices.mouseGrab);
    ShowToggle(InPanel("GamePane", "DoubleClickAttackMoveToggle"), m_choices.doubleClickAttackMove);
    if (Panel("KeyPane"))
        RefreshKeyPane();
}

// Shows the choice by disabling its button and enabling the others: value 2 with the prefix
// "WorldDetail" disables "WorldDetail2". A value outside 1 to 4 leaves the whole group enabled.
void COptionGameState::SetRadioGroup(const std::string& panel, const std::string& prefix, int value)
{
    CUIGroup* group = Panel(panel);
    if (!group)
        return;
    for (int i = 1; i <= kRadioButtons; ++i)
    {
        if (CUIInplaceButton* button = group->GetChild(prefix + std::to_string(i))->ToCUIInplaceButton())
            button->SetDisabled(i == value);
    }
}

void COptionGameState::SelectPane(int pane, bool instant)
{
    m_currentPane = pane;
    // Zero turns the durations and the delay below into 0, so an instant selection goes through
    // the same calls as a sliding one.
    const int f = instant ? 0 : 1;
    for (int i = 0; i < PANE_COUNT; ++i)
    {
        const std::string name = GetPaneName(i);
        if (CUIGroup* panel = Panel(name + "Pane"))
        {
            // The panes are all kept visible; the unselected ones are out of the way through their
            // position "hidden".
            panel->SetVisible(true);
            // The selected pane gets a new move only when it is not already tweening, so selecting
            // it again does not restart its slide.
            if (i != pane)
                panel->TransitionTo("hidden", kPaneSlideMs * f, EASE_QUART_OUT, 0, true);
            else if (!panel->IsTweening())
                // In only after the others went out.
                panel->TransitionTo("normal", kPaneSlideMs * f, EASE_QUART_OUT, kPaneSlideMs * f, true);
        }
        if (CUIInplaceButton* tab = GetUI().GetChild(name + "Select")->ToCUIInplaceButton())
        {
            tab->TransitionTo(i == pane ? "selected" : "normal", kTabSlideMs * f, EASE_QUART_OUT, 0, false);
            tab->SetDisabled(i == pane);
        }
    }
    // A waiting key capture ends with any pane selection, so that a later key press is not bound
    // from another pane.
    if (m_captureIndex >= 0)
        SetKeyCapture(false, -1);
}

void COptionGameState::ShowPanels()
{
    GetUI().TransitionChildrenTo("normal", kShowPanelsMs, EASE_QUART_OUT);
    // Must follow the general move: that one sends the panes to "normal" along with the other
    // children, and this call sends the unselected ones back to "hidden".
    SelectPane(m_currentPane, false);
    PlayFrontEndSound(kTransition);
}

void COptionGameState::StartLeaving(const std::string& action)
{
    GetUI().TransitionChildrenTo("hidden", kLeaveMs, EASE_QUART_IN);
    // From here on OnUIEvent ignores events, so a second click cannot change the action while the
    // panels slide out.
    m_leaving = action;
    PlayFrontEndSound(kTransition);
}

void COptionGameState::ProcessPendingAction()
{
    // Waits until the last child has stopped moving, so the slide is seen to its end before the
    // screen goes.
    if (m_leaving.empty() || GetUI().AnyChildTweening())
        return;
    if (m_leaving == "Cancel" || m_leaving == "Accept")
        GetStateStack().PopCurrent();
    m_leaving.clear();
}

// --- frame -----------------------------------------------------------------------

void COptionGameState::Enter(int)
{
    ResetFrontEndDrawState(false);
    CLog::GetInstance().Write("Options screen entered");
    ShowPanels();
}

bool COptionGameState::Draw(int elapsedMs)
{
    // A half-built screen is never shown.
    if (m_rebuild)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    glClear(GL_STENCIL_BUFFER_BIT);
    return CFrontEndState::Draw(elapsedMs);
}

bool COptionGameState::Update(int stepMs)
{
    ProcessPendingAction();
    GetUI().Update(stepMs);
    // The step that rebuilds does not count down, so the first step of the confirmation time falls
    // on the reloaded screen.
    if (m_rebuild)
        Rebuild();
    else
        StepCountdown(stepMs);
    return true;
}

void COptionGameState::Rebuild()
{
    // Read before the reload, which replaces the dialog; its visibility is put back below so that
    // a countdown goes on over the new widgets.
    const bool confirming = IsConfirmShown();
    ReloadScreen();
    RefreshWidgets();
    GetUI().TransitionChildrenTo("normal", 0, EASE_QUART_OUT);
    // Display is where the mode is chosen, so the screen comes back there whichever pane was open.
    // It follows the move above for the same reason as in ShowPanels, and without a slide.
    SelectPane(PANE_DISPLAY, true);
    GetUI().GetChild(kConfirmDialog)->SetVisible(confirming);
    GetStateStack().ResendMousePosition();
    // Cleared last: until then Draw shows a blank screen and OnKey ignores keys.
    m_rebuild = false;
}

// Runs on each step without a rebuild, whether or not a confirmation is open. That does no harm,
// because AcceptStep fills the countdown afresh before it shows the dialog.
void COptionGameState::StepCountdown(int stepMs)
{
    m_countdownLeft = std::max(0, std::min(m_countdownLeft - stepMs, m_countdownLength));
    CUIGroup* dialog = Panel(kConfirmDialog);
    CUITextRect* warning = dialog ? dialog->GetChild("ResSwitchWarning")->ToCUITextRect() : nullptr;
    if (!IsConfirmShown())
    {
        if (warning)
            warning->SetText("");
        return;
    }
    // The division drops the fraction and the 1 makes up for it: 8999 ms left reads 9 seconds and
    // 999 ms reads 1, so the text does not reach 0.
    if (warning)
        warning->SetText("The display mode will revert in " + std::to_string(m_countdownLeft / 1000 + 1) +
                         " seconds");
    if (m_countdownLeft == 0)
        RevertVideoMode();
}

// --- input -----------------------------------------------------------------------

void COptionGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    if (m_rebuild)
        return;
    const bool capturing = m_captureIndex >= 0 && m_captureIndex < static_cast<int>(m_keyActions.size());
    // Escape undoes the innermost thing first: an open confirmation, then a waiting capture, then
    // the screen itself.
    if (pressed && key == SDLK_ESCAPE)
    {
        if (IsConfirmShown())
            OnUIEvent("CancelResSwitch", nullptr);
        else if (capturing)
        {
            // Escape only gives the capture up.
            SetKeyCapture(false, -1);
            return;
        }
        else
            OnUIEvent("Cancel", nullptr);
    }
    else if (pressed && key == SDLK_RETURN)
    {
        // Accepts the whole screen even while a capture waits: the binding
        // that follows lands in the copy already saved.
        OnUIEvent(IsConfirmShown() ? "ConfirmResSwitch" : "Accept", nullptr);
    }
    // A waiting capture binds the first key event that reaches it, press or
    // release: letting go of a key held since the click binds that key.
    if (m_captureIndex >= 0 && m_captureIndex < static_cast<int>(m_keyActions.size()))
        CaptureKey(key);
}

void COptionGameState::OnMouseWheel(int16_t, int16_t y)
{
    if (m_currentPane == PANE_DISPLAY)
        ScrollVideoModes(y);
    else if (m_currentPane == PANE_KEY)
        ScrollKeyLists(y);
}

void COptionGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    if (!m_leaving.empty())
        return;
    if (text == "Cancel")
        CancelStep(sender);
    else if (text == "Accept")
        AcceptStep();
    else if (text == "ConfirmResSwitch")
        ConfirmVideoMode();
    else if (text == "CancelResSwitch")
        RevertVideoMode();
    else if (text == "SelectPaneOption")
    {
        // A tab's id is its pane number.
        if (sender)
            SelectPane(sender->GetId(), false);
        PlayFrontEndSound(kClick);
    }
    else if (StartsWith(text, "Tip:") || StartsWith(text, "TipOut"))
    {
        // "Tip:" shows the text after its four characters, and "TipOut" empties the hint.
        if (CUITextRect* hint = GetUI().GetChild("OptionHint")->ToCUITextRect())
            hint->SetText(StartsWith(text, "Tip:") ? text.substr(4) : std::string());
    }
    else if (text == "ResScroll" || StartsWith(text, "ResSelected:"))
        OnVideoModeEvent(text, sender);
    else if (text == "FullscreenToggle" || text == "VSyncToggle" || text == "CompatibilityToggle" ||
             text == "ShaderToggle" || text == "ShadowToggle" || text == "CursorToggle" ||
             text == "GrabToggle" || text == "DoubleClickAttackMoveToggle")
        ToggleChoice(text, sender);
    else if (text == "MusicVolumeScroll")
    {
        // Heard at once and not kept in m_choices; SavePreferences reads it back from the player,
        // and CancelStep overwrites it.
        if (CUIScrollBar* bar = sender ? sender->ToCUIScrollBar() : nullptr)
            CMusicPlayer::GetInstance().SetVolume(BarToVolume(bar->GetPosition()));
    }
    else if (text == "EffectsVolumeScroll")
    {
        if (CUIScrollBar* bar = sender ? sender->ToCUIScrollBar() : nullptr)
            CSoundManager::GetInstance().SetEffectsVolume(BarToVolume(bar->GetPosition()));
        // Played after the change, so the sample is heard at the new level.
        PlayFrontEndSound("AudioTestSound");
    }
    else if (text == "SetWorldDetail" && sender)
    {
        // The sender's id is the value itself, so it has to match the number at the end of the
        // button's name for SetRadioGroup to mark the right one.
        m_choices.worldDetail = sender->GetId();
        SetRadioGroup("GraphicsPane", "WorldDetail", m_choices.worldDetail);
        PlayFrontEndSound(kClick);
    }
    else if (text == "ParticleEffectsDetailScroll" || text == "SplatterDetailScroll")
    {
        // Just these two events arrive here, and their first letters tell them apart.
        if (CUIScrollBar* bar = sender ? sender->ToCUIScrollBar() : nullptr)
            (text[0] == 'P' ? m_choices.particleDetail : m_choices.splatterDetail) = bar->GetPosition();
    }
    else if (text == "SetCoreUse" && sender)
    {
        m_choices.threadCount = sender->GetId();
        SetRadioGroup("GamePane", "CoreUse", m_choices.threadCount);
        PlayFrontEndSound(kClick);
    }
    else if (text == "KeyScroll" || StartsWith(text, "KeySelected:") ||
             StartsWith(text, "KeyNameSelected:") || text == "ResetKeybinds")
        OnKeyPaneEvent(text, sender);
}

void COptionGameState::ToggleChoice(const std::string& event, CUIElement* sender)
{
    PlayFrontEndSound(kClick);
    // The event picks the flag to flip. The last branch takes whatever is left, so a new toggle
    // needs its own branch here as well as its name in OnUIEvent's list; without the branch it
    // would flip the double-click setting.
    bool* flag = nullptr;
    if (event == "FullscreenToggle")
        flag = &m_choices.fullscreen;
    else if (event == "VSyncToggle")
        flag = &m_choices.vsync;
    else if (event == "CompatibilityToggle")
        flag = &m_choices.compatibility;
    else if (event == "ShaderToggle")
        flag = &m_choices.entityShaders;
    else if (event == "ShadowToggle")
        flag = &m_choices.shadows;
    else if (event == "CursorToggle")
        flag = &m_choices.cursor;
    else if (event == "GrabToggle")
        flag = &m_choices.mouseGrab;
    else
        flag = &m_choices.doubleClickAttackMove;
    *flag = !*flag;
    if (sender)
        ShowToggle(sender, *flag);
}

// --- accept, confirm, cancel -------------------------------------------------------

bool COptionGameState::SavePreferences()
{
    Preferences& prefs = Preferences::GetInstance();
    prefs.SetWidth(m_choices.width);
    prefs.SetHeight(m_choices.height);
    prefs.SetFullscreen(m_choices.fullscreen);
    prefs.SetToggle("VSync", m_choices.vsync);
    // Applied to the running game as well, since storing the toggle alone does not set the swap
    // interval here.
    GetApplication()->SetSwapInterval(m_choices.vsync);
    prefs.SetMusicVolume(CMusicPlayer::GetInstance().GetVolume());
    prefs.SetEffectsVolume(CSoundManager::GetInstance().GetEffectsVolume());
    // Compared before the old value is overwritten, so the textures are reapplied only when the
    // detail has changed.
    if (prefs.GetWorldDetail() != m_choices.worldDetail)
    {
        prefs.SetWorldDetail(m_choices.worldDetail);
        CTextureManager::GetInstance().ReapplyDetail();
    }
    prefs.SetParticlesDetail(m_choices.particleDetail);
    prefs.SetSplatterDetail(m_choices.splatterDetail);
    prefs.SetToggle("CompatibilityMode", m_choices.compatibility);
    prefs.SetToggle("UseEntityShaders", m_choices.entityShaders);
    prefs.SetToggle("DrawShadows", m_choices.shadows);
    prefs.SetThreadCount(m_choices.threadCount);
    prefs.SetCursor(m_choices.cursor);
    prefs.SetToggle("MouseGrab", m_choices.mouseGrab);
    prefs.SetToggle("DoubleClickAttackMove", m_choices.doubleClickAttackMove);
    return prefs.Save();
}

bool COptionGameState::SaveKeyBindings()
{
    CProfile& profile = CProfile::GetInstance();
    std::unique_ptr<TiXmlElement> section = m_keyBindings->Save();
    // release() gives up this side's ownership of the element, so it must not be used after the
    // call.
    if (!profile.SetSection(section.release()))
    {
        CLog::GetInstance().Write("Options: no profile is loaded; the key bindings were not saved");
        return false;
    }
    return profile.Save();
}

void COptionGameState::AcceptStep()
{
    PlayFrontEndSound(kClick);
    const Preferences& prefs = Preferences::GetInstance();
    // Compared with the saved preferences, which still hold the mode from before any switch made
    // on this screen.
    if (prefs.GetWidth() == m_choices.width && prefs.GetHeight() == m_choices.height &&
        prefs.GetFullscreen() == m_choices.fullscreen)
    {
        SaveAndLeave("Options saved");
        return;
    }
    // The countdown starts full for each attempt. Nothing is saved yet, which is what lets
    // RevertVideoMode find the old mode in the preferences.
    m_countdownLength = m_countdownLeft = kConfirmMs;
    GetApplication()->SwitchVideoMode(m_choices.width, m_choices.height, m_choices.fullscreen);
    // Shown before the rebuild is due, because Rebuild carries over the visibility it finds.
    GetUI().GetChild(kConfirmDialog)->SetVisible(true);
    m_rebuild = true;
}

void COptionGameState::ConfirmVideoMode()
{
    // The bindings are saved too, as on an accept without a switch.
    SaveAndLeave("Options saved with the new display mode");
    GetUI().GetChild(kConfirmDialog)->SetVisible(false);
}

void COptionGameState::SaveAndLeave(const char* savedLine)
{
    // A file that cannot be written is only logged: the changes still apply
    // until the game ends.
    const bool prefsSaved = SavePreferences();
    // Both saves run before either result is tested, so a settings file that fails does not keep
    // the key bindings from being written. If both fail, the settings file is the one logged.
    const bool keysSaved = SaveKeyBindings();
    if (prefsSaved && keysSaved)
        CLog::GetInstance().Write(savedLine);
    else
        CLog::GetInstance().Write(prefsSaved ? "Options: the key bindings could not be written to the profile"
                                             : "Options: the settings file could not be written");
    // Reached after a failed save too: the screen closes in either case.
    StartLeaving("Accept");
}

// Reached from the cancel event and from the countdown. Only the window and the dialog change
// here; m_choices keeps the mode that was tried.
void COptionGameState::RevertVideoMode()
{
    const Preferences& prefs = Preferences::GetInstance();
    GetApplication()->SwitchVideoMode(prefs.GetWidth(), prefs.GetHeight(), prefs.GetFullscreen());
    GetUI().GetChild(kConfirmDialog)->SetVisible(false);
    m_rebuild = true;
}

void COptionGameState::CancelStep(CUIElement* sender)
{
    // Escape arrives without a sender and so makes no click.
    if (sender)
        PlayFrontEndSound(kClick);
    // A mode still waiting for confirmation stays on the window; the saved
    // preferences keep the old one for the next start (Escape reverts it).
    const Preferences& prefs = Preferences::GetInstance();
    // Volumes were changed live, so they are put back; the other edits sit in m_choices and go
    // with the screen.
    CMusicPlayer::GetInstance().SetVolume(prefs.GetMusicVolume());
    CSoundManager::GetInstance().SetEffectsVolume(prefs.GetEffectsVolume());
    GetApplication()->SetSwapInterval(prefs.GetToggle("VSync"));
    StartLeaving("Cancel");
}
