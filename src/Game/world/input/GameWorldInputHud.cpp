/*
 * Gives the input code its access to the HUD and to the state it shares with the rest of the
 * world. Elements are found by name through FindElement, which yields null for anything missing,
 * and the typed finders and setters build on it so that an absent element is passed over. The
 * input mode lives in the drawing part and is changed through SetMode, which keeps the drag state
 * in step. The reset methods and CloseBuildMenus combine these helpers to bring menus, buttons and
 * prompt back to rest.
 */
#include "world/input/GameWorldInput.h"

#include "audio/AudioEngine.h"
#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "engine/KeyBindings.h"
#include "ui/BuildButtonWidget.h"
#include "ui/WorldBuildMenu.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/WorldServices.h"
#include "world/hud/WorldHud.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"

#include <string>

namespace
{
// The three build menus with the key-binding context each opens.
const char* const kBuildMenus[] = {"armouryMenu", "trainingMenu", "researchMenu"};
// Paired by index with kBuildMenus. CloseBuildMenus walks both with a fixed count of three, so a
// new menu needs an entry in each list and a higher count.
const char* const kBuildContexts[] = {"Build", "Train", "Research"};
} // namespace

CGameWorldInput::CGameWorldInput(WorldParts parts) : m_parts(std::move(parts)) {}

CUIParent* CGameWorldInput::GetHudRoot() const
{
    return m_parts.hudLink.GetRoot();
}

// The root answers an unknown name with a placeholder element. It is turned into null here, so
// callers need only a null test, which also covers a HUD without a root.
CUIElement* CGameWorldInput::FindElement(const std::string& name) const
{
    CUIParent* root = GetHudRoot();
    if (!root)
        return nullptr;
    CUIElement* element = root->GetChild(name);
    return root->IsPlaceholder(element) ? nullptr : element;
}

CUIGroup* CGameWorldInput::FindGroup(const std::string& name) const
{
    CUIElement* element = FindElement(name);
    return element ? element->ToCUIGroup() : nullptr;
}

// The cast gives null both for a missing element and for one that is no build menu.
IWorldBuildMenu* CGameWorldInput::FindBuildMenu(const std::string& name) const
{
    return dynamic_cast<IWorldBuildMenu*>(FindElement(name));
}

IUIBuildButton* CGameWorldInput::FindChopperButton() const
{
    CUIGroup* group = FindGroup("chopperGroup");
    if (!group)
        return nullptr;
    // The group's child is not compared with the placeholder here; the cast turns away whatever is
    // not a build button.
    return dynamic_cast<IUIBuildButton*>(group->GetChild("ChopperButton"));
}

InputMode CGameWorldInput::GetMode() const
{
    return m_parts.drawing.GetInputMode();
}

// Mode changes should go through here: setting the mode on the drawing part directly would leave
// the old drag state behind.
void CGameWorldInput::SetMode(InputMode mode)
{
    m_parts.drawing.SetInputMode(mode);
    // Edge scrolling stands still while a box is dragged.
    m_parts.setDragState(mode == IM_BOX_SELECT ? 2 : 0);
}

bool CGameWorldInput::IsCombineHeld() const
{
    return m_parts.keys.IsEventHeld("CombineToggle");
}

bool CGameWorldInput::IsDebugRun() const
{
    // Asked each time: the option belongs to the application, and a headless
    // world has none.
    IGameStateHost* host = m_parts.state.GetApplication();
    return host && host->HasOption("debug");
}

// Without an upgrade manager every upgrade counts as inactive.
bool CGameWorldInput::IsUpgradeActive(int upgrade) const
{
    const IMarineUpgradeManager* upgrades = m_parts.world.GetServices().Find<IMarineUpgradeManager>();
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

void CGameWorldInput::PlaySound(const std::string& name) const
{
    CAudioEngine::GetInstance().PlaySoundEvent(name);
}

void CGameWorldInput::AddNotice(const std::string& text, bool urgent) const
{
    m_parts.world.AddNotice(text, urgent);
}

void CGameWorldInput::SetElementVisible(const std::string& name, bool visible) const
{
    if (CUIElement* element = FindElement(name))
        element->SetVisible(visible);
}

void CGameWorldInput::ClearMenuSelection(const std::string& name) const
{
    if (IWorldBuildMenu* menu = FindBuildMenu(name))
        menu->ClearSelection();
}

void CGameWorldInput::UnselectChopperButton() const
{
    if (IUIBuildButton* button = FindChopperButton())
        button->SetSelected(false);
}

// A missing menu counts as closed, so OnUIEvent goes on handling game events without it.
bool CGameWorldInput::IsGameMenuOpen()
{
    CUIElement* menu = FindElement("GameMenu");
    return menu && menu->IsVisible();
}

// Clears the marks of the last order before a new one. The chopper button is only unselected and
// stays usable, unlike in ResetCommandMenus, which disables it.
void CGameWorldInput::ResetCommandButtons()
{
    ClearMenuSelection("armouryMenu");
    ClearMenuSelection("commandMenu");
    ClearMenuSelection("researchMenu");
    UnselectChopperButton();
    SetCommandPrompt(std::string());
}

void CGameWorldInput::ResetCommandMenus()
{
    ClearMenuSelection("armouryMenu");
    ClearMenuSelection("commandMenu");
    ClearMenuSelection("researchMenu");
    if (IUIBuildButton* button = FindChopperButton())
        button->SetDisabled(true);
    // Hidden with its text kept.
    if (CUIGroup* group = FindGroup("commandPromptGroup"))
        group->GetChild("commandPrompt")->SetVisible(false);
}

// An empty text hides the line, any other text shows it.
void CGameWorldInput::SetCommandPrompt(const std::string& text)
{
    ShowCommandPrompt(CommandPrompt{text, !text.empty()});
}

void CGameWorldInput::ShowCommandPrompt(const CommandPrompt& prompt)
{
    CUIGroup* group = FindGroup("commandPromptGroup");
    if (!group)
        return;
    // The line alone: the group around it holds the event indicator too,
    // which shows whatever the prompt does.
    CUIElement* element = group->GetChild("commandPrompt");
    if (CUITextRect* line = element->ToCUITextRect())
    {
        line->SetText(prompt.text);
        line->SetVisible(prompt.visible);
    }
}

// Closes all three build menus and returns whether one was open; OnEscape relies on that to decide
// if the key press is used up.
bool CGameWorldInput::CloseBuildMenus()
{
    bool wasOpen = false;
    CKeyBindings& keys = m_parts.keys;
    for (size_t i = 0; i < 3; ++i)
    {
        // Switched off before the lookup, so the keys go dead even if the menu element is missing.
        keys.SetContextActive(kBuildContexts[i], false);
        if (CUIElement* menu = FindElement(kBuildMenus[i]))
        {
            // Must be read before the menu is hidden, or the result would always be false.
            wasOpen = wasOpen || menu->IsVisible();
            menu->SetVisible(false);
        }
    }
    if (wasOpen)
        PlaySound("UIBuildMenuHidden");
    // From here on the steps run even if nothing was open, so leftover marks and the indicator are
    // cleared as well; only the sound depends on wasOpen.
    ClearMenuSelection("constructionMenu");
    if (IDialogueManager* dialogue = m_parts.world.GetServices().Find<IDialogueManager>())
        dialogue->SetEventIndicator(false);
    if (CUIGroup* tips = FindGroup("leftTipGroup"))
        tips->TransitionChildrenTo("normal", 0, 0);
    return wasOpen;
}

// Returns the position of the first match, so the second of three selected entities gives 1, or -1
// if there is none.
int CGameWorldInput::FindSelectedIndex(const CEntity* entity) const
{
    const std::vector<EHandle<>>& selection = m_parts.selection;
    // The test of entity keeps a null argument from matching a handle whose pointer is null.
    for (size_t i = 0; i < selection.size(); ++i)
        if (selection[i].GetPtr() == entity && entity)
            return static_cast<int>(i);
    return -1;
}
