#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/SquadSlot.h"

#include <string>
#include <vector>

class IPointerPane;

// What the HUD shows of the world's counters each step.
struct HudCounters
{
    int resources = 0;
    int maxResources = 0;
    float ammoFill = 0.0f; // 1 - regeneration countdown / period
    int buildPoints = 0;
    int chopperCost = 0;
    bool chopperAffordable = true; // false: the cost shows in "AmmoEmpty"
    bool paused = false;
};

// The in-level HUD as the world's step, its floating texts and its squad code
// use it. The HUD built from the screen file implements it over its widget
// tree; a missing widget makes its call do nothing. Main thread only.
class IWorldHud
{
public:
    virtual ~IWorldHud() = default;

    // "GameMenu" is visible.
    virtual bool IsGameMenuOpen() const = 0;
    // The HUD root's own step; runs also while the game menu is open.
    virtual void Update(int dt) = 0;
    virtual void HideSelectionBox() = 0;
    // "commandPrompt": its text, made visible.
    virtual void ShowCommandPrompt(const std::string& text) = 0;
    // "ammo_counter", "bp_counter", "chopper_cost" and "PausedIndicator".
    virtual void RefreshCounters(const HudCounters& counters) = 0;
    // The marine tabs of "MarineTabGroup", one per squad slot.
    virtual void RefreshMarineTabs(const std::vector<SquadSlot>& slots) = 0;
    // Removes the tab "marineTab<number>" (numbered from 1).
    virtual void RemoveMarineTab(int number) = 0;
    // A text floating up from a world position in the font "Notices", in the
    // named colour, for its own 5000 ms.
    virtual void ShowFloatingText(const vect2f& pos, const std::string& text,
                                  const std::string& colourName) = 0;
    // The "APInfoWave" at the ammunition counter; shortage also points at it.
    virtual void ShowAmmunitionGain(bool shortage) = 0;
};
