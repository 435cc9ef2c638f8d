/*
 * Gives the world's input code its way to the HUD: finding widgets by name, showing prompts and
 * notices, closing the build menus and working out which build buttons are unlocked. Lookups run
 * from GetHudRoot through FindElement to the typed finders, which answer null for a missing
 * widget, and the callers test for that before use. The input mode and key bindings live in the
 * world, while RefreshUnlockedButtons rebuilds two sets kept in this object and passes the toggle
 * set on to the construction menu.
 */
#include "world/GameWorldInput.h"

#include "audio/AudioEngine.h"
#include "engine/GameStateHost.h"
#include "engine/KeyBindings.h"
#include "ui/BuildButtonWidget.h"
#include "ui/BuildMenuWidget.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/GameWorld.h"
#include "world/HumanForces.h"
#include "world/MarineUpgrades.h"
#include "world/MutationControl.h"
#include "world/WorldHud.h"

#include <string>

namespace
{
// The three build menus with the key-binding context each opens.
const char* const kBuildMenus[] = {"armouryMenu", "trainingMenu", "researchMenu"};
// Entry i belongs to kBuildMenus[i]. CloseBuildMenus walks both arrays with a fixed count of 3, so
// a new menu needs an entry in each and a new bound there.
const char* const kBuildContexts[] = {"Build", "Train", "Research"};
} // namespace

CGameWorldInput::CGameWorldInput(CGameWorld& world) : m_world(world) {}

CUIParent* CGameWorldInput::GetHudRoot() const
{
    return m_world.GetHudRoot();
}

// The root can answer with a placeholder element instead of null. Turning that into null here lets
// callers get by with a plain pointer test.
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

// The cast passes null through, so a missing element and one that is no build menu look the same
// to the caller.
IUIBuildMenu* CGameWorldInput::FindBuildMenu(const std::string& name) const
{
    return dynamic_cast<IUIBuildMenu*>(FindElement(name));
}

// The button is searched for inside its group, not at the root, so null can mean a missing group
// as well as a missing button.
IUIBuildButton* CGameWorldInput::FindChopperButton() const
{
    CUIGroup* group = FindGroup("chopperGroup");
    if (!group)
        return nullptr;
    return dynamic_cast<IUIBuildButton*>(group->GetChild("ChopperButton"));
}

int CGameWorldInput::GetMode() const
{
    return m_world.GetInputMode();
}

// Mode and drag state have to change together. Setting the mode on the world directly would leave
// the drag state of the previous mode behind.
void CGameWorldInput::SetMode(int mode)
{
    m_world.SetInputMode(mode);
    // Edge scrolling stands still while a box is dragged.
    m_world.SetDragState(mode == IM_BOX_SELECT ? 2 : 0);
}

bool CGameWorldInput::IsCombineHeld() const
{
    return m_world.GetKeyBindings().IsEventHeld("CombineToggle");
}

bool CGameWorldInput::IsDebugRun() const
{
    // Asked each time: the option belongs to the application, and a headless
    // world has none.
    IGameStateHost* host = m_world.GetHost();
    return host && host->HasOption("debug");
}

// Without human forces no upgrade counts as active, so RefreshUnlockedButtons then leaves the
// matching buttons out.
bool CGameWorldInput::IsUpgradeActive(int upgrade) const
{
    IHumanForces* forces = m_world.GetHumanForces();
    return forces && forces->GetIsUpgradeActive(upgrade);
}

void CGameWorldInput::PlaySound(const std::string& name) const
{
    CAudioEngine::GetInstance().PlaySoundEvent(name);
}

void CGameWorldInput::AddNotice(const std::string& text, bool urgent) const
{
    if (IWorldHud* hud = m_world.GetHud())
        hud->AddNotice(text, urgent);
}

void CGameWorldInput::SetElementVisible(const std::string& name, bool visible) const
{
    if (CUIElement* element = FindElement(name))
        element->SetVisible(visible);
}

void CGameWorldInput::ClearMenuSelection(const std::string& name) const
{
    if (IUIBuildMenu* menu = FindBuildMenu(name))
        menu->ClearSelection();
}

void CGameWorldInput::UnselectChopperButton() const
{
    if (IUIBuildButton* button = FindChopperButton())
        button->SetSelected(false);
}

bool CGameWorldInput::IsGameMenuOpen()
{
    CUIElement* menu = FindElement("GameMenu");
    return menu && menu->IsVisible();
}

// The empty prompt text also hides the prompt box. The construction menu keeps its selection here;
// CloseBuildMenus clears that one.
void CGameWorldInput::ResetCommandButtons()
{
    ClearMenuSelection("armouryMenu");
    ClearMenuSelection("commandMenu");
    ClearMenuSelection("researchMenu");
    UnselectChopperButton();
    SetCommandPrompt(std::string());
}

void CGameWorldInput::SetCommandPrompt(const std::string& text)
{
    CUIGroup* group = FindGroup("commandPromptGroup");
    if (!group)
        return;
    CUIElement* prompt = group->GetChild("commandPrompt");
    if (CUITextRect* line = prompt->ToCUITextRect())
    {
        line->SetText(text);
        line->SetVisible(!text.empty());
    }
    // The group is the visible box around the line.
    group->SetVisible(!text.empty());
}

// Returns whether at least one of the three menus was showing, so a caller can tell a real close
// from a call that found nothing open.
bool CGameWorldInput::CloseBuildMenus()
{
    bool wasOpen = false;
    CKeyBindings& keys = m_world.GetKeyBindings();
    for (size_t i = 0; i < 3; ++i)
    {
        // Switched off even if the menu widget is missing, so the key context does not depend on
        // the HUD.
        keys.SetContextActive(kBuildContexts[i], false);
        if (CUIElement* menu = FindElement(kBuildMenus[i]))
        {
            // Must be read before the menu is hidden below; the other way round wasOpen would stay
            // false and the closing sound would not play.
            wasOpen = wasOpen || menu->IsVisible();
            menu->SetVisible(false);
        }
    }
    if (wasOpen)
        PlaySound("UIBuildMenuHidden");
    ClearMenuSelection("constructionMenu");
    if (m_mutations)
        m_mutations->SetEventIndicatorShifted(false);
    if (CUIGroup* tips = FindGroup("leftTipGroup"))
        tips->TransitionTo("normal", 0, 0, 0, false);
    return wasOpen;
}

void CGameWorldInput::ShowInsufficientBuildPoints(bool pulse, int needed)
{
    // A need below 1 means there is no amount to show, so a general notice replaces the floating
    // text and pulse goes unused.
    if (needed < 1)
    {
        AddNotice("Insufficient Build Points", true);
        return;
    }
    m_world.AddFloatingText(m_world.GetMouseWorldPos(), "Need " + std::to_string(needed) + " BP", 0);
    if (IWorldHud* hud = m_world.GetHud())
        hud->ShowBuildPointShortage(pulse);
}

void CGameWorldInput::RefreshUnlockedButtons()
{
    struct Unlock
    {
        const char* action;
        int upgrade;
    };
    static const Unlock kButtons[] = {
        {"Place:Turret", 8},
        {"Place:Mines", 16},
        {"Place:TeleBeacon", 9},
        {"Place:SiegeGun", 18},
        {"Place:ShieldProj", 17},
        {"Place:Mortar", 19},
        {"Place:MediPod", 20},
        {"UpgradeWeapon:WT_OFFICER", 14},
        {"UpgradeWeapon:WT_FUSIONRIFLE", 12},
        {"UpgradeWeapon:WT_FLAMETHROWER", 11},
        {"UpgradeWeapon:WT_MINIGUN", 15},
        {"UpgradeWeapon:WT_SNIPERRIFLE", 10},
        {"UpgradeWeapon:WT_SABOTEUR", 13},
    };
    // Both sets are rebuilt from nothing, so a button whose upgrade is no longer active drops out.
    // The autorifle depends on no upgrade and goes in first.
    m_enabledBuildButtons.clear();
    m_enabledBuildButtons.insert("UpgradeWeapon:WT_AUTORIFLE");
    for (const Unlock& unlock : kButtons)
        if (IsUpgradeActive(unlock.upgrade))
            m_enabledBuildButtons.insert(unlock.action);

    m_enabledToggles.clear();
    bool training = false;
    // Upgrades 10 to 15 are those of the UpgradeWeapon rows above, and 8, 9 and 16 to 20 those of
    // the Place rows. With only 12 active, the fusion rifle joins the autorifle and Training is
    // the one toggle these two tests enable. A new row outside these ranges needs its number added
    // here too.
    for (int upgrade = 10; upgrade <= 15; ++upgrade)
        training = training || IsUpgradeActive(upgrade);
    bool armoury = IsUpgradeActive(8) || IsUpgradeActive(9);
    for (int upgrade = 16; upgrade <= 20; ++upgrade)
        armoury = armoury || IsUpgradeActive(upgrade);
    // Research goes by what is unlocked in m_upgrades, not by what is active in the human forces
    // as the other two toggles do.
    bool research = false;
    for (int upgrade = 0; upgrade <= 6; ++upgrade)
        research = research || (m_upgrades && m_upgrades->GetIsUpgradeUnlocked(upgrade));
    if (training)
        m_enabledToggles.insert("Toggle:Training");
    if (armoury)
        m_enabledToggles.insert("Toggle:Armoury");
    if (research)
        m_enabledToggles.insert("Toggle:Research");

    if (IUIBuildMenu* construction = FindBuildMenu("constructionMenu"))
        for (const char* toggle : {"Toggle:Armoury", "Toggle:Training", "Toggle:Research"})
            construction->SetButtonEnabled(toggle, m_enabledToggles.count(toggle) != 0);
}

// Returns the position in the selection, or -1 if the entity is not in it. The extra test of
// entity keeps a null argument from matching a handle that resolves to null.
int CGameWorldInput::FindSelectedIndex(const CEntity* entity) const
{
    const std::vector<EHandle<>>& selection = m_world.GetSelectedEntityHandles();
    for (size_t i = 0; i < selection.size(); ++i)
        if (selection[i].GetPtr() == entity && entity)
            return static_cast<int>(i);
    return -1;
}
