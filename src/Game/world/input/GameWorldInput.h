#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/Commandable.h"
#include "world/contracts/InputMode.h"
#include "world/contracts/WorldInputHandler.h"
#include "world/core/EHandle.h"
#include "world/core/GamePhase.h"
#include "world/hud/CommandPrompt.h"
#include "world/hud/HudInput.h"
#include "world/input/PointerWorldPosition.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CControlGroups;
class CEntity;
class CEntityFactory;
class CGameState;
class CKeyBindings;
class CLevelObjectLoader;
class CUIElement;
class CUIGroup;
class CUIParent;
class CWorldCamera;
class CWorldCounters;
class CWorldDrawing;
class CWorldHudLink;
class CWorldSquad;
class IEntityWorld;
class IUIBuildButton;
class IWorldBuildMenu;
class IWorldHud;
struct BuildingKind;

// The player's hand in a level: the pointer machine, the selection, the
// orders it gives (formations included), the named actions that HUD buttons
// and key bindings send, building placement and the in-game menu and keys.
//
// The world keeps the state its drawing reads (input mode, pending action,
// selection, pointer targets); this class changes it through the world's
// parts it is handed, never the whole world.
// Everything runs on the main thread, inside the world's step (drained input
// records) or inside the HUD's event callbacks.
//
// One class, its definitions split by concern:
//   GameWorldInputMouse.cpp   buttons, motion, selection, pointer targets, command menu
//   GameWorldInputOrders.cpp  order dispatch and formations
//   GameWorldInputActions.cpp the named actions
//   GameWorldInputEvents.cpp  HUD events, build menus, tool tips, keys
//   GameWorldInputPlace.cpp   building placement and the worker search
//   GameWorldInputHud.cpp     the HUD widgets it looks up by name
// The unit an entity is when it takes orders; null otherwise.
ICommandable* CommandableOf(CEntity* entity);

class CGameWorldInput : public IWorldInputHandler, public IPointerWorldPosition, public IHudInput
{
public:
    // A selection repeated this quickly frames the camera on it.
    static constexpr int kDoubleSelectMs = 350;
    // The group number "MarineSelect:All" remembers.
    static constexpr int kWholeSquadGroup = 2147483647;

    // The parts of the world the input reads and drives; all outlive it.
    struct WorldParts
    {
        IEntityWorld& world;
        // The game state the level runs in: its host, launch parameters,
        // mouse grab and cursor.
        CGameState& state;
        CWorldCamera& camera;
        CWorldCounters& counters;
        CWorldSquad& squad;
        CWorldDrawing& drawing;
        CWorldHudLink& hudLink;
        CKeyBindings& keys;
        CControlGroups& controlGroups;
        CLevelObjectLoader& levelObjects;
        std::vector<EHandle<>>& selection;
        // The level's entities, in the world's order, and those waiting to join.
        const std::vector<CEntity*>& entities;
        const std::vector<CEntity*>& pendingEntities;
        // Read at each call: a test may swap the HUD seam or the factory
        // after the input is made.
        std::function<IWorldHud*()> hud;
        std::function<const CEntityFactory&()> factory;
        // The option "debug" as the level state read it.
        std::function<bool()> debugMode;
        // The level script's Level[name] at a position, or without arguments;
        // false when it is no function.
        std::function<bool(const std::string&, const vect2f&)> callLevelFunctionAt;
        std::function<bool(const std::string&)> callLevelFunction;
        // The level clock's switches the keys flip, and the phase a debug win sets.
        std::function<bool()> isPaused;
        std::function<void(bool)> setPaused;
        std::function<bool()> slowMotion;
        std::function<void(bool)> setSlowMotion;
        std::function<void(GameState)> setGamePhase;
        // 2 while a selection rectangle is dragged (the camera stops edge scrolling).
        std::function<void(int)> setDragState;
        // Whether a building of the radius may stand at the position.
        std::function<bool(const vect2f&, float)> isBuildSiteFree;
    };

    explicit CGameWorldInput(WorldParts parts);

    // --- IWorldInputHandler ---------------------------------------------------------
    void HandleKey(int32_t key, uint16_t modifiers, bool pressed) override;
    // button 1 left, 3 right; window pixels with y up.
    void HandleMouseButton(int button, bool pressed, int16_t x, int16_t y) override;
    void OnPointerMoved(int16_t x, int16_t y) override;
    // The spot OnPointerMoved last saw the pointer at, kept by the camera.
    vect2f GetMouseWorldPosition() const override;
    void UpdatePointerTargets() override;
    void RefreshCommandMenu() override;
    void OnUIEvent(const std::string& text, CUIElement* sender) override;
    bool GetIsCommandEnabled(const std::string& command) const override
    {
        return m_enabledCommands.count(command) != 0;
    }

    // --- orders ------------------------------------------------------------------------
    // Every mouse order reaches the selection here. direction (0, 0): none.
    void DispatchCommand(const std::string& command, const vect2f& point, CEntity* target,
                         const vect2f& direction);
    // The named actions; false only for a refused building placement.
    bool DoAction(const std::string& action, const vect2f& point);
    // No button of the armoury, command or research menu stays selected.
    void ClearHudMenuSelection() const;
    // Buys one more marine for the squad.
    void SpawnMarine();

    // --- building placement ---------------------------------------------------------
    // True when done (ordered, or nothing to do without the upgrade); false
    // when refused, with the reason shown.
    bool PlaceBuilding(const BuildingKind& kind, int techUpgrade, const vect2f& position);
    // The marine to carry out an activation at position: a selected one,
    // else with allowSquad one of the squad; the nearest by path wins.
    ICommandable* FindActivator(const vect2f& position, bool allowSquad, CEntity* target);
    // Hostile, notable, targetable entities a grenade can hurt near point.
    void CollectGrenadeTargets(const vect2f& point, float radius, std::vector<EHandle<>>& out);

    // --- the HUD's side ----------------------------------------------------------------
    bool CloseBuildMenus() override;
    void ResetCommandButtons();
    // The three menus' selections cleared, the chopper strike button
    // disabled and the prompt line hidden.
    void ResetCommandMenus() override;
    // An empty text hides the line.
    void SetCommandPrompt(const std::string& text) override;
    void ShowCommandPrompt(const CommandPrompt& prompt) override;
    bool IsGameMenuOpen();

    const std::set<std::string>& GetEnabledCommands() const { return m_enabledCommands; }
    const vect2f& GetLeftPressPos() const { return m_leftPressPos; }
    int FindSelectedIndex(const CEntity* entity) const;

    // HUD widgets by name; null when the HUD lacks them or they are of
    // another kind.
    CUIParent* GetHudRoot() const;
    CUIElement* FindElement(const std::string& name) const;
    CUIGroup* FindGroup(const std::string& name) const;
    IWorldBuildMenu* FindBuildMenu(const std::string& name) const;
    IUIBuildButton* FindChopperButton() const;
    // A click on a HUD pointer: the camera goes to the position and the
    // entity (null when gone) becomes the selection.
    void FocusOnPointed(CEntity* entity, const vect2f& position) override;

private:
    InputMode GetMode() const;
    void SetMode(InputMode mode);
    bool IsCombineHeld() const;
    bool IsDebugRun() const;
    bool IsUpgradeActive(int upgrade) const;
    void PlaySound(const std::string& name) const;
    void AddNotice(const std::string& text, bool urgent) const;
    void SetElementVisible(const std::string& name, bool visible) const;
    void ClearMenuSelection(const std::string& name) const;
    void UnselectChopperButton() const;

    void CompleteSelection();
    void GiveRightClickOrder();
    void CancelTargeting();
    void AddToSelection(CEntity* entity);
    void SortSelection();
    void FrameCameraOn(const std::vector<EHandle<>>& handles);

    void DispatchMove(ICommandable::ECommandType type, const vect2f& point, vect2f direction, bool queue);
    void DispatchActivate(const vect2f& point, CEntity* target, bool queue);
    void DispatchAttack(const vect2f& point, CEntity* target, bool queue);
    void DispatchGrenade(const vect2f& point, bool queue);
    bool IsEligible(CEntity* entity, ICommandable* unit, ICommandable::ECommandType type) const;
    void AddTargetSign(const vect2f& position);

    void UpgradeWeapon(const std::string& weaponName);
    void RecycleOne();
    void SelectWholeSquad();
    void SelectSquadEntry(int number);
    void UseControlGroup(int group);

    bool HandleMenuEvent(const std::string& text);
    void ToggleBuildMenu(const std::string& toggle);
    void ShowTooltip(const std::string& name, CUIElement* sender);
    void HideTooltips();
    bool CheckBuildingCost(const std::string& event);
    void Zoom(bool in);
    void OnEscape();
    void HandleDebugKey(int32_t key, uint16_t modifiers);
    // The factory's entity of that class at the pointer, added to the world; null when none.
    CEntity* SpawnDebugEntity(const std::string& className);

    WorldParts m_parts;

    vect2f m_leftPressPos;
    int m_leftPressTime = 0;
    bool m_rightButtonDown = false;
    vect2f m_rightPressPos;
    // Far in the past, so the first right click is never a double click.
    int m_lastRightRelease = -100000;
    std::set<std::string> m_enabledCommands;
    int m_lastGroup = -1;
    int m_lastGroupTime = 0;
};
