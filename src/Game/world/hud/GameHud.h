#pragma once

#include "ui/UIParent.h"
#include "world/hud/WorldHud.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEntity;
class CUIElement;
class CUIGroup;
class CUIMarineTab;
class CUIProxy;
class CWorldCamera;
class CWorldCounters;
class CWorldHudLink;
class CPointerPaneView;
class IEntityWorld;
class IHudInput;

// The in-level HUD: the widget tree built from the screen file named by
// "GameUIFile", its build menus filled with the buttons the research state
// allows, and the world's view of it (counters, prompt, floating texts).
//
// The widgets belong to the root and die with each rebuild; nothing outside
// keeps a pointer to one across Build (the pointer pane is handed to the
// world anew each time, which retires every older pointer handle).
//
// Main thread only.
class CGameHud : public IWorldHud
{
public:
    // The parts of the world the HUD reads and drives; all outlive the HUD.
    struct WorldParts
    {
        IEntityWorld& world;
        // The widgets' owner for the root (the world).
        CUIProxy* proxy;
        CWorldHudLink& hudLink;
        const CWorldCamera& camera;
        CWorldCounters& counters;
        // Takes the weapon kind from the squad's marines (a research undone).
        std::function<void(int weaponType)> revokeWeaponType;
        // Recycles every building of the class its key names (the same).
        std::function<void(const std::string& buildingKey)> recycleAllOfClass;
        // The level's entities, in the world's order.
        const std::vector<CEntity*>& entities;
        // Whether this is a debug run (read as the HUD is built).
        std::function<bool()> debugMode;
        // Whether the player has the entity selected (a marine's tab shows
        // it); none: no tab looks selected.
        std::function<bool(const CEntity*)> isSelected;
        // Whether play is paused (pointer notices then keep their time).
        std::function<bool()> isPaused;
    };

    CGameHud(WorldParts parts, IHudInput& input);
    ~CGameHud() override;
    CGameHud(const CGameHud&) = delete;
    CGameHud& operator=(const CGameHud&) = delete;

    // From an emptied root: the screen file at the world's screen size, the
    // build menus, the chopper button, the managers' widgets and, in a debug
    // run, the two hidden debug menus. The world shows this root from now on.
    void Build();
    bool IsBuilt() const { return m_built; }
    // The window changed size: the HUD is built anew, the game menu keeps
    // its visibility.
    void Rebuild();
    // An upgrade became active (research, free upgrades, level start).
    void RefreshResearchButtons(int upgrade);
    // An active upgrade was lost (its tech station fell).
    void OnUpgradeLost(int upgrade);

    CUIParent& GetRoot() { return *m_root; }

    // --- IWorldHud ----------------------------------------------------------------------
    bool IsGameMenuOpen() const override;
    void Update(int dt) override;
    void HideSelectionBox() override;
    void ShowCommandPrompt(const std::string& text) override;
    void RefreshCounters(const HudCounters& counters) override;
    void RefreshMarineTabs(const std::vector<SquadSlot>& slots) override;
    void RemoveMarineTab(int number) override;
    void ShowFloatingText(const vect2f& pos, const std::string& text, const std::string& colourName) override;
    void ShowAmmunitionGain(bool shortage) override;

private:
    CUIElement* Find(const std::string& name) const;
    CUIElement* FindIn(const std::string& group, const std::string& name) const;
    void FillBuildMenus();
    void SetUpChopperButton();
    void AddDebugMenus();
    // The tab of a slot, created beside the previous slot's tab when the
    // screen drew fewer; null when neither exists. Lives in GameHudMarineTabs.cpp.
    CUIMarineTab* FindOrAddMarineTab(CUIGroup& group, int number, CUIMarineTab* previous);
    void FitMarineTabs(CUIGroup& group);
    // The squad's panel reaches past its last card, never narrower than drawn.
    void FitSquadPanel(const CUIGroup& group);

    WorldParts m_parts;
    IHudInput& m_input;
    std::unique_ptr<CUIParent> m_root;
    // The level as the pointer pane sees it.
    std::unique_ptr<CPointerPaneView> m_pointerView;
    bool m_built = false;
    // The right edge the screen file gave "SquadPanel" (HUD coordinates).
    float m_squadPanelDrawnRight = 0.0f;
};
