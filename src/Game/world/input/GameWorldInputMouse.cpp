/*
 * Turns mouse buttons and pointer moves into selections, targeting clicks and orders for the
 * selected units. A button event stores the pointer in the camera, goes to the HUD first unless it
 * ends a selection box, refreshes the pointer targets held by the drawing object and then branches
 * on the input mode. A right release gives an order or cancels targeting. The target scan must run
 * before the code that reads its result, and the command menu is rebuilt after the selection
 * changes because the hover prompt depends on the enabled commands.
 */
#include "world/input/GameWorldInput.h"

#include "engine/ConstantManager.h"
#include "engine/Preferences.h"
#include "ui/WorldBuildMenu.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "world/contracts/Activatable.h"
#include "world/core/CommandType.h"
#include "world/contracts/Commandable.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/WorldServices.h"
#include "map/VectorMap.h"
#include "world/core/SpatialGrid.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHud.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/squad/WorldSquad.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
// A held left button becomes a box after this long or this far (pixels).
constexpr int kBoxAfterMs = 1000;
constexpr float kBoxAfterPixels = 3.0f;
// Closer than this (pixels) a release is a click on what lies under it.
constexpr float kClickPixels = 2.0f;
// A right drag must cover the screen height divided by this to set a facing.
constexpr float kDragScreenDivisor = 15.0f;
// Fallback for when the constants do not define DblClickTimeout.
constexpr int kDefaultDoubleClickMs = 300;
// The pointer picks what lies within this of it.
constexpr float kPickRadius = 1.5f;
// A click on a HUD pointer glides the camera to the thing at this zoom and speed.
constexpr float kPointerFocusScale = 10.0f;
constexpr float kPointerFocusSpeed = 20.0f;

IActivatable* ActivatableOf(CEntity* entity)
{
    return entity ? entity->GetActivatable() : nullptr;
}

// Maps mouse button numbers to the indices the HUD dispatcher is given: 1 becomes 0, 3 becomes 1
// and everything else becomes 2.
int ButtonIndex(int button)
{
    if (button == kLeftButton)
        return 0;
    return button == kRightButton ? 1 : 2;
}
} // namespace

void CGameWorldInput::HandleMouseButton(int button, bool pressed, int16_t x, int16_t y)
{
    const uint16_t ux = static_cast<uint16_t>(x);
    const uint16_t uy = static_cast<uint16_t>(y);
    // The camera must get the new pixel position before it is asked for the world position, or the
    // click would land where the pointer was at the last update.
    m_parts.camera.SetMousePosition(ux, uy);
    const vect2f pointer = m_parts.camera.GetMouseWorldPos();
    const InputMode mode = GetMode();

    // A box always ends in the world, even when released over the HUD.
    const bool endsBox =
        button == kLeftButton && !pressed && (mode == IM_LEFT_PRESSED || mode == IM_BOX_SELECT);
    if (!endsBox)
    {
        if (CUIParent* root = GetHudRoot())
            if (root->DispatchMouseButton(ButtonIndex(button), m_parts.camera.GetMouseScreenPos(), pressed))
                return;
    }
    // Tested after the HUD had its turn, so an open game menu stops clicks in the world but not
    // clicks on widgets.
    if (IsGameMenuOpen())
        return;
    // The step found what lies under the pointer before this button came: a
    // quick flick and click brings the pointer's move and the button in one
    // step, and the click would act on what the pointer rested on before.
    UpdatePointerTargets();

    if (button == kLeftButton && pressed)
    {
        switch (mode)
        {
        case IM_IDLE:
            SetMode(IM_LEFT_PRESSED);
            // Time and place of the press are kept so that later moves can decide between a click
            // and a box, and so that the box has its fixed corner.
            m_leftPressTime = m_parts.world.GetGameTime();
            m_leftPressPos = pointer;
            break;
        case IM_PLACE:
        {
            m_leftPressPos = pointer;
            const std::string pending = m_parts.drawing.GetPendingAction();
            const bool placed = DoAction(pending, pointer);
            // A refused placement leaves the mode alone, so the player can click elsewhere at
            // once. A successful one also stays in placing mode while the combine key is held, to
            // place several in a row, except for actions starting with the 12 characters
            // "TechStation:", which end the mode after one.
            if (placed && (!IsCombineHeld() || pending.compare(0, 12, "TechStation:") == 0))
            {
                SetMode(IM_IDLE);
                ClearMenuSelection("armouryMenu");
                ClearMenuSelection("commandMenu");
                ClearMenuSelection("researchMenu");
                SetCommandPrompt(std::string());
                CloseBuildMenus();
            }
            break;
        }
        case IM_COMMAND_TARGET:
            m_leftPressPos = pointer;
            // No target and a zero direction are passed: the dispatcher then looks for a target
            // near the point itself, or derives the facing from where the units stand.
            DispatchCommand(m_parts.drawing.GetPendingAction(), pointer, nullptr, vect2f());
            ClearMenuSelection("commandMenu");
            SetCommandPrompt(std::string());
            if (!IsCombineHeld())
                SetMode(IM_IDLE);
            break;
        case IM_CHOPPER_TARGET:
            m_leftPressPos = pointer;
            m_parts.squad.ChopperStrike(pointer);
            UnselectChopperButton();
            SetCommandPrompt(std::string());
            if (!IsCombineHeld())
                SetMode(IM_IDLE);
            break;
        case IM_GRENADE_AIM:
            m_leftPressPos = pointer;
            // The press only starts painting; the order goes out on release. The scan above ran in
            // aiming mode, so the list starts with just the targets near this press and grows
            // while the button is held.
            SetMode(IM_GRENADE_PAINT);
            break;
        default:
            break;
        }
    }
    else if (button == kLeftButton)
    {
        if (mode == IM_GRENADE_PAINT)
        {
            m_leftPressPos = pointer;
            // The painted targets are not passed along: DispatchGrenade reads them from the
            // drawing object, so they must still be there at this point.
            DispatchCommand("Command:GrenadeAttack", pointer, nullptr, vect2f());
            ClearMenuSelection("commandMenu");
            SetCommandPrompt(std::string());
            SetMode(IsCombineHeld() ? IM_GRENADE_AIM : IM_IDLE);
        }
        else if (mode == IM_LEFT_PRESSED || mode == IM_BOX_SELECT)
        {
            // Must run before the mode returns to idle, because it checks for box mode to decide
            // whether to post the box notification.
            CompleteSelection();
            SetMode(IM_IDLE);
        }
    }
    else if (button == kRightButton && pressed)
    {
        m_rightButtonDown = true;
        m_rightPressPos = pointer;
        m_parts.drawing.SetRightDrag(true, pointer);
    }
    else if (button == kRightButton)
    {
        // The order is worked out first, since it reads the button flag, the press position and
        // the previous release time that the lines below overwrite. The range test for targeting
        // modes relies on the order in which the modes are declared.
        if (mode == IM_IDLE)
            GiveRightClickOrder();
        else if (mode >= IM_PLACE && mode <= IM_CHOPPER_TARGET)
            CancelTargeting();
        m_rightButtonDown = false;
        m_lastRightRelease = m_parts.world.GetGameTime();
        m_rightPressPos = pointer;
        m_parts.drawing.SetRightDrag(false, pointer);
    }
}

// Leaves whichever targeting mode is active without giving an order, clearing the menu highlights
// and the prompt of all of them, so it need not know which menu started it.
void CGameWorldInput::CancelTargeting()
{
    // Remembered up front because build menus are closed for placing alone, not for command,
    // grenade or chopper targeting.
    const bool placing = GetMode() == IM_PLACE;
    ClearMenuSelection("armouryMenu");
    ClearMenuSelection("commandMenu");
    ClearMenuSelection("researchMenu");
    UnselectChopperButton();
    SetCommandPrompt(std::string());
    if (placing)
        CloseBuildMenus();
    SetMode(IM_IDLE);
    AddNotice("Command Cancelled", false);
}

vect2f CGameWorldInput::GetMouseWorldPosition() const
{
    return m_parts.camera.GetMouseWorldPos();
}

// The coordinates passed in are ignored; the position comes from the camera, which must already
// hold the new one.
void CGameWorldInput::OnPointerMoved(int16_t, int16_t)
{
    const vect2f pointer = m_parts.camera.GetMouseWorldPos();
    const float inv = m_parts.camera.GetInvScale();
    // Pixel limits are multiplied by the inverse scale to compare them with world distances. With
    // an inverse scale of 0.1, 3 pixels are 0.3 world units, so the hand movement needed is the
    // same at every zoom.
    if (GetMode() == IM_LEFT_PRESSED && (m_parts.world.GetGameTime() - m_leftPressTime > kBoxAfterMs ||
                                         !IsDistLess(pointer, m_leftPressPos, kBoxAfterPixels * inv)))
        SetMode(IM_BOX_SELECT);

    CUIParent* root = GetHudRoot();
    if (GetMode() == IM_BOX_SELECT && root)
    {
        if (CUIElement* element = FindElement("selection_box"))
            if (CUIRectangle* box = element->ToCUIRectangle())
            {
                // The press corner is stored in world units and projected again on each move, so
                // it stays fixed to the ground if the camera scrolls during the drag.
                const rectf screen(m_parts.camera.WorldToScreen(m_leftPressPos),
                                   m_parts.camera.GetMouseScreenPos());
                box->SetRect(root->RectToLocal(screen));
                box->SetVisible(true);
            }
    }
    if (!root)
    {
        m_parts.drawing.SetPointerOverUI(false);
        return;
    }
    // Whether a widget took this very move: the root's hover child is only
    // the last widget that did, and stays when the pointer leaves the HUD.
    const bool overUI = root->DispatchMouseMove(m_parts.camera.GetMouseScreenPos());
    // The target scan reads this flag to avoid picking things in the world through a widget.
    m_parts.drawing.SetPointerOverUI(overUI);
    if (!overUI)
    {
        SetElementVisible("rightTipGroup", false);
        SetElementVisible("leftTipGroup", false);
    }
}

// Glides the camera to the position, and makes the entity the whole selection if it can take
// commands. Otherwise, or for a null entity, the current selection is kept.
void CGameWorldInput::FocusOnPointed(CEntity* entity, const vect2f& position)
{
    m_parts.camera.MoveTo(position, kPointerFocusScale, kPointerFocusSpeed, false);
    if (!CommandableOf(entity))
        return;
    m_parts.selection.clear();
    AddToSelection(entity);
    RefreshCommandMenu();
}

// Appends without looking for duplicates, so a caller that adds to an existing selection must call
// SortSelection afterwards. Entities that cannot take commands are ignored.
void CGameWorldInput::AddToSelection(CEntity* entity)
{
    ICommandable* unit = CommandableOf(entity);
    if (!unit)
        return;
    m_parts.selection.push_back(EHandle<>(entity));
    const vect2f pos = entity->GetPos();
    m_parts.world.PostNotification(NT_ENTITY_SELECTION, entity->GetId(), &pos, "");
    unit->OnSelected();
}

// Sorting brings equal handles together so that unique can drop the repeats, which appear when a
// unit already selected is picked again with the combine key held.
void CGameWorldInput::SortSelection()
{
    std::vector<EHandle<>>& selection = m_parts.selection;
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
}

// Ends a click or a box by turning the current pointer targets into the selection. Without the
// combine key they replace it; with the key they are added, or a single clicked unit is removed if
// it was already in.
void CGameWorldInput::CompleteSelection()
{
    SetElementVisible("selection_box", false);
    if (IWorldHud* hud = m_parts.hud())
        hud->HideSelectionBox();
    std::vector<EHandle<>>& selection = m_parts.selection;
    // Taken before the clear below, to be restored if nothing ends up selected.
    const std::vector<EHandle<>> previous = selection;
    const bool combine = IsCombineHeld();
    if (!combine)
        selection.clear();

    const std::vector<EHandle<>>& targets = m_parts.drawing.GetPointerTargets();
    const vect2f pointer = m_parts.camera.GetMouseWorldPos();
    bool toggledOff = false;
    // Toggling off needs a real click: one target, and less than 2 pixels between press and
    // release. A longer drag over one selected unit adds it again instead, and the duplicate is
    // dropped later.
    if (combine && targets.size() == 1 &&
        IsDistLess(m_leftPressPos, pointer, kClickPixels * m_parts.camera.GetInvScale()))
    {
        const auto found = std::find(selection.begin(), selection.end(), targets.front());
        if (found != selection.end())
        {
            *found = selection.back();
            // The last handle was moved into the gap, so the removal shifts nothing. The changed
            // order does not matter because the selection is sorted below.
            selection.pop_back();
            toggledOff = true;
        }
    }
    if (!toggledOff)
    {
        bool added = false;
        // Copied: selecting a unit may post events whose handlers look again.
        const std::vector<EHandle<>> picks = targets;
        for (const EHandle<>& handle : picks)
        {
            CEntity* entity = handle.GetPtr();
            if (entity && CommandableOf(entity))
            {
                AddToSelection(entity);
                added = true;
            }
        }
        // Posted once for the whole box, after the separate notification for each unit, and not at
        // all if the box caught no unit that takes commands.
        if (added && GetMode() == IM_BOX_SELECT)
            m_parts.world.PostNotification(NT_ENTITY_BOX_SELECTION, "", nullptr, "");
    }
    SortSelection();
    // A click or box on nothing, or a toggle of the last unit, never leaves
    // the player with nothing selected.
    if (selection.empty())
        selection = previous;
    // Runs after the fallback above so that the menu matches the final selection.
    RefreshCommandMenu();
}

// Chooses the order for a right release in idle mode. A quick second release wins if the
// preference is on, then activating or attacking what lies under the pointer, then a plain move. A
// drag skips the target and becomes a move with a chosen facing.
void CGameWorldInput::GiveRightClickOrder()
{
    const vect2f pointer = m_parts.camera.GetMouseWorldPos();
    // On a screen 1080 pixels high the drag must cover 72 pixels, converted here to world units.
    const float dragReach = static_cast<float>(m_parts.camera.GetScreenHeight()) *
                            m_parts.camera.GetInvScale() / kDragScreenDivisor;
    const bool drag = m_rightButtonDown && !IsDistLess(pointer, m_rightPressPos, dragReach);
    const uint32_t sinceLast = static_cast<uint32_t>(m_parts.world.GetGameTime() - m_lastRightRelease);

    CEntity* target = nullptr;
    bool activatable = false;
    // The first target that can be used or is not friendly decides. Use is tested first, so
    // something that is both gets an activate order. Friendly things with nothing to activate are
    // passed over and lead to a move.
    for (const EHandle<>& handle : m_parts.drawing.GetPointerTargets())
    {
        CEntity* entity = handle.GetPtr();
        if (!entity)
            continue;
        IActivatable* activation = ActivatableOf(entity);
        if (activation && activation->GetIsActivationAvailable(nullptr))
        {
            target = entity;
            activatable = true;
            break;
        }
        if (!entity->GetIsFriendly(GetPlayerTeam()))
        {
            target = entity;
            break;
        }
    }

    const int doubleClickMs =
        CConstantManager::GetInstance().GetInt("DblClickTimeout", kDefaultDoubleClickMs);
    const bool doubleClickAttack = Preferences::GetInstance().GetToggle("DoubleClickAttackMove");
    // The first release of the pair has already given its own order, and this one follows it as an
    // attack-move to the new point.
    if (doubleClickAttack && sinceLast < static_cast<uint32_t>(doubleClickMs))
        DispatchCommand("Command:AttackMove", pointer, nullptr, vect2f());
    else if (target && activatable && !drag)
        DispatchCommand("Command:Activate", pointer, target, vect2f());
    else if (target && !drag)
        DispatchCommand("Command:Attack", pointer, target, vect2f());
    else if (!drag)
        DispatchCommand("Command:Move", pointer, nullptr, vect2f());
    else
        DispatchCommand("Command:Move", m_rightPressPos, nullptr, pointer - m_rightPressPos);
}

// Rebuilds the list of entities the pointer refers to, by a rule that depends on the mode: units
// touching the box, grenade victims in reach, or the single best thing under the pointer. Placing
// and chopper modes leave the list empty.
void CGameWorldInput::UpdatePointerTargets()
{
    const InputMode mode = GetMode();
    std::vector<EHandle<>>& targets = m_parts.drawing.GetPointerTargets();
    // Painting keeps what earlier calls found, so sweeping the pointer collects targets.
    if (mode != IM_GRENADE_PAINT)
        targets.clear();
    // Cleared on each idle scan and set again below if the pick can be activated, so the hint
    // disappears when the pointer moves off.
    if (mode == IM_IDLE)
        SetCommandPrompt(std::string());
    if (mode == IM_PLACE || mode == IM_CHOPPER_TARGET)
        return;

    const vect2f pointer = m_parts.camera.GetMouseWorldPos();
    std::vector<CEntity*> candidates;
    if (mode == IM_BOX_SELECT)
    {
        // The drag may go in any direction, so the corners are put in order before the query.
        const float x0 = std::min(m_leftPressPos.x, pointer.x);
        const float x1 = std::max(m_leftPressPos.x, pointer.x);
        const float y0 = std::min(m_leftPressPos.y, pointer.y);
        const float y1 = std::max(m_leftPressPos.y, pointer.y);
        m_parts.world.GetSpatialGrid().QueryRect(x0, x1, y0, y1, candidates);
        for (CEntity* entity : candidates)
        {
            const vect2f& p = entity->GetPos();
            const float r = entity->GetRadius();
            // A unit counts if its extent overlaps the box, even with its centre outside. With x0
            // at 0, a unit at x = -0.4 with radius 0.5 reaches 0.1 and is taken.
            if (p.x + r > x0 && p.x - r < x1 && p.y + r > y0 && p.y - r < y1 && CommandableOf(entity) &&
                !entity->GetIsDead())
                targets.push_back(EHandle<>(entity));
        }
    }
    else if (mode == IM_GRENADE_AIM || mode == IM_GRENADE_PAINT)
    {
        if (m_parts.drawing.GetPointerOverUI())
            return;
        CollectGrenadeTargets(pointer, kGrenadeReach, targets);
        if (mode == IM_GRENADE_PAINT)
        {
            // The same enemy is found again on each scan while the pointer stays near it, so
            // repeats are removed here.
            std::sort(targets.begin(), targets.end());
            targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        }
    }
    else
    {
        if (m_parts.drawing.GetPointerOverUI())
            return;
        m_parts.world.GetSpatialGrid().QueryCircle(pointer, kPickRadius, candidates);
        CEntity* pick = nullptr;
        for (CEntity* entity : candidates)
        {
            const bool commandable = CommandableOf(entity) != nullptr;
            bool mayReplace = pick == nullptr;
            if (pick)
            {
                const bool pickCommandable = CommandableOf(pick) != nullptr;
                // A unit that takes commands beats anything that does not, whatever the layers;
                // between two of the same sort the higher draw layer wins. A soldier on layer 2
                // thus replaces a structure on layer 5, and the structure cannot win the place
                // back. On equal layers the first one met stays.
                mayReplace =
                    (entity->GetDrawLayer() > pick->GetDrawLayer() && commandable == pickCommandable) ||
                    (commandable && !pickCommandable);
            }
            if (!mayReplace)
                continue;
            // Living things that matter: units and threats, or something to use.
            const bool interesting = !entity->GetIsDead() && (entity->GetNotable() || ActivatableOf(entity));
            if (interesting && IsDistLess(entity->GetPos(), pointer, entity->GetSelectionRadius()))
                pick = entity;
        }
        if (pick)
        {
            targets.push_back(EHandle<>(pick));
            IActivatable* activation = ActivatableOf(pick);
            if (mode == IM_IDLE && activation)
            {
                // The wording depends on whether the current selection can activate at all, as
                // last recorded by RefreshCommandMenu.
                const char* prefix =
                    m_enabledCommands.count("Command:Activate") ? "Right-Click to " : "Assign Soldier to ";
                const std::string text = activation->GetActivationText(prefix);
                if (!text.empty())
                    SetCommandPrompt(text);
            }
        }
    }
    std::sort(targets.begin(), targets.end());
}

// Enables the buttons for the orders that at least one selected unit offers, and keeps the same
// names in m_enabledCommands for the hover prompt. Without a command menu nothing changes,
// including that set.
void CGameWorldInput::RefreshCommandMenu()
{
    IWorldBuildMenu* menu = FindBuildMenu("commandMenu");
    if (!menu)
        return;
    m_enabledCommands.clear();
    std::set<ICommandable::ECommandType> orders;
    for (const EHandle<>& handle : m_parts.selection)
        if (ICommandable* unit = CommandableOf(handle.GetPtr()))
            unit->GetCommandTypes(orders);
    menu->SetAllEnabled(false);
    std::set<int> types(orders.begin(), orders.end());
    // This command comes from an upgrade and not from a unit, so it is offered whatever is
    // selected.
    if (IsUpgradeActive(MU_CHOPPER))
        types.insert(kChopperAttackCommand);
    for (int type : types)
    {
        const std::string name = GetCommandName(type);
        menu->SetButtonEnabled(name, true);
        m_enabledCommands.insert(name);
    }
}

// Buys a squad slot rather than creating a marine here: the slot is marked as pending with a
// countdown. If the build points fall short, the HUD says so and nothing is spent.
void CGameWorldInput::SpawnMarine()
{
    const int increment = CConstantManager::GetInstance().GetInt("IncrementMarineCostBP", 1);
    const int price = m_parts.squad.GetMarinePrice();
    if (m_parts.counters.GetBuildPoints() < price)
        m_parts.hudLink.ShowInsufficientBuildPoints(false, price);
    else
    {
        SquadSlot slot;
        slot.marineKey = 0;
        slot.weaponType = WT_AUTORIFLE;
        slot.crateWeapon = false;
        const CVectorMap& map = m_parts.world.GetVectorMap();
        const vect2f centre(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f);
        slot.lastPos = m_parts.squad.FindLandingSpot(10.0f, centre);
        IHumanForces* forces = m_parts.world.GetServices().Find<IHumanForces>();
        slot.respawnDelay = forces ? forces->GetArrivalDelay(WT_AUTORIFLE) : SquadSlot::kDefaultRespawnMs;
        // The shorter time applies: with a delay of 20000 and a cooldown of 5000 the countdown
        // starts at 5000.
        slot.respawnCountdown = std::min(slot.respawnDelay, m_parts.squad.GetReinforcementCooldown());
        slot.respawnPending = 1;
        m_parts.squad.GetSlots().push_back(slot);
        m_parts.counters.ChangeBuildPoints(-price);
        // Each purchase makes the next one dearer: at a price of 3 and an increment of 1 the next
        // costs 4.
        m_parts.squad.SetMarinePrice(price + increment);
        m_parts.world.PostNotification(NT_MARINE_SPAWNED, "", nullptr, "");
    }
    m_parts.squad.RefreshMarineSpawnPanel();
}
