/*
 * Turns the text events of HUD widgets and the player's key presses into game actions, menus,
 * tooltips, camera moves and debug commands. OnUIEvent drops orders that are not available, hands
 * the rest to HandleMenuEvent while the game menu is open, and otherwise picks a handler by the
 * event's text, with DoAction as the fallback. HandleKey feeds the key bindings first, then
 * Escape, then the debug keys. Whether a menu is open is kept only in the HUD element itself,
 * which is looked up by name on each use.
 */
#include "world/input/GameWorldInput.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/KeyBindings.h"
#include "engine/KeyNames.h"
#include "ui/BuildButtonWidget.h"
#include "ui/WorldBuildMenu.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/contracts/CapturePoint.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/HumanForces.h"
#include "world/core/WeaponType.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/WorldServices.h"
#include "world/core/SpatialGrid.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHud.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/squad/WorldSquad.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int kOptionsStateKind = 9;
constexpr float kZoomStep = 1.25f;
constexpr float kZoomGlideSpeed = 20.0f;
// The shortcut box never grows beyond this many pixels.
constexpr float kShortcutMaxWidth = 200.0f;
// HideTooltips closes exactly these boxes, so a box that ShowTooltip can pick must be listed here
// or it stays on screen.
const char* const kTipGroups[] = {"rightTipGroup", "leftTipGroup", "topTipGroup", "topLeftTipGroup"};

bool HasPrefix(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal and does not throw, since position 0 is
    // valid even in an empty string.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
} // namespace

void CGameWorldInput::OnUIEvent(const std::string& text, CUIElement* sender)
{
    // Disabled buttons, and the keys of orders the selection cannot give, do nothing.
    // Nothing can be bought without the campaign buffs that keep the lists.
    const ICampaignBuffs* buffs = m_parts.world.GetServices().Find<ICampaignBuffs>();
    // The sets hold whole event texts, prefix included. The colon matters: TogglePauseGame and
    // ToggleSlowMo do not match "Toggle:" and so pass without being listed.
    if ((HasPrefix(text, "Command:") && !m_enabledCommands.count(text)) ||
        ((HasPrefix(text, "Place:") || HasPrefix(text, "UpgradeWeapon:")) &&
         (!buffs || !buffs->GetAvailablePurchaseButtons().count(text))) ||
        (HasPrefix(text, "Toggle:") && (!buffs || !buffs->GetAvailableToggles().count(text))))
        return;
    // Checked after the filter but before all game actions, so an open menu swallows every event
    // it does not know: the handler's result is ignored.
    if (IsGameMenuOpen())
    {
        HandleMenuEvent(text);
        return;
    }

    // Only these three open a build menu; another available "Toggle:" event runs down the chain to
    // DoAction.
    if (text == "Toggle:Armoury" || text == "Toggle:Training" || text == "Toggle:Research")
        ToggleBuildMenu(text);
    else if (HasPrefix(text, "Research:"))
    {
        if (IMarineUpgradeManager* upgrades = m_parts.world.GetServices().Find<IMarineUpgradeManager>())
            upgrades->OnUIEvent(text, sender);
    }
    else if (HasPrefix(text, "Mutation:"))
    {
        // 9 is the length of "Mutation:", just as 12 and 11 characters make up the two tooltip
        // prefixes tested below.
        const std::string name = text.substr(9);
        if (IMutationManager* mutations = m_parts.world.GetServices().Find<IMutationManager>())
        {
            // The same button queues the mutation while the combine key is held and activates it
            // at once otherwise.
            if (IsCombineHeld())
            {
                mutations->QueueMutation(name);
                m_parts.hudLink.AddAnnouncement("Mutation Queued");
            }
            else
                mutations->ActivateMutationByName(name, true);
        }
    }
    else if (text == "TogglePauseGame")
        m_parts.setPaused(!m_parts.isPaused());
    else if (text == "ToggleSlowMo")
    {
        // Without the debug option the event ends here and does not reach DoAction.
        if (IsDebugRun())
            m_parts.setSlowMotion(!m_parts.slowMotion());
    }
    else if (text == "ZoomIn" || text == "ZoomOut")
        Zoom(text == "ZoomIn");
    else if (text == "MarineSpawn")
        SpawnMarine();
    else if (text == "MarineDespawn")
        m_parts.squad.DespawnMarine();
    else if (HasPrefix(text, "TooltipOver:"))
        ShowTooltip(text.substr(12), sender);
    else if (HasPrefix(text, "TooltipOut:"))
        HideTooltips();
    else if (HasPrefix(text, "Place:"))
    {
        // The check comes first because it clears the old selection and, when the points do not
        // suffice, returns to idle mode; the order is then never given.
        if (CheckBuildingCost(text))
            DoAction(text, vect2f());
    }
    else
        DoAction(text, vect2f());
}

// Returns true when the text was one of the menu's own events. Without a host the click is still
// heard, but the steps that need the application are skipped.
bool CGameWorldInput::HandleMenuEvent(const std::string& text)
{
    IGameStateHost* host = m_parts.state.GetApplication();
    if (text == "MenuResume")
    {
        PlaySound("UIMenuClick");
        SetElementVisible("GameMenu", false);
        // Undoes what OnEscape did when it opened the menu: the grab is taken back and the host
        // gets the matching input flags.
        m_parts.state.SetMouseGrab(true);
        if (host)
            host->ApplyStateInputFlags(true, m_parts.state.GetHideSystemCursor());
        return true;
    }
    if (text == "MenuAbandon")
    {
        PlaySound("UIMenuClick");
        // Kept as the last step: neither this method nor OnUIEvent touches a member after the
        // state has been popped.
        if (host)
            host->GetStateStack().PopCurrent();
        return true;
    }
    if (text == "MenuOptions")
    {
        PlaySound("UIMenuClick");
        PlaySound("UIMenuTransition");
        if (host)
        {
            // The stack is cut back to the current state before the options state goes on top of
            // it.
            host->GetStateStack().PopAboveCurrent();
            host->GetStateStack().PushAndSwitch(kOptionsStateKind);
        }
        return true;
    }
    return false;
}

// Opens the named build menu, or closes it if it is open, and brings key contexts, construction
// buttons, event indicator and tooltip position into line with the result. CloseBuildMenus is the
// counterpart that closes whatever is open.
void CGameWorldInput::ToggleBuildMenu(const std::string& toggle)
{
    struct Menu
    {
        const char* toggle;
        const char* menu;
        const char* context;
    };
    // Menu and context names must agree with the lists CloseBuildMenus walks, or Escape would
    // leave a menu or its keys active.
    static const Menu kMenus[] = {{"Toggle:Armoury", "armouryMenu", "Build"},
                                  {"Toggle:Training", "trainingMenu", "Train"},
                                  {"Toggle:Research", "researchMenu", "Research"}};
    const Menu* chosen = nullptr;
    for (const Menu& menu : kMenus)
        if (toggle == menu.toggle)
            chosen = &menu;
    if (!chosen)
        return;

    CUIElement* menu = FindElement(chosen->menu);
    // This is the state after the toggle. A missing menu counts as closed, so its context is
    // switched off too and the rest follows the closing path.
    const bool visible = menu && !menu->IsVisible();
    if (menu)
        menu->SetVisible(visible);
    CKeyBindings& keys = m_parts.keys;
    // At most one context ends up active. Opening Training while the armoury is shown turns
    // "Train" on and "Build" and "Research" off, so a key cannot act for a hidden menu.
    for (const Menu& other : kMenus)
        keys.SetContextActive(other.context, &other == chosen && visible);
    if (visible)
    {
        for (const Menu& other : kMenus)
            if (&other != chosen)
                SetElementVisible(other.menu, false);
        PlaySound("UIBuildMenuShown");
    }
    else
        PlaySound("UIBuildMenuHidden");
    if (IWorldBuildMenu* construction = FindBuildMenu("constructionMenu"))
    {
        // Cleared in both cases, then the button of the opened menu is marked again, so no button
        // stays lit for a closed menu.
        construction->ClearSelection();
        if (visible)
            construction->SetButtonSelected(toggle, true, true);
    }
    if (IDialogueManager* dialogue = m_parts.world.GetServices().Find<IDialogueManager>())
        dialogue->SetEventIndicator(visible);
    if (CUIGroup* tips = FindGroup("leftTipGroup"))
        tips->TransitionTo(visible ? "shifted" : "normal", 0, 0, 0, false);
    // Hover states follow the changed HUD.
    if (IGameStateHost* host = m_parts.state.GetApplication())
        host->GetStateStack().ResendMousePosition();
}

void CGameWorldInput::HideTooltips()
{
    for (const char* name : kTipGroups)
        SetElementVisible(name, false);
}

void CGameWorldInput::ShowTooltip(const std::string& name, CUIElement* sender)
{
    // A key binding raises the event without a widget: there is no place to
    // show the box at.
    if (!sender)
        return;
    // Done before the box is chosen, so no two boxes show at once, and the old tip goes even if
    // the new box is missing.
    HideTooltips();
    const rectf bounds = sender->GetBounds();
    const vect2f centre = bounds.GetCentre();
    const int halfWidth = m_parts.camera.GetScreenWidth() / 2;
    const int halfHeight = m_parts.camera.GetScreenHeight() / 2;
    const char* boxName = nullptr;
    // The quarter of the screen that holds the widget's centre picks the box. On a 1280 by 720
    // screen, (900, 500) gives topTipGroup, (100, 500) topLeftTipGroup, (100, 100) leftTipGroup
    // and (900, 100) rightTipGroup. A centre at exactly y 360 takes the second branch, and x 640
    // counts as right.
    if (centre.y > static_cast<float>(halfHeight))
        boxName = centre.x >= static_cast<float>(halfWidth) ? "topTipGroup" : "topLeftTipGroup";
    else
        boxName = centre.x < static_cast<float>(halfWidth) ? "leftTipGroup" : "rightTipGroup";
    CUIGroup* box = FindGroup(boxName);
    if (!box)
        return;

    if (CUIGroup* shortcut = box->GetChild("shortcutGroup")->ToCUIGroup())
    {
        if (CUITextRect* keyText = shortcut->GetChild("shortcutText")->ToCUITextRect())
        {
            // The tooltip name doubles as the event name in the bindings:
            // "TooltipOver:MarineSpawn" shows the key for MarineSpawn. Key 0 means none is bound.
            const int32_t key = m_parts.keys.GetKeyForEvent(name);
            keyText->SetText(key != 0 ? KeyDisplayName(key) : std::string("---"));
        }
        // Back to full size before measuring, or the shrinking left from the last tip would
        // falsify the width. A width of 250 gives 200 / 250 = 0.8, while 160 would give 1.25 and
        // is held at 1. The test for zero avoids a division by zero.
        shortcut->SetScale(1.0f);
        const float width = shortcut->GetBounds().GetWidth();
        shortcut->SetScale(width > 0.0f ? std::min(1.0f, kShortcutMaxWidth / width) : 1.0f);
    }
    if (CUITextRect* tip = box->GetChild("tipText")->ToCUITextRect())
        tip->SetText(CConstantManager::GetInstance().GetString("String:ShortcutTip:" + name, std::string()));
    box->SetVisible(true);
}

// Narrower than ResetCommandButtons: the chopper button and the command prompt stay as they are.
void CGameWorldInput::ClearHudMenuSelection() const
{
    ClearMenuSelection("armouryMenu");
    ClearMenuSelection("commandMenu");
    ClearMenuSelection("researchMenu");
}

// Tells whether the building can be paid for, and prepares the HUD for either answer. It takes no
// build points itself.
bool CGameWorldInput::CheckBuildingCost(const std::string& event)
{
    ResetCommandButtons();
    // 6 is the length of "Place:", so "Place:CTurret" looks up the constant "CTurretBPCost". The
    // event must therefore carry that prefix.
    const std::string key = event.substr(6);
    const int cost = CConstantManager::GetInstance().GetInt(key + "BPCost", 0);
    // A cost equal to the points at hand is accepted: 50 of 50 passes, 51 is refused.
    if (cost > m_parts.counters.GetBuildPoints())
    {
        m_parts.hudLink.ShowInsufficientBuildPoints(true, cost);
        PlaySound("BuildDenied");
        SetCommandPrompt(std::string());
        // Leaves any earlier placing mode, so a refused purchase cannot go on with the building
        // chosen before.
        SetMode(IM_IDLE);
        return false;
    }
    // Has to follow the reset at the top, which would clear this mark again.
    if (IWorldBuildMenu* armoury = FindBuildMenu("armouryMenu"))
        armoury->SetButtonSelected(event, true, true);
    return true;
}

void CGameWorldInput::Zoom(bool in)
{
    // Steps from the target scale, not the current one, so quick presses add up during a glide:
    // two steps in from 1.0 aim at 1.5625.
    const float target = m_parts.camera.GetTargetScale();
    const float scale = in ? target * kZoomStep : target / kZoomStep;
    // MoveCameraTo keeps the scale within the camera's limits.
    m_parts.camera.MoveTo(m_parts.camera.GetTargetPos(), scale, kZoomGlideSpeed, false);
    const vect2f camera = m_parts.camera.GetPos();
    // Sent for every zoom event, even when the scale was already at its limit, with the camera
    // position at this moment.
    m_parts.world.PostNotification(NT_MAP_ZOOM, in ? "in" : "out", &camera, "");
}

// One key can do several things: the bindings see it first, and Escape and the debug keys then act
// on the same press. Releases go to the bindings only.
void CGameWorldInput::HandleKey(int32_t key, uint16_t modifiers, bool pressed)
{
    const bool debug = m_parts.debugMode();
    if (debug && m_parts.drawing.GetDebugView() == DV_PROFILER)
    {
        // The profiler view takes its own keys.
        static const int32_t kProfilerKeys[] = {SDLK_UP,     SDLK_DOWN,  SDLK_LEFT,        SDLK_RIGHT,
                                                SDLK_PERIOD, SDLK_COMMA, SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET,
                                                SDLK_1,      SDLK_2,     SDLK_3,           SDLK_PAUSE};
        for (int32_t taken : kProfilerKeys)
            if (key == taken)
                return;
    }
    m_parts.keys.HandleKey(key, modifiers, pressed);
    if (key == SDLK_ESCAPE && pressed)
        OnEscape();
    if (debug && pressed)
        HandleDebugKey(key, modifiers);
}

// Each press undoes one layer. A debug view goes first; in idle mode build menus come next and
// then the game menu is toggled; in another mode the running order is cancelled.
void CGameWorldInput::OnEscape()
{
    if (m_parts.debugMode() && m_parts.drawing.GetDebugView() != DV_NONE)
    {
        m_parts.drawing.SetDebugView(DV_NONE);
        return;
    }
    if (GetMode() == IM_IDLE)
    {
        if (CloseBuildMenus())
            return;
        CUIElement* menu = FindElement("GameMenu");
        if (!menu)
            return;
        // Once the game is over the menu can still be closed here but no longer opened.
        const bool show = !m_parts.world.GetIsGameOver() && !menu->IsVisible();
        menu->SetVisible(show);
        m_parts.state.SetMouseGrab(!show);
        if (IGameStateHost* host = m_parts.state.GetApplication())
            host->ApplyStateInputFlags(!show, m_parts.state.GetHideSystemCursor());
        return;
    }
    // Build menus are left open on this path; as the mode is now idle, the next Escape closes
    // them.
    SetMode(IM_IDLE);
    ClearMenuSelection("armouryMenu");
    ClearMenuSelection("commandMenu");
    SetCommandPrompt(std::string());
    SetElementVisible("selection_box", false);
    UnselectChopperButton();
}

// Puts an entity at the mouse position. It is already in the world when returned, so callers set
// it up afterwards; null means the factory made none.
CEntity* CGameWorldInput::SpawnDebugEntity(const std::string& className)
{
    EntitySpawn spawn;
    spawn.world = &m_parts.world;
    spawn.position = m_parts.camera.GetMouseWorldPos();
    CEntity* entity = m_parts.factory().Create(className, spawn);
    if (entity)
        m_parts.world.AddEntity(entity, false);
    return entity;
}

void CGameWorldInput::HandleDebugKey(int32_t key, uint16_t modifiers)
{
    // Only the left Ctrl key counts as the modifier.
    const bool ctrl = (modifiers & KMOD_LCTRL) != 0;
    const vect2f pointer = m_parts.camera.GetMouseWorldPos();
    const float inv = m_parts.camera.GetInvScale();
    switch (key)
    {
    case SDLK_SLASH:
    {
        const vect2f camera = m_parts.camera.GetPos();
        vect2f towards = pointer - camera;
        towards.Normalize();
        const vect2f target = m_parts.camera.GetTargetPos();
        const float angle = (target - camera).GetAngle(pointer - camera);
        // The limit is 20 degrees to either side. If the camera is still on its way roughly
        // towards the pointer, a repeated press speeds up that move by half; otherwise a new move
        // starts, 1000 units along the pointer's direction.
        if (std::fabs(angle) < static_cast<float>(M_PI) * 40.0f / 360.0f &&
            !IsDistLess(target, camera, 2.0f * inv))
            m_parts.camera.MoveTo(target, m_parts.camera.GetTargetScale(), 1.5f * m_parts.camera.GetSpeed(),
                                  true);
        else
            m_parts.camera.MoveTo(camera + towards * 1000.0f, m_parts.camera.GetTargetScale(), 10.0f, true);
        break;
    }
    case SDLK_COMMA:
    case SDLK_PERIOD:
    {
        const float scale = m_parts.camera.GetScale();
        const float target = m_parts.camera.GetTargetScale();
        const bool out = key == SDLK_COMMA;
        // True while a zoom in the key's own direction is under way. Comma at scale 1 aims at 0.1;
        // a second press at 0.6 keeps that target and goes 1.5 times faster, whereas period at 0.6
        // turns round and aims at 6.
        const bool running =
            std::fabs(scale - target) > FLT_EPSILON && (out ? scale >= target : scale <= target);
        if (running)
            m_parts.camera.MoveTo(m_parts.camera.GetTargetPos(), target, 1.5f * m_parts.camera.GetSpeed(),
                                  true);
        else
            m_parts.camera.MoveTo(m_parts.camera.GetTargetPos(), out ? scale / 10.0f : scale * 10.0f, 10.0f,
                                  true);
        break;
    }
    case SDLK_SEMICOLON:
    {
        // One flag decides for all three, so they end up equal even if they differed before.
        const bool on = !m_parts.drawing.GetDrawFlag(CWorldDrawing::DF_UI);
        m_parts.drawing.SetDrawFlag(CWorldDrawing::DF_UI, on);
        m_parts.drawing.SetDrawFlag(CWorldDrawing::DF_SELECTED_PICKED_UI, on);
        m_parts.drawing.SetDrawFlag(CWorldDrawing::DF_COMMAND_PATHS, on);
        break;
    }
    case SDLK_BACKQUOTE:
        if (CUIElement* menu = FindElement("debugMutationMenu"))
            menu->SetVisible(!menu->IsVisible());
        break;
    case SDLK_BACKSPACE:
        if (CUIElement* menu = FindElement("debugTechMenu"))
        {
            menu->SetVisible(!menu->IsVisible());
            // The semicolon key may have switched off UI drawing, which would leave the opened
            // menu unseen.
            if (menu->IsVisible())
                m_parts.drawing.SetDrawFlag(CWorldDrawing::DF_UI, true);
        }
        break;
    case SDLK_KP_MULTIPLY:
        FrameHashRecorder::GetInstance().DumpLastFrame(
            m_parts.state.GetParams().GetParam("Server") == "true" ? "ServerState.txt" : "ClientState.txt");
        break;
    case SDLK_KP_1:
        // A point handed to the aliens at once; with Ctrl a full-grown hive
        // that goes with its point.
        if (ICapturePoint* point = AsCapturePoint(SpawnDebugEntity("CCapturePoint")))
        {
            point->TakeOverByAliens();
            if (ctrl)
            {
                point->SetAttackState(true, false);
                point->UpgradeHiveTo(m_parts.world.GetMaxHiveLevel());
            }
        }
        break;
    case SDLK_KP_2:
        SpawnDebugEntity("CCactus");
        break;
    case SDLK_KP_3:
        SpawnDebugEntity("CSpawnNode");
        break;
    case SDLK_KP_4:
    case SDLK_KP_5:
    case SDLK_KP_6:
    {
        const char* className = key == SDLK_KP_4 ? "CTurret" : key == SDLK_KP_5 ? "CSiegeGun" : "CMortar";
        // A failed spawn gives null, and the cast of null is null, so nothing further happens.
        if (auto* building = dynamic_cast<IHumanBuilding*>(SpawnDebugEntity(className)))
        {
            if (ctrl)
                building->Infest(true);
            else
                building->CompleteBuilding();
        }
        break;
    }
    case SDLK_KP_8:
        if (IHumanForces* forces = m_parts.world.GetServices().Find<IHumanForces>())
            if (CEntity* marine = forces->CreateMarine(pointer, WT_AUTORIFLE, false))
            {
                m_parts.world.AddEntity(marine, false);
                // Sent to where it stands, so it settles idle there; a test
                // marine says nothing, as no command was given.
                if (IMarine* unit = AsMarine(marine))
                    unit->MoveTo(marine->GetPos());
            }
        break;
    case SDLK_KP_0:
        m_parts.callLevelFunctionAt("OnDebugCall", pointer);
        break;
    case SDLK_KP_PERIOD:
    case SDLK_DELETE:
    {
        // Ctrl picks one thing precisely, while the plain key clears a wide circle.
        const float reach = ctrl ? 0.5f : 10.0f;
        std::vector<CEntity*> candidates;
        // Whatever lies under the pointer, a bullet too: it may be the first to go.
        m_parts.world.GetSpatialGrid().QueryCircle(pointer, reach, candidates);
        for (CEntity* entity : candidates)
        {
            // Measured to the entity's edge: with radius 3 it is hit up to 13 units away, or 3.5
            // with Ctrl. Both sides are squared, which saves a root.
            const float within = entity->GetRadius() + reach;
            if (entity->GetIsDead() || entity->DistanceSqTo(pointer) > within * within)
                continue;
            if (ctrl)
            {
                // Ctrl kills the first live match, notable or not, and stops. Without it, each
                // notable match takes damage equal to its own hit points.
                entity->Kill();
                break;
            }
            if (entity->GetNotable())
                entity->Damage(entity->GetHitPoints(), DT_STASIS, 0, vect2f());
        }
        break;
    }
    case SDLK_i:
        // Works only while paused; the modulo leads from the last view back to the first.
        if (m_parts.isPaused())
            m_parts.drawing.SetDebugView(
                static_cast<DebugView>((m_parts.drawing.GetDebugView() + 1) % DV_COUNT));
        break;
    default:
        break;
    }
}
