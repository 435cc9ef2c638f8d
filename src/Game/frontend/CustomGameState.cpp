/*
 * Runs the custom game screen by turning named UI events into changes of one CustomGameSettings
 * and writing the values back into the widgets. Events enter through OnUIEvent; HandleEvent deals
 * with the special ones and passes the rest to the step, scroll and toggle handlers, which look
 * the name up in the tables below. A preset changes many values at once, so it only marks the
 * screen, and Update then refreshes all widgets. Leaving takes two steps as well: StartLeaving
 * stores the action and slides the panels out, and Update carries it out once nothing moves any
 * more. Until then further events are ignored.
 */
#include "frontend/CustomGameState.h"

#include "audio/MusicPlayer.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/StringUtil.h"
#include "frontend/FrontEndSound.h"
#include "mission/MutationTable.h"
#include "platform/SteamAchievements.h"
#include "render/GL.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

const char* const CCustomGameState::kScreenConstant = "CustomGameUIFile";

namespace
{
using S = CustomGameSettings;

const char* const kClick = "UIMenuClick";
const char* const kTransition = "UIMenuTransition";
// Indexed by Pane, so the order must follow that enum. The names also build the widget names:
// "Map" gives the panel "MapPane" and the tab "MapSelect".
const char* const kPaneNames[CCustomGameState::PANE_COUNT] = {"Map",       "Hives",   "Horde",
                                                              "Mutations", "Marines", "Presets"};
// Buttons in a radio group, named by the prefix and a digit from 0 to 4.
const int kRadioButtons = 5;
// Each repeat of a held step button waits this share of the wait before.
const float kRepeatSpeedUp = 0.75f;
// One wheel notch on the mutation list: two of its 35 lines.
const float kMutationWheelStep = 2.0f / 35.0f;

// Picks the formatter ShowScrolled uses for the value.
enum TextKind
{
    TEXT_MAP_SIZE,
    TEXT_PERCENT,
    TEXT_RATE
};
// One row ties a setting to its widgets. HandleScroll finds the row by the bar's event,
// ShowScrolled by the setting, so both have to be unique in the table.
struct ScrolledWidgets
{
    S::Scrolled setting;
    const char* panel;
    const char* scroll; // also its event
    const char* text;
    TextKind kind;
};
const ScrolledWidgets kScrolled[] = {
    {S::SCROLL_MAP_SIZE, "MapPane", "MapSizeScroll", "MapSizeText", TEXT_MAP_SIZE},
    {S::SCROLL_MAP_FEATURES, "MapPane", "MapFeaturesScroll", "MapFeaturesText", TEXT_PERCENT},
    {S::SCROLL_HIVE_CLUSTERING, "HivesPane", "HiveClusteringScroll", "HiveClusteringText", TEXT_PERCENT},
    {S::SCROLL_HIVE_RESPAWN, "HivesPane", "HiveRespawnScroll", "HiveRespawnText", TEXT_PERCENT},
    {S::SCROLL_SPAWN_RATE, "HordePane", "HordeFlowScroll", "HordeFlowText", TEXT_RATE},
    {S::SCROLL_EXTRA_DEFENSE, "HordePane", "ExtraDefenseScroll", "ExtraDefenseText", TEXT_RATE},
};

// The event stem and the text widget are separate names because they can differ:
// "TowerCountIncrease" changes the number shown in "HiveTowers".
struct SteppedWidgets
{
    S::Stepped setting;
    const char* event; // followed by "Increase" or "Decrease"
    const char* panel;
    const char* text;
};
const SteppedWidgets kStepped[] = {
    {S::STEP_HIVE_COUNT, "HiveCount", "HivesPane", "HiveCount"},
    {S::STEP_TOWER_COUNT, "TowerCount", "HivesPane", "HiveTowers"},
    {S::STEP_MUTATION_COUNT, "MutationCount", "MutationsPane", "MutationCount"},
    {S::STEP_START_MUTATIONS, "StartMutationCount", "MutationsPane", "StartMutations"},
    {S::STEP_TEAM_SIZE, "TeamSize", "MarinesPane", "TeamSize"},
    {S::STEP_START_BP, "StartBP", "MarinesPane", "StartBP"},
    {S::STEP_REWARD_BP, "BPReward", "MarinesPane", "BPReward"},
    {S::STEP_CRATES_BP, "BPCrates", "MarinesPane", "BPCrates"},
    {S::STEP_CRATES_AP, "APCrates", "MarinesPane", "APCrates"},
    {S::STEP_LOCK_TECH, "LockTechCount", "MarinesPane", "LockTechCount"},
};

// These boxes all sit in the Horde pane, where RefreshWidgets looks for them. The malicious
// mutations toggle is in the Mutations pane and is therefore handled apart.
struct ToggledWidget
{
    S::Toggled setting;
    const char* name; // the toggle box and its event
};
const ToggledWidget kToggled[] = {
    {S::TOGGLE_MORTAR, "MortarToggle"},       {S::TOGGLE_MEDIPOD, "MediPodToggle"},
    {S::TOGGLE_TURRET, "TurretToggle"},       {S::TOGGLE_SHIELD, "ShieldToggle"},
    {S::TOGGLE_PROTOHIVE, "ProtohiveToggle"}, {S::TOGGLE_BULWARK, "BulwarkToggle"},
    {S::TOGGLE_GUARDIANS, "GuardiansToggle"}, {S::TOGGLE_SIEGE, "SiegeToggle"},
    {S::TOGGLE_MIMIC, "MimicToggle"},
};
const char* const kMaliciousToggle = "MaliciousMutationToggle";

bool EndsWith(const std::string& text, const char* suffix)
{
    // The size is compared first because the unsigned subtraction would wrap around for a text
    // shorter than the suffix.
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Does nothing for a null element or one that is no list item, so callers can pass a lookup result
// or an event's sender unchecked.
void ShowToggle(CUIElement* element, bool on)
{
    if (CUIListItem* item = element ? element->ToCUIListItem() : nullptr)
        item->SetSelected(on);
}
} // namespace

CCustomGameState::CCustomGameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant)
{
    // Applying a preset also marks the screen for a refresh, so the first Update fills the
    // widgets.
    m_settings.ApplyPreset("Caves");
    SelectPane(PANE_PRESETS);
}

std::string CCustomGameState::GetPaneName(int pane)
{
    // An index outside the enum, such as -1 or 6, gives an empty name instead of reading past the
    // table.
    return pane >= 0 && pane < PANE_COUNT ? kPaneNames[pane] : "";
}

std::string CCustomGameState::MapSizeText(float size)
{
    // The cast drops any fraction: 50000.9 is shown as "50,000".
    return FormatWithCommas(static_cast<int>(size));
}

std::string CCustomGameState::PercentText(float share)
{
    // Rounds down, so a share of 0.139 becomes 13.9 and then "13%"; "100%" appears only once the
    // share is really full.
    const float percent = share * 100.0f;
    return FloatToString(std::floor(percent)) + "%";
}

std::string CCustomGameState::RateText(float rate)
{
    char text[32];
    // Rounds to the nearest tenth, unlike PercentText: 1.57 is shown as "1.6".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(rate));
    return text;
}

CUIGroup* CCustomGameState::Panel(const std::string& name)
{
    return GetUI().GetChild(name)->ToCUIGroup();
}

CUIElement* CCustomGameState::InPanel(const std::string& panel, const std::string& widget)
{
    // Null when the panel is no group, so callers have to test the result before converting it.
    CUIGroup* group = Panel(panel);
    return group ? group->GetChild(widget) : nullptr;
}

// --- panes ------------------------------------------------------------------------

void CCustomGameState::SelectPane(int pane)
{
    m_currentPane = pane;
    for (int i = 0; i < PANE_COUNT; ++i)
    {
        if (CUIGroup* panel = Panel(GetPaneName(i) + "Pane"))
        {
            panel->SetVisible(true);
            // The panes not chosen slide out at once, while the chosen one waits for kPaneSlideMs,
            // the length of their slide. If it is already moving it is left alone, so its running
            // transition is not started over.
            if (i != pane)
                panel->TransitionTo("hidden", kPaneSlideMs, EASE_QUART_OUT, 0, true);
            else if (!panel->IsTweening())
                // In only after the others went out.
                panel->TransitionTo("normal", kPaneSlideMs, EASE_QUART_OUT, kPaneSlideMs, true);
        }
    }
    // The tab of the open pane is disabled, which marks it as the choice; all other tabs are
    // enabled again.
    for (int i = 0; i < PANE_COUNT; ++i)
    {
        if (CUIInplaceButton* tab = GetUI().GetChild(GetPaneName(i) + "Select")->ToCUIInplaceButton())
        {
            tab->TransitionTo(i == pane ? "selected" : "normal", kTabSlideMs, EASE_QUART_OUT, 0, false);
            tab->SetDisabled(i == pane);
        }
    }
}

// The value is compared with the digit in the button's name. HandleEvent takes it from the
// sender's id, so the button "MapType2" needs the id 2. A value outside 0 to 4 leaves all five
// buttons enabled, with no choice shown.
void CCustomGameState::SetRadioGroup(const std::string& panel, const std::string& prefix, int value)
{
    CUIGroup* group = Panel(panel);
    if (!group)
        return;
    for (int i = 0; i < kRadioButtons; ++i)
        if (CUIInplaceButton* button = group->GetChild(prefix + std::to_string(i))->ToCUIInplaceButton())
            button->SetDisabled(i == value);
}

void CCustomGameState::ShowPanels()
{
    // This sends every child to "normal", the panes included, so SelectPane has to follow to send
    // all but the current pane back to "hidden".
    GetUI().TransitionChildrenTo("normal", kShowPanelsMs, EASE_QUART_OUT);
    SelectPane(m_currentPane);
    PlayFrontEndSound(kTransition);
}

// Only starts the exit. The stored action blocks further events in OnUIEvent and makes Update call
// ProcessPendingAction when the slide has ended.
void CCustomGameState::StartLeaving(const std::string& action)
{
    GetUI().TransitionChildrenTo("hidden", kLeaveMs, EASE_QUART_IN);
    m_leaving = action;
    PlayFrontEndSound(kTransition);
}

void CCustomGameState::ProcessPendingAction()
{
    CGameStateStack& stack = GetStateStack();
    if (m_leaving == "Cancel")
    {
        stack.PopCurrent();
    }
    else if (m_leaving == "Accept")
    {
        // The parameters are built from the settings before the state stack is changed.
        CParamMap params;
        m_settings.BuildLaunchParams(params);
        stack.PopAboveCurrent();
        stack.PushState(GS_LEVEL_LOADING, params);
        PlayFrontEndSound("UIGameLaunch");
        SteamAchievements::GetInstance().SetAchievement("START_CUSTOM_MAP");
    }
    // This state stays on the stack after "Accept", so the action must be emptied: otherwise
    // Update would run it again and OnUIEvent would go on ignoring input. The line also runs after
    // PopCurrent, so the object has to outlive that call.
    m_leaving.clear();
}

// --- frame ------------------------------------------------------------------------

void CCustomGameState::Enter(int)
{
    ResetFrontEndDrawState(false);
    CLog::GetInstance().Write("Custom game set-up entered");
    // The menu music goes on undisturbed when it already plays.
    CMusicPlayer::GetInstance().PlayPlayList("Menu", false);
    // Leaving has sent the panels to "hidden", so entering again after a game has to bring them
    // back. The pane chosen last is kept.
    ShowPanels();
}

bool CCustomGameState::Draw(int elapsedMs)
{
    // Clears the stencil values left by earlier drawing before the base class draws the screen.
    glClear(GL_STENCIL_BUFFER_BIT);
    return CFrontEndState::Draw(elapsedMs);
}

bool CCustomGameState::Update(int stepMs)
{
    // Checked before the UI advances, so an exit slide that ends in this update is acted on in the
    // next one.
    if (!m_leaving.empty() && !GetUI().AnyChildTweening())
        ProcessPendingAction();
    GetUI().Update(stepMs);
    if (!m_repeatCommand.empty())
    {
        m_repeatTimer -= stepMs;
        if (m_repeatTimer <= 0)
        {
            // The wait is cut to three quarters and then held between 10 and 200 ms. After the
            // first 500 ms, 375 is capped to 200; then come 150, 112, 84, 63 and so on down to 10,
            // with fractions dropped.
            const float next = std::min(static_cast<float>(kSlowestRepeatMs),
                                        std::max(static_cast<float>(kFastestRepeatMs),
                                                 kRepeatSpeedUp * static_cast<float>(m_repeatInterval)));
            // The timer is set afresh and does not carry over the time it overran, so one update
            // makes at most one repeat, however long the step.
            m_repeatInterval = m_repeatTimer = static_cast<int>(next);
            // The null sender tells OnUIEvent that this is a repeat, so it does not set the wait
            // back to 500 ms.
            OnUIEvent(m_repeatCommand, nullptr);
        }
    }
    // Comes last, so presets applied earlier in this update are shown at once, and several of them
    // cost one refresh.
    if (m_refresh)
    {
        RefreshWidgets();
        m_refresh = false;
    }
    return true;
}

void CCustomGameState::OnVideoModeChanged(bool)
{
    // The widgets are filled from the settings only after the reload. The screen then opens on the
    // Map pane, whichever was open before, and all mutations become selected in both the list and
    // the settings.
    ReloadScreen();
    RefreshWidgets();
    SelectPane(PANE_MAP);
    OnUIEvent("AllMutations", nullptr);
}

// --- input ------------------------------------------------------------------------

void CCustomGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    if (!pressed)
        return;
    // Keys pass no sender, so Escape leaves without the click sound; "Accept" plays it either way.
    if (key == SDLK_ESCAPE)
        OnUIEvent("Cancel", nullptr);
    else if (key == SDLK_RETURN)
        OnUIEvent("Accept", nullptr);
}

void CCustomGameState::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    // The base class handles the release first, so a repeat armed during that handling is cleared
    // here too.
    CFrontEndState::OnMouseButton(button, pressed, x, y);
    if (button == 1 && !pressed)
        m_repeatCommand.clear();
}

void CCustomGameState::OnMouseWheel(int16_t, int16_t y)
{
    if (m_currentPane != PANE_MUTATIONS)
        return;
    CUIElement* bar = InPanel("MutationsPane", "MutationScroll");
    CUIElement* list = InPanel("MutationsPane", "MutationList");
    CUIScrollBar* scroll = bar ? bar->ToCUIScrollBar() : nullptr;
    CUIButtonList* mutations = list ? list->ToCUIButtonList() : nullptr;
    if (scroll && mutations)
    {
        // A positive y moves towards the top: one notch takes a position of 0.5 to about 0.443.
        // The result is kept within 0 to 1.
        scroll->SetPosition(std::min(1.0f, std::max(0.0f, scroll->GetPosition() - y * kMutationWheelStep)));
        mutations->SetScrollFraction(scroll->GetPosition());
    }
    // The lines may have moved under a pointer that stayed still, so its position is sent again.
    GetStateStack().ResendMousePosition();
}

void CCustomGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    // Once an exit is under way its action cannot be replaced, and the settings stay as they were
    // when it began.
    if (!m_leaving.empty())
        return;
    HandleEvent(text, sender);
    // The step itself has been made by now, so a press counts at once and the first repeat follows
    // 500 ms later. Only an event with a sender arms the repeat.
    if (sender && (EndsWith(text, "Increase") || EndsWith(text, "Decrease")))
    {
        m_repeatCommand = text;
        m_repeatInterval = m_repeatTimer = kFirstRepeatMs;
    }
}

// Compares fixed names first, then prefixes that carry a value, then the tables. An event that
// matches nothing is ignored, as are "SetMapType" and "SetHiveStrength" without a sender, since
// their value is the sender's id.
void CCustomGameState::HandleEvent(const std::string& text, CUIElement* sender)
{
    if (text == "Cancel")
    {
        if (sender)
            PlayFrontEndSound(kClick);
        StartLeaving("Cancel");
    }
    else if (text == "Accept")
    {
        PlayFrontEndSound(kClick);
        StartLeaving("Accept");
    }
    else if (text == "SelectPaneOption")
    {
        // The tab's id is used as the Pane index, so the two have to agree.
        if (sender)
            SelectPane(sender->GetId());
        PlayFrontEndSound(kClick);
    }
    else if (text == "PresetsScroll")
        ScrollList("PresetsPane", "PresetsList", sender);
    else if (StartsWith(text, "PresetSelected:"))
    {
        PlayFrontEndSound(kClick);
        m_settings.ApplyPreset(AfterPrefix(text, "PresetSelected:"));
    }
    else if (text == "SetMapType" && sender)
    {
        m_settings.SetMapType(sender->GetId());
        SetRadioGroup("MapPane", "MapType", m_settings.GetMapType());
        PlayFrontEndSound(kClick);
    }
    else if (text == "SetHiveStrength" && sender)
    {
        m_settings.SetHiveLevel(sender->GetId());
        SetRadioGroup("HivesPane", "HiveStrength", m_settings.GetHiveLevel());
        PlayFrontEndSound(kClick);
    }
    else if (text == "MutationScroll")
        ScrollList("MutationsPane", "MutationList", sender);
    else if (text == "AllMutations" || text == "NoneMutations")
    {
        // The list and the settings hold the selection separately and have to be changed together.
        // The settings change even if the list is not found.
        CUIElement* list = InPanel("MutationsPane", "MutationList");
        CUIButtonList* mutations = list ? list->ToCUIButtonList() : nullptr;
        if (text == "AllMutations")
        {
            if (mutations)
                mutations->SelectAll();
            m_settings.AddAllMutations();
        }
        else
        {
            if (mutations)
                mutations->DeselectAll();
            m_settings.RemoveAllMutations();
        }
    }
    else if (StartsWith(text, "MutationToggled:"))
    {
        PlayFrontEndSound(kClick);
        // The text after the colon is the id name RefreshMutations gave the list item:
        // "MutationToggled:ZU_RUST" toggles "ZU_RUST".
        m_settings.ToggleMutation(AfterPrefix(text, "MutationToggled:"));
    }
    else if (!HandleStep(text) && !HandleScroll(text, sender))
        HandleToggle(text, sender);
}

bool CCustomGameState::HandleStep(const std::string& text)
{
    const bool up = EndsWith(text, "Increase");
    if (!up && !EndsWith(text, "Decrease"))
        return false;
    // Both suffixes are 8 characters long: "HiveCountIncrease" has 17, which leaves the 9 of
    // "HiveCount".
    const std::string name = text.substr(0, text.size() - 8);
    for (const SteppedWidgets& w : kStepped)
    {
        if (name == w.event)
        {
            m_settings.Step(w.setting, up);
            ShowStepped(w.setting);
            return true;
        }
    }
    return false;
}

bool CCustomGameState::HandleScroll(const std::string& text, CUIElement* sender)
{
    for (const ScrolledWidgets& w : kScrolled)
    {
        if (text != w.scroll)
            continue;
        // Only a bar moves the setting; the text always shows the value.
        if (CUIScrollBar* bar = sender ? sender->ToCUIScrollBar() : nullptr)
            m_settings.SetFromPosition(w.setting, bar->GetPosition());
        // The bar stays where the player put it and only the text follows.
        ShowScrolled(w.setting, false);
        return true;
    }
    return false;
}

bool CCustomGameState::HandleToggle(const std::string& text, CUIElement* sender)
{
    for (const ToggledWidget& w : kToggled)
    {
        if (text == w.name)
        {
            PlayFrontEndSound(kClick);
            m_settings.Toggle(w.setting);
            // The box is set from the stored value, not flipped by itself, so the two cannot drift
            // apart. Without a sender only the setting changes.
            ShowToggle(sender, m_settings.Get(w.setting));
            return true;
        }
    }
    // Matches by prefix, so the event may carry more text after the name; the toggles above need
    // the exact name.
    if (StartsWith(text, kMaliciousToggle))
    {
        PlayFrontEndSound(kClick);
        m_settings.Toggle(S::TOGGLE_MALICIOUS_MUTATIONS);
        ShowToggle(sender, m_settings.Get(S::TOGGLE_MALICIOUS_MUTATIONS));
        return true;
    }
    return false;
}

void CCustomGameState::ScrollList(const std::string& panel, const std::string& list, CUIElement* sender)
{
    CUIScrollBar* bar = sender ? sender->ToCUIScrollBar() : nullptr;
    CUIElement* element = InPanel(panel, list);
    CUIButtonList* buttons = element ? element->ToCUIButtonList() : nullptr;
    // Moves the list only when the event comes from a scroll bar; no setting is involved.
    if (bar && buttons)
        buttons->SetScrollFraction(bar->GetPosition());
}

// --- widgets ------------------------------------------------------------------------

void CCustomGameState::ShowScrolled(CustomGameSettings::Scrolled setting, bool moveBar)
{
    for (const ScrolledWidgets& w : kScrolled)
    {
        if (w.setting != setting)
            continue;
        const float value = m_settings.Get(setting);
        if (CUIElement* text = InPanel(w.panel, w.text))
            if (CUITextRect* rect = text->ToCUITextRect())
                rect->SetText(w.kind == TEXT_MAP_SIZE  ? MapSizeText(value)
                              : w.kind == TEXT_PERCENT ? PercentText(value)
                                                       : RateText(value));
        // A refresh moves the bar too, since the value then came from a preset or a reload and not
        // from the bar.
        if (!moveBar)
            return;
        if (CUIElement* bar = InPanel(w.panel, w.scroll))
            if (CUIScrollBar* scroll = bar->ToCUIScrollBar())
                scroll->SetPosition(m_settings.PositionFor(setting));
        return;
    }
}

void CCustomGameState::ShowStepped(CustomGameSettings::Stepped setting)
{
    for (const SteppedWidgets& w : kStepped)
    {
        if (w.setting != setting)
            continue;
        // Reads the setting back after Step has kept it in range, so at a limit the number simply
        // stays the same.
        if (CUIElement* text = InPanel(w.panel, w.text))
            if (CUITextRect* rect = text->ToCUITextRect())
                rect->SetText(std::to_string(m_settings.Get(setting)));
        return;
    }
}

void CCustomGameState::RefreshPresets()
{
    CUIElement* element = InPanel("PresetsPane", "PresetsList");
    CUIButtonList* list = element ? element->ToCUIButtonList() : nullptr;
    if (!list)
        return;
    // Emptied first, or each refresh would add the eight names again.
    list->ClearItems();
    for (const char* name : CustomGameSettings::kPresetNames)
        list->AddItem(name, name, "Small");
    list->SelectItemByName(m_settings.GetPresetName());
    if (CUIElement* bar = InPanel("PresetsPane", "PresetsScroll"))
    {
        // The bar is shown only when the list has more than fits.
        bar->SetVisible(list->IsScrollable());
        if (CUIScrollBar* scroll = bar->ToCUIScrollBar())
            scroll->SetPosition(0.0f);
    }
}

void CCustomGameState::RefreshMutations()
{
    CUIElement* element = InPanel("MutationsPane", "MutationList");
    CUIButtonList* list = element ? element->ToCUIButtonList() : nullptr;
    if (list)
    {
        list->ClearItems();
        // Starts at 1 because index 0 of the table stands for no mutation. The title is what the
        // player reads; m_name is the key PossibleMutations holds, which lets the loop below
        // select by name.
        for (int i = CustomGameSettings::kFirstMutation; i <= CustomGameSettings::kLastMutation; ++i)
            list->AddItem(GetMutationInfo(i).m_title, GetMutationInfo(i).m_name, "Small");
        for (const std::string& name : m_settings.GetPossibleMutations())
            list->SelectItemByName(name);
        if (CUIElement* bar = InPanel("MutationsPane", "MutationScroll"))
        {
            bar->SetVisible(list->IsScrollable());
            if (CUIScrollBar* scroll = bar->ToCUIScrollBar())
                scroll->SetPosition(0.0f);
        }
    }
    // Outside the list's block, so the box is refreshed even when the list is not found.
    ShowToggle(InPanel("MutationsPane", kMaliciousToggle), m_settings.Get(S::TOGGLE_MALICIOUS_MUTATIONS));
}

// Reads the settings and changes none of them. A new scrolled or stepped setting needs its call
// here as well as its table row, or its widget would keep the old value after a preset; a row
// added to kToggled is picked up by the loop.
void CCustomGameState::RefreshWidgets()
{
    // Pane by pane, as the player reads them.
    RefreshPresets();
    SetRadioGroup("MapPane", "MapType", m_settings.GetMapType());
    ShowScrolled(S::SCROLL_MAP_SIZE, true);
    ShowScrolled(S::SCROLL_MAP_FEATURES, true);
    ShowStepped(S::STEP_HIVE_COUNT);
    ShowStepped(S::STEP_TOWER_COUNT);
    ShowScrolled(S::SCROLL_HIVE_CLUSTERING, true);
    ShowScrolled(S::SCROLL_HIVE_RESPAWN, true);
    SetRadioGroup("HivesPane", "HiveStrength", m_settings.GetHiveLevel());
    ShowScrolled(S::SCROLL_SPAWN_RATE, true);
    ShowScrolled(S::SCROLL_EXTRA_DEFENSE, true);
    for (const ToggledWidget& w : kToggled)
        ShowToggle(InPanel("HordePane", w.name), m_settings.Get(w.setting));
    ShowStepped(S::STEP_MUTATION_COUNT);
    ShowStepped(S::STEP_START_MUTATIONS);
    RefreshMutations();
    for (S::Stepped marines : {S::STEP_TEAM_SIZE, S::STEP_START_BP, S::STEP_REWARD_BP, S::STEP_CRATES_BP,
                               S::STEP_CRATES_AP, S::STEP_LOCK_TECH})
        ShowStepped(marines);
}
