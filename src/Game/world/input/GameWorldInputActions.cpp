/*
 * Turns the text of a named action into its effect. DoAction tries the text as a building key
 * first and then walks a chain of exact names and prefixes, handing the part after a prefix to a
 * helper. Orders that need a spot or target only arm an input mode here and leave the order itself
 * to a later click. The helpers work on the selection shared with the world: some pick one unit to
 * upgrade or recycle, others rebuild the selection from the squad or a control group. The last two
 * share the remembered group and time that detect a quick repeat.
 */
#include "world/input/GameWorldInput.h"

#include "audio/AudioEngine.h"
#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "platform/SteamAchievements.h"
#include "engine/KeyBindings.h"
#include "ui/BuildButtonWidget.h"
#include "ui/WorldBuildMenu.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/core/CommandType.h"
#include "world/contracts/Commandable.h"
#include "world/input/ControlGroups.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/HumanForces.h"
#include "world/arranger/LevelObjectLoader.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/WorldServices.h"
#include "world/contracts/StatManager.h"
#include "world/core/WeaponType.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHud.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/squad/WorldSquad.h"

#include <cstdlib>
#include <limits>

namespace
{
// Floating text kind of good news.
constexpr int kGainText = 2;
// The tech stations research the first seven upgrades.
constexpr int kLastTechStationUpgrade = 6;
// Grown by this on every side before the camera frames a group.
constexpr float kFrameMargin = 5.0f;

bool StartsWith(const std::string& text, const char* prefix, std::string& rest)
{
    const std::string p(prefix);
    // A text shorter than the prefix compares unequal, so it needs no length check. On a mismatch
    // rest stays as it was, which lets a chain of tests share one string. "Group:7" tested for
    // "Group:" leaves "7".
    if (text.compare(0, p.size(), p) != 0)
        return false;
    rest = text.substr(p.size());
    return true;
}

// The upgrade whose tech station "TechStation:" + name places; MU_NONE for
// a name that is none of the upgrades the stations research.
int TechStationUpgrade(const std::string& key, const IMarineUpgradeManager* upgrades)
{
    std::string name;
    // Without the upgrade manager no station name can be resolved, so each one counts as unknown.
    if (!upgrades || !StartsWith(key, "TechStation:", name))
        return MU_NONE;
    const int upgrade = upgrades->FindUpgradeByName(name);
    // An upgrade found by name but numbered 7 or higher has no station and is refused like an
    // unknown name.
    return upgrade >= 0 && upgrade <= kLastTechStationUpgrade ? upgrade : MU_NONE;
}
} // namespace

bool CGameWorldInput::DoAction(const std::string& action, const vect2f& point)
{
    std::string arg;
    const IMarineUpgradeManager* upgrades = m_parts.world.GetServices().Find<IMarineUpgradeManager>();
    // Station keys are kept apart because they must also name a valid upgrade, which PlaceBuilding
    // gets as its second argument; other buildings pass MU_NONE.
    if (!IsTechStationKey(action))
    {
        if (const BuildingKind* kind = FindBuildingKind(action))
            return PlaceBuilding(*kind, MU_NONE, point);
    }
    else
    {
        const int upgrade = TechStationUpgrade(action, upgrades);
        // An unknown station is ignored rather than refused, so the caller does not see the false
        // that stands for a failed placement.
        if (upgrade == MU_NONE)
            return true;
        return PlaceBuilding(*FindBuildingKind(action), upgrade, point);
    }

    const bool queue = IsCombineHeld();
    if (action == "Assault")
        return true;
    if (StartsWith(action, "UpgradeWeapon:", arg))
        UpgradeWeapon(arg);
    else if (action == "Command:Recycle")
        RecycleOne();
    else if (action == "Command:Stop" || action == "Command:Rest")
    {
        const ICommandable::ECommandType type = ICommandable::ToCommandType(ParseCommandType(action));
        for (const EHandle<>& handle : m_parts.selection)
            if (ICommandable* unit = CommandableOf(handle.GetPtr()))
                unit->IssueCommandAt(type, vect2f(), nullptr, queue);
        // Counted once for the action, however many units took the order, and even when the
        // selection is empty.
        m_parts.world.ChangeStat(ST_COMMANDS_ISSUED, 1.0f);
    }
    else if (action == "Command:Move" || action == "Command:AttackMove" || action == "Command:Attack")
    {
        SetMode(IM_COMMAND_TARGET);
        // Three actions share this input mode, so the pending action is what tells a move from an
        // attack once the target is chosen.
        m_parts.drawing.SetPendingAction(action);
        ResetCommandButtons();
        // Selecting the button comes after the reset, so the reset cannot undo it.
        if (IWorldBuildMenu* menu = FindBuildMenu("commandMenu"))
            menu->SetButtonSelected(action, true, true);
        SetCommandPrompt(action == "Command:Attack" ? "Select Target" : "Select Destination");
    }
    else if (action == "Command:ChopperAttack")
    {
        SetMode(IM_CHOPPER_TARGET);
        // The mode alone identifies a chopper strike. Emptying the pending action keeps the name
        // of an earlier order or building from lingering.
        m_parts.drawing.SetPendingAction(std::string());
        CloseBuildMenus();
        ResetCommandButtons();
        if (IUIBuildButton* button = FindChopperButton())
            button->SetSelected(true);
        SetCommandPrompt("Target Chopper Strike");
    }
    else if (action == "Command:GrenadeAttack")
    {
        SetMode(IM_GRENADE_AIM);
        m_parts.drawing.SetPendingAction(std::string());
        CloseBuildMenus();
        ResetCommandButtons();
        if (IWorldBuildMenu* menu = FindBuildMenu("commandMenu"))
            menu->SetButtonSelected(action, true, true);
        SetCommandPrompt("Paint Targets");
    }
    else if (StartsWith(action, "Place:", arg))
    {
        // Only a building key arms the placement: the click places nothing else.
        if (IsTechStationKey(arg) ? TechStationUpgrade(arg, upgrades) == MU_NONE : !FindBuildingKind(arg))
            return true;
        SetMode(IM_PLACE);
        // Stored without "Place:", in the form the building tests at the top of DoAction accept:
        // "Place:TechStation:" plus a name becomes "TechStation:" plus that name.
        m_parts.drawing.SetPendingAction(arg);
        SetCommandPrompt("Select Building Location");
        PlaySound("PlacingBuilding");
    }
    else if (action == "MarineSelect:All")
        SelectWholeSquad();
    else if (StartsWith(action, "MarineSelect:", arg))
        SelectSquadEntry(std::atoi(arg.c_str()));
    else if (StartsWith(action, "MarineFocus:", arg))
    {
        const int number = std::atoi(arg.c_str());
        std::vector<SquadSlot>& slots = m_parts.squad.GetSlots();
        // Numbers count from 1 while slots count from 0, so "MarineFocus:3" looks at slots[2].
        // Text that is no number becomes 0 through atoi and is dropped here.
        if (number >= 1 && number <= static_cast<int>(slots.size()))
            if (CEntity* marine = m_parts.squad.GetSquadMarine(slots[static_cast<size_t>(number - 1)]))
                m_parts.camera.FocusOn(marine);
    }
    else if (StartsWith(action, "Group:", arg))
        UseControlGroup(std::atoi(arg.c_str()));
    else if (action == "CheatResources")
    {
        if (IsDebugRun())
        {
            // Looked up again because the pointer at the top of DoAction is const and cannot add
            // points.
            if (IMarineUpgradeManager* upgrades = m_parts.world.GetServices().Find<IMarineUpgradeManager>())
                upgrades->AddUpgradePoints(5);
            m_parts.counters.ChangeBuildPoints(100);
            m_parts.counters.ChangeResources(20);
        }
    }
    else if (action == "CheatTech")
    {
        IMarineUpgradeManager* upgrades = m_parts.world.GetServices().Find<IMarineUpgradeManager>();
        if (IsDebugRun() && upgrades)
            upgrades->UnlockAllUpgrades();
    }
    else if (action == "CheatGameWin")
    {
        // The whole end of a won mission, as a real win has it: announcement,
        // sound, reports and the result message.
        if (IsDebugRun())
        {
            if (IMissionEnd* end = m_parts.world.GetServices().Find<IMissionEnd>())
                end->GameOver(true);
            else
                m_parts.setGamePhase(GS_WON);
        }
    }
    else if (action == "ResetAchievements")
        // Only the debug menu offers it, but the action itself works in any run.
        SteamAchievements::GetInstance().ResetAchievements();
    else if (action == "DebugView:Profiler")
        m_parts.drawing.SetDebugView(DV_PROFILER);
    else if (action == "DebugView:Stats")
        m_parts.drawing.SetDebugView(DV_STATS);
    else if (action == "DebugView:VideoMemory")
        m_parts.drawing.SetDebugView(DV_VIDEO_MEMORY);
    else if (action == "ExportMap")
        m_parts.levelObjects.ExportLevelSVG("out.svg");
    else if (action == "FastForward")
    {
        if (IGameStateHost* host = m_parts.state.GetApplication())
            host->GetStateStack().SetTurbo(!host->GetStateStack().IsTurbo());
    }
    else if (action == "OnDebugCall")
        m_parts.callLevelFunction("OnDebugCall");
    else if (action == "DebugRenderToggle:Restore")
    {
        // Relies on the draw flags being numbered from 0 without gaps, with DF_COUNT after the
        // last.
        for (int flag = 0; flag < CWorldDrawing::DF_COUNT; ++flag)
            m_parts.drawing.SetDrawFlag(static_cast<CWorldDrawing::DrawFlag>(flag), true);
    }
    else if (StartsWith(action, "DebugRenderToggle:m_draw", arg))
    {
        const CWorldDrawing::DrawFlag flag = CWorldDrawing::ParseDrawFlag(arg);
        // DF_COUNT doubles as the answer for an unknown flag name, which is then ignored.
        if (flag != CWorldDrawing::DF_COUNT)
            m_parts.drawing.SetDrawFlag(flag, !m_parts.drawing.GetDrawFlag(flag));
    }
    // Unknown actions end here too and count as done.
    return true;
}

// Upgrades at most one selected marine per call, namely the one whose present weapon is the best
// to give up, and otherwise reports why none qualified.
void CGameWorldInput::UpgradeWeapon(const std::string& weaponName)
{
    const int weapon = ParseWeaponType(weaponName);
    IHumanForces* forces = m_parts.world.GetServices().Find<IHumanForces>();
    // Without the forces service each weapon costs 0, so price does not hold an upgrade back.
    const int price = forces ? forces->GetWeaponBPCost(weapon) : 0;
    const int points = m_parts.counters.GetBuildPoints();
    bool marineSelected = false;
    CEntity* choice = nullptr;
    IMarine* chosen = nullptr;
    int chosenCost = 0;
    for (const EHandle<>& handle : m_parts.selection)
    {
        CEntity* entity = handle.GetPtr();
        IMarine* marine = AsMarine(entity);
        if (!marine)
            continue;
        // Set before the weapon is compared, so a marine who already carries it still counts as
        // selected when the refusal is worded.
        marineSelected = true;
        if (marine->GetWeaponType() == weapon)
            continue;
        const int present = forces ? forces->GetWeaponBPCost(marine->GetWeaponType()) : 0;
        ICommandable* unit = CommandableOf(entity);
        // The present weapon's value may help to pay. With a price of 30, 20 points and a weapon
        // worth 15, 20 + 15 covers it, provided the marine accepts recycling and the weapon is not
        // from a crate; a crate weapon adds nothing, so 20 points alone would fall short.
        const bool affordable = points >= price || (points + present >= price && unit &&
                                                    unit->GetAcceptsCommand(ICommandable::CT_RECYCLE) &&
                                                    !marine->GetHasCrateWeapon());
        if (!affordable)
            continue;
        // The cheapest present weapon is preferred. A marine with a crate weapon also gives way to
        // a later one without, even if that one's weapon is dearer.
        if (!chosen || present < chosenCost || (chosen->GetHasCrateWeapon() && !marine->GetHasCrateWeapon()))
        {
            choice = entity;
            chosen = marine;
            chosenCost = present;
        }
    }

    if (chosen)
    {
        chosen->RecycleWeapon();
        // Read afresh, because points was taken before the recycling and the choice may have
        // counted on what that brings in.
        if (m_parts.counters.GetBuildPoints() >= price)
        {
            chosen->SetWeaponType(weapon);
            // The charge follows the weapon the marine reports after the change, so it matches
            // what he really carries.
            m_parts.counters.ChangeBuildPoints(
                -(forces ? forces->GetWeaponBPCost(chosen->GetWeaponType()) : 0));
            const vect2f at = choice->GetPos();
            CAudioEngine::GetInstance().PlaySoundEventAt("MarineUpgraded", at);
            m_parts.world.PostNotification(NT_ENTITY_UPGRADE, choice->GetId(), &at, weaponName);
            m_parts.world.AddFloatingText(at, WeaponDisplayName(weapon), kGainText);
        }
        else
            m_parts.hudLink.ShowInsufficientBuildPoints(false, price);
    }
    else
    {
        // A lack of points is reported first, even with no marine selected. Given enough points,
        // any marine with a different weapon would have been chosen, so the last notice means that
        // all selected marines already carry this one.
        if (points < price)
            m_parts.hudLink.ShowInsufficientBuildPoints(false, price);
        else if (!marineSelected)
            AddNotice("No Selected Marines", true);
        else
            AddNotice("No Upgradable Marines", true);
        PlaySound("MarineUpgradeDenied");
    }
    RefreshCommandMenu();
    m_parts.squad.RefreshSquadSlots();
}

// Recycles a single unit or building per call, so repeated calls work through the selection one at
// a time. With no candidate it returns without a notice.
void CGameWorldInput::RecycleOne()
{
    IHumanForces* forces = m_parts.world.GetServices().Find<IHumanForces>();
    CEntity* choice = nullptr;
    int choiceValue = 0;
    for (const EHandle<>& handle : m_parts.selection)
    {
        CEntity* entity = handle.GetPtr();
        ICommandable* unit = CommandableOf(entity);
        if (!entity || !unit || !unit->GetAcceptsCommand(ICommandable::CT_RECYCLE))
            continue;
        // Stays 0 for a unit that is neither marine nor building.
        int value = 0;
        IMarine* marine = AsMarine(entity);
        if (marine)
            value = forces ? forces->GetWeaponBPCost(marine->GetWeaponType()) : 0;
        else if (IHumanBuilding* building = dynamic_cast<IHumanBuilding*>(entity))
            value = building->GetBPCost();
        // A building displaces a chosen non-building whatever it is worth. Apart from that a
        // strictly lower value wins, so of two equals the earlier in the selection stays.
        if (!choice || (!choice->GetBuilding() && entity->GetBuilding()) || value < choiceValue)
        {
            choice = entity;
            choiceValue = value;
        }
        // A bought weapon is worth keeping over one that came from a crate.
        IMarine* chosenMarine = AsMarine(choice);
        if (marine && chosenMarine && chosenMarine->GetHasCrateWeapon() && !marine->GetHasCrateWeapon())
        {
            choice = entity;
            choiceValue = value;
        }
    }
    if (!choice)
        return;
    // Taken before the order is given, so the floating text needs nothing from the unit
    // afterwards.
    const vect2f at = choice->GetPos();
    CommandableOf(choice)->IssueCommandAt(ICommandable::CT_RECYCLE, at, nullptr, IsCombineHeld());
    m_parts.world.AddFloatingText(at, "RECYCLED", kGainText);
    m_parts.squad.RefreshSquadSlots();
    RefreshCommandMenu();
}

void CGameWorldInput::FrameCameraOn(const std::vector<EHandle<>>& handles)
{
    bool any = false;
    rectf bounds;
    for (const EHandle<>& handle : handles)
    {
        CEntity* entity = handle.GetPtr();
        if (!entity)
            continue;
        // The first live position seeds the rectangle; expanding a default one could draw in a
        // point where no unit stands.
        if (!any)
            bounds = rectf(entity->GetPos().x, entity->GetPos().x, entity->GetPos().y, entity->GetPos().y);
        else
            bounds.Expand(entity->GetPos());
        any = true;
    }
    // A group whose units are all dead has nothing to frame: an empty
    // rectangle would send the camera to the map's origin.
    if (!any)
        return;
    // The margin also gives a lone unit an area to frame: one at (40, 10) yields 35 to 45 by 5 to
    // 15.
    bounds.minX -= kFrameMargin;
    bounds.maxX += kFrameMargin;
    bounds.minY -= kFrameMargin;
    bounds.maxY += kFrameMargin;
    m_parts.camera.FitToRect(bounds);
}

void CGameWorldInput::SelectWholeSquad()
{
    std::vector<EHandle<>>& selection = m_parts.selection;
    if (!IsCombineHeld())
        selection.clear();
    // Kept apart from the selection, which may still hold other units when combining, so that a
    // quick repeat frames the squad's marines alone.
    std::vector<EHandle<>> squad;
    for (const SquadSlot& slot : m_parts.squad.GetSlots())
    {
        CEntity* marine = m_parts.squad.GetSquadMarine(slot);
        if (!CommandableOf(marine))
            continue;
        AddToSelection(marine);
        squad.push_back(EHandle<>(marine));
    }
    const int now = m_parts.world.GetGameTime();
    // Calls at 1000 and 1300 are 300 apart and frame the squad; at 1350 the gap is exactly 350 and
    // no longer counts. Using a control group in between overwrites m_lastGroup and breaks the
    // pair.
    if (m_lastGroup == kWholeSquadGroup && now - m_lastGroupTime < kDoubleSelectMs)
        FrameCameraOn(squad);
    m_lastGroup = kWholeSquadGroup;
    m_lastGroupTime = now;
    SortSelection();
    RefreshCommandMenu();
}

void CGameWorldInput::SelectSquadEntry(int number)
{
    std::vector<SquadSlot>& slots = m_parts.squad.GetSlots();
    // The number counts from 1, so the 0 that atoi makes of unreadable text is refused, as is a
    // number beyond the squad.
    if (number < 1 || number > static_cast<int>(slots.size()))
        return;
    CEntity* marine = m_parts.squad.GetSquadMarine(slots[static_cast<size_t>(number - 1)]);
    if (!CommandableOf(marine))
        return;
    std::vector<EHandle<>>& selection = m_parts.selection;
    if (IsCombineHeld())
    {
        const int index = FindSelectedIndex(marine);
        if (index >= 0)
        {
            // Removes by moving the last entry into the gap, which is cheap but changes the
            // selection's order.
            selection[static_cast<size_t>(index)] = selection.back();
            selection.pop_back();
        }
        else
            AddToSelection(marine);
    }
    else
    {
        selection.clear();
        AddToSelection(marine);
    }
    RefreshCommandMenu();
}

void CGameWorldInput::UseControlGroup(int group)
{
    CControlGroups& groups = m_parts.controlGroups;
    const bool combine = IsCombineHeld();
    std::vector<SquadSlot>& slots = m_parts.squad.GetSlots();
    // While this key is held the group is stored instead of recalled. That path returns before the
    // remembered group and time are touched, so binding is not the first half of a double press.
    if (m_parts.keys.IsEventHeld("BindToggle"))
    {
        const std::vector<EHandle<>> selection = m_parts.selection;
        // Without combine this replaces the group, so binding with nothing selected empties it.
        groups.AssignHandles(group, selection, combine);
        std::vector<int> indices;
        for (size_t i = 0; i < slots.size(); ++i)
        {
            CEntity* marine = m_parts.squad.GetSquadMarine(slots[i]);
            // Selected marines are stored by slot index as well as by handle: the handle names
            // this one entity, the index whoever fills the slot later.
            if (marine && FindSelectedIndex(marine) >= 0)
                indices.push_back(static_cast<int>(i));
        }
        groups.AssignSlots(group, indices, combine);
        AddNotice("Group " + std::to_string(group) + " Bound", false);
        return;
    }

    // Slot indices are checked against the present squad size before use, because the default
    // groups hold one index past the last slot.
    std::vector<EHandle<>> handles;
    std::vector<int> indices;
    groups.GetHandles(group, handles);
    groups.GetSlots(group, indices);
    if (!combine)
        m_parts.selection.clear();
    // A bound squad entry follows its marine through respawns.
    for (int index : indices)
        if (index >= 0 && index < static_cast<int>(slots.size()))
            if (CEntity* marine = m_parts.squad.GetSquadMarine(slots[static_cast<size_t>(index)]))
                handles.push_back(EHandle<>(marine));
    for (const EHandle<>& handle : handles)
        if (CEntity* entity = handle.GetPtr())
            AddToSelection(entity);
    const int now = m_parts.world.GetGameTime();
    // By now handles also contains the marines found through slots, so the camera takes in both
    // kinds of member but not units that combining merely kept selected.
    if (m_lastGroup == group && now - m_lastGroupTime < kDoubleSelectMs)
        FrameCameraOn(handles);
    m_lastGroup = group;
    m_lastGroupTime = now;
    SortSelection();
    RefreshCommandMenu();
}
