/*
 * Runs the in-level HUD between builds: finds widgets by name under the root, writes the counters
 * into them, puts up floating texts, and detaches the tree from the world when the HUD is
 * destroyed. Widgets are looked up again on each call, because a rebuild replaces them, and a
 * widget the screen file lacks is skipped. The pointer view is the exception to rebuilding: it is
 * made once in the constructor and serves the pane of each new tree.
 */
#include "world/hud/GameHud.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIElement.h"
#include "ui/UIFloatingText.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UITextRect.h"
#include "world/core/EntityWorld.h"
#include "world/hud/HudInput.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/ObjectiveManager.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/PointerPaneView.h"
#include "world/hud/WorldHudLink.h"
#include "ui/UIPointerPane.h"
#include "ui/PointerPane.h"

#include <cstdio>

namespace
{
const char* const kFloatingTextFont = "Notices";
} // namespace

// The argument is moved into m_parts first, so the root's proxy must be read from the member and
// not from the emptied argument. This relies on m_parts being declared before m_root.
CGameHud::CGameHud(WorldParts parts, IHudInput& input)
    : m_parts(std::move(parts)), m_input(input), m_root(std::make_unique<CUIParent>(m_parts.proxy))
{
    // Pointer notices keep their time while play is paused or the game menu is open.
    auto halted = [this] { return IsGameMenuOpen() || (m_parts.isPaused && m_parts.isPaused()); };
    m_pointerView = std::make_unique<CPointerPaneView>(m_parts.world, m_parts.camera, m_input, halted);
}

// The link is cleared only while it still shows this HUD's root; if another root has been set
// since, that one stays. The pointer pane goes together with the root.
CGameHud::~CGameHud()
{
    // The world must not draw, or hand out pointer handles into, a tree that
    // is about to go.
    if (m_parts.hudLink.GetRoot() == m_root.get())
    {
        m_parts.hudLink.SetRoot(nullptr);
        m_parts.hudLink.SetPointerPane(nullptr);
    }
    // The managers outlive the HUD and keep its widgets; bound to an
    // empty tree they drop them, so notices posted as the level is torn down
    // reach nothing rather than freed widgets.
    if (m_built)
    {
        // The managers are bound in Build, so a HUD destroyed before its first build has nothing
        // to undo here.
        CUIParent empty(nullptr);
        const CWorldServices& services = m_parts.world.GetServices();
        if (IMutationManager* mutations = services.Find<IMutationManager>())
            mutations->BindHUD(empty);
        if (IObjectiveManager* objectives = services.Find<IObjectiveManager>())
            objectives->AttachUI(empty, nullptr);
        // A level script's finalizer may still speak while the level goes.
        if (IDialogueManager* dialogue = services.Find<IDialogueManager>())
            dialogue->Bind(empty);
    }
}

// The root can answer a lookup with a placeholder element. It is turned into null here, so callers
// need only test the pointer.
CUIElement* CGameHud::Find(const std::string& name) const
{
    CUIElement* element = m_root->GetChild(name);
    return m_root->IsPlaceholder(element) ? nullptr : element;
}

// Gives null when the group is missing, when the element of that name is not a group, or when the
// group has no such child. The placeholder test asks the group itself, since the lookup was made
// there.
CUIElement* CGameHud::FindIn(const std::string& group, const std::string& name) const
{
    CUIElement* outer = Find(group);
    CUIGroup* container = outer ? outer->ToCUIGroup() : nullptr;
    if (!container)
        return nullptr;
    CUIElement* element = container->GetChild(name);
    return container->IsPlaceholder(element) ? nullptr : element;
}

void CGameHud::Rebuild()
{
    // Read before Build clears the tree, and looked up again afterwards, because the old element
    // is gone by then. A menu that was open when the window changed size is thus open again in the
    // new tree.
    CUIElement* menu = Find("GameMenu");
    const bool menuShown = menu && menu->IsVisible();
    Build();
    if (CUIElement* rebuilt = Find("GameMenu"))
        rebuilt->SetVisible(menuShown);
}

// A screen without the menu counts as closed.
bool CGameHud::IsGameMenuOpen() const
{
    CUIElement* menu = Find("GameMenu");
    return menu && menu->IsVisible();
}

void CGameHud::Update(int dt)
{
    m_root->Update(dt);
}

void CGameHud::HideSelectionBox()
{
    if (CUIElement* box = Find("selection_box"))
        box->SetVisible(false);
}

void CGameHud::ShowCommandPrompt(const std::string& text)
{
    m_input.SetCommandPrompt(text);
}

void CGameHud::RefreshCounters(const HudCounters& counters)
{
    if (CUIElement* element = FindIn("ResourceGroup", "ammo_counter"))
        if (CUICounterDisplay* pips = element->ToCUICounterDisplay())
        {
            // Large pips while they fit; a doubled maximum needs the small ones.
            pips->SetSprite(counters.maxResources < 11 ? "AmmoPtLarge" : "AmmoPt");
            // The maximum sets how many pips there are and the resources how many are filled: 7 of
            // 10 gives ten large pips, seven of them filled and solid. A maximum of 20 gives
            // twenty small ones.
            pips->SetCount(counters.maxResources);
            pips->SetFilled(counters.resources);
            pips->SetSolid(counters.resources);
            pips->SetPartial(counters.ammoFill);
        }
    if (CUIElement* element = FindIn("ResourceGroup", "bp_counter"))
        if (CUITextRect* text = element->ToCUITextRect())
        {
            char digits[16];
            // Pads to two digits: 5 shows as "05", while 120 keeps all three.
            std::snprintf(digits, sizeof(digits), "%02d", counters.buildPoints);
            text->SetText(digits);
        }
    if (CUIElement* element = FindIn("chopperGroup", "chopper_cost"))
        if (CUITextRect* text = element->ToCUITextRect())
        {
            text->SetText(std::to_string(counters.chopperCost));
            text->SetColour(CColourManager::GetInstance().GetColour(
                counters.chopperAffordable ? "AmmoFull" : "AmmoEmpty"));
        }
    if (CUIElement* paused = Find("PausedIndicator"))
        paused->SetVisible(counters.paused);
}

void CGameHud::ShowFloatingText(const vect2f& pos, const std::string& text, const std::string& colourName)
{
    if (!m_built)
        return;
    const CWorldCamera& camera = m_parts.camera;
    // The text gets the world position and a projection function, not a fixed screen point.
    // Capturing the camera by reference holds because the camera outlives the HUD.
    auto* floating = new CUIFloatingText(
        m_root.get(), [&camera](const vect2f& point) { return camera.WorldToScreen(point); }, pos,
        kFloatingTextFont, text);
    floating->SetColour(CColourManager::GetInstance().GetColour(colourName));
    m_root->AddChild(floating, std::string());
}

void CGameHud::ShowAmmunitionGain(bool shortage)
{
    m_parts.hudLink.ShowAmmoGain(shortage);
}
