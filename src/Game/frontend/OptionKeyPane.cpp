// The options screen's key-binding pane: two aligned columns of action names
// and keys, a capture that binds the next key press, and the reset to the
// default bindings. It edits the screen's own copy of the bindings.
#include "frontend/OptionGameState.h"

#include "engine/GameStateStack.h"
#include "engine/KeyBindings.h"
#include "engine/KeyNames.h"
#include "frontend/FrontEndSound.h"
#include "online/Profile.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIListItem.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Fills two parallel lists, action names and key names, from the action list file, and edits the
// bindings behind them. A number shared by the lists and m_keyActions ties them together: a click
// in one list selects the same row in the other and starts a capture for it. The next key then
// goes through CaptureKey, which clears clashing rows, binds the key and ends the capture. Changes
// stay in m_keyBindings and the cached keys of m_keyActions; nothing here writes them to the
// profile.
const char* const kHeadingFont = "Orbitron-normal-normal-bold-20px";
// Above each heading a gap, then the heading's own line; the key column
// takes the same steps so the rows stay side by side.
const float kHeadingGap = 7.0f;
const float kHeadingLine = 25.0f;
const float kWheelShare = 2.0f;

// The leading decimal number of the text (none reads 0); a row beyond a
// million either way is no row of a list.
bool ReadIndex(const std::string& text, int& index)
{
    // Text such as "12abc" reads 12. A number too big for long comes back as the largest or
    // smallest long, so the range test refuses it too, and index keeps its old value.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < -1000000 || value > 1000000)
        return false;
    index = static_cast<int>(value);
    return true;
}
} // namespace

// An action with a message is found by that message, and its ID counts only when the message is
// empty. The result is what gets cached in KeyPaneAction::key, so it has to be asked again
// whenever the bindings change as a whole.
int32_t COptionGameState::LookUpKey(const KeyPaneAction& action) const
{
    return action.Message.empty() ? m_keyBindings->GetKeyForId(action.ID)
                                  : m_keyBindings->GetKeyForEvent(action.Message);
}

void COptionGameState::RefreshKeyPane()
{
    CUIGroup* pane = Panel("KeyPane");
    CUIButtonList* names = pane->GetChild("KeyNameList")->ToCUIButtonList();
    CUIButtonList* keys = pane->GetChild("KeyList")->ToCUIButtonList();
    if (names)
        names->ClearItems();
    if (keys)
        keys->ClearItems();
    if (const TiXmlElement* section = CProfile::GetInstance().GetSection(CProfile::kKeyBindingsSection))
        m_keyBindings->Load(section);
    m_keyActions.clear();
    std::vector<KeyPaneEntry> entries;
    ReadKeyPaneEntries(kKeyListFile, entries);
    for (KeyPaneEntry& entry : entries)
    {
        if (entry.isHeading)
        {
            if (names)
            {
                names->AddTextItem("", "", kHeadingGap);
                names->AddTextItem(entry.heading, kHeadingFont, kHeadingLine);
            }
            if (keys)
            {
                keys->AddTextItem("", "", kHeadingGap);
                keys->AddTextItem("", "", kHeadingLine);
            }
            continue;
        }
        KeyPaneAction action = entry.action;
        action.key = LookUpKey(action);
        // The number is taken before the push below, so it equals the action's index in
        // m_keyActions. Headings are not counted: the first action after a heading at the top is
        // still "0".
        const std::string row = std::to_string(m_keyActions.size());
        if (names)
            names->AddItem(action.Name, row, "SmallStubby");
        if (keys)
            keys->AddItem(KeyDisplayName(action.key), row, "SmallShort");
        m_keyActions.push_back(std::move(action));
    }
    // The names list alone decides whether the bar shows, which works because both lists receive
    // the same sequence of rows.
    CUIScrollBar* bar = pane->GetChild("KeyScroll")->ToCUIScrollBar();
    if (bar && names)
    {
        bar->SetVisible(names->IsScrollable());
        bar->SetPosition(0.0f);
    }
}

// Takes the text from the cached key, so the caller must store the new key in m_keyActions first.
void COptionGameState::ShowRowKey(size_t row)
{
    CUIGroup* pane = Panel("KeyPane");
    CUIButtonList* keys = pane ? pane->GetChild("KeyList")->ToCUIButtonList() : nullptr;
    if (CUIListItem* item = keys ? keys->GetItem(row) : nullptr)
        item->SetText(KeyDisplayName(m_keyActions[row].key));
}

void COptionGameState::SetKeyCapture(bool active, int row)
{
    CUIGroup* pane = Panel("KeyPane");
    if (!pane)
        return;
    CUIElement* prompt = pane->GetChild("PressKeyText");
    prompt->SetVisible(active);
    if (CUITextRect* text = prompt->ToCUITextRect())
    {
        if (active && row >= 0 && row < static_cast<int>(m_keyActions.size()))
            text->SetText("Press key for \"" + m_keyActions[static_cast<size_t>(row)].Name + "\"");
    }
    // The prompt and the reset button take turns: while a key is awaited, the button that would
    // replace the bindings is hidden.
    pane->GetChild("ResetKeybinds")->SetVisible(!active);
    if (active)
    {
        m_captureIndex = row;
        return;
    }
    // Ending a capture clears the selection in both lists, so no row still looks as if it waits
    // for a key.
    if (CUIButtonList* names = pane->GetChild("KeyNameList")->ToCUIButtonList())
        names->DeselectAll();
    if (CUIButtonList* keys = pane->GetChild("KeyList")->ToCUIButtonList())
        keys->DeselectAll();
    m_captureIndex = -1;
}

// Needs m_captureIndex to name a row of m_keyActions, since it is used as an index without a test.
// The index is copied first because SetKeyCapture resets it at the end.
void COptionGameState::CaptureKey(int32_t key)
{
    const size_t captured = static_cast<size_t>(m_captureIndex);
    const std::string context = m_keyActions[captured].Context;
    // A key serves several actions only in distinct, named contexts.
    for (size_t i = 0; i < m_keyActions.size(); ++i)
    {
        KeyPaneAction& row = m_keyActions[i];
        // An empty context clashes with every other. With the pressed key on rows of contexts "A",
        // "B" and "", a capture for an "A" row clears the "A" and "" rows and leaves "B" alone.
        // The captured row matches itself if it already had this key, and gets it back below.
        if (row.key != key || !(row.Context == context || row.Context.empty() || context.empty()))
            continue;
        m_keyBindings->RemoveBinding(key, row.ID, row.Message, row.Context);
        row.key = 0;
        ShowRowKey(i);
    }
    KeyPaneAction& action = m_keyActions[captured];
    // The action's former key is dropped before the new one is added; otherwise the old key would
    // stay bound beside it.
    m_keyBindings->RemoveBinding(action.key, action.ID, action.Message, action.Context);
    action.key = key;
    m_keyBindings->AddBinding(key, action.ID, action.Message, action.Context, action.repeat);
    ShowRowKey(captured);
    SetKeyCapture(false, -1);
}

void COptionGameState::ResetKeyBindings()
{
    m_keyBindings->LoadFile(std::string("DATA:") + kDefaultKeys);
    for (size_t i = 0; i < m_keyActions.size(); ++i)
    {
        // The rows show cached keys, so each is looked up again after the load; without this the
        // list would go on showing the keys from before the reset.
        m_keyActions[i].key = LookUpKey(m_keyActions[i]);
        ShowRowKey(i);
    }
    SetKeyCapture(false, -1);
}

void COptionGameState::OnKeyPaneEvent(const std::string& text, CUIElement* sender)
{
    CUIGroup* pane = Panel("KeyPane");
    CUIButtonList* names = pane ? pane->GetChild("KeyNameList")->ToCUIButtonList() : nullptr;
    CUIButtonList* keys = pane ? pane->GetChild("KeyList")->ToCUIButtonList() : nullptr;
    if (text == "KeyScroll")
    {
        CUIScrollBar* bar = sender ? sender->ToCUIScrollBar() : nullptr;
        if (bar && names && keys)
        {
            names->SetScrollFraction(bar->GetPosition());
            keys->SetScrollFraction(bar->GetPosition());
        }
        return;
    }
    if (text == "ResetKeybinds")
    {
        ResetKeyBindings();
        return;
    }
    const bool fromKeys = text.compare(0, 12, "KeySelected:") == 0;
    // "KeySelected:7" leaves "7". Without a colon, find returns npos, adding 1 wraps to 0, and the
    // whole text is kept.
    const std::string argument = text.substr(text.find(':') + 1);
    PlayFrontEndSound("UIMenuClick");
    if (CUIButtonList* other = fromKeys ? names : keys)
        other->SelectItemByName(argument);
    int row = -1;
    if (ReadIndex(argument, row))
        SetKeyCapture(true, row);
}

void COptionGameState::ScrollKeyLists(int16_t amount)
{
    CUIGroup* pane = Panel("KeyPane");
    CUIScrollBar* bar = pane ? pane->GetChild("KeyScroll")->ToCUIScrollBar() : nullptr;
    CUIButtonList* names = pane ? pane->GetChild("KeyNameList")->ToCUIButtonList() : nullptr;
    CUIButtonList* keys = pane ? pane->GetChild("KeyList")->ToCUIButtonList() : nullptr;
    // No rows, no step to scroll by: the bar stays where it is.
    if (bar && names && keys && !m_keyActions.empty())
    {
        // With 40 actions the step is 0.05, so an amount of 1 takes the bar from 0.50 to 0.45. A
        // positive amount moves towards the top, and the clamp holds the bar between 0 and 1. Both
        // lists then take the bar's position, which keeps names beside their keys.
        const float step = kWheelShare / static_cast<float>(m_keyActions.size());
        bar->SetPosition(std::min(1.0f, std::max(0.0f, bar->GetPosition() - step * amount)));
        names->SetScrollFraction(bar->GetPosition());
        keys->SetScrollFraction(bar->GetPosition());
    }
    GetStateStack().ResendMousePosition();
}
