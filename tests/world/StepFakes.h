/*
 * Both classes are passive recorders: a test hands one to code that wants the interface, runs it,
 * then reads the public fields. Some calls add to a total, some overwrite the last value, and
 * others append to a list. Nothing is reset between calls, so a test with several phases must
 * compare against earlier values or clear the fields itself.
 */
#pragma once

// Small stand-ins for what the world's step calls beyond itself: the HUD and
// the input handlers. Each records what it was asked.

#include "world/WorldHud.h"
#include "world/WorldInputHandler.h"

#include <string>
#include <vector>

class CFakeHud : public IWorldHud
{
public:
    bool IsGameMenuOpen() const override { return menuOpen; }
    void Update(int dt) override { updated += dt; }
    void HideSelectionBox() override { ++selectionBoxHidden; }
    void ShowCommandPrompt(const std::string& text) override { prompt = text; }
    void RefreshCounters(const HudCounters& shown) override { counters = shown; }
    void RefreshMarineTabs(const std::vector<SquadSlot>& slots) override
    {
        tabs = static_cast<int>(slots.size());
    }
    void RemoveMarineTab(int number) override { removedTabs.push_back(number); }
    void ShowFloatingText(const vect2f& pos, const std::string& text, const std::string& colour) override
    {
        texts.push_back({pos, text, colour});
    }
    void ShowAmmunitionGain(bool shortage) override { ammoGains.push_back(shortage); }

    struct Text
    {
        vect2f pos;
        std::string text;
        std::string colour;
    };
    bool menuOpen = false;
    // Sum of the time steps, not a count of calls: two updates of 16 leave 32.
    int updated = 0;
    int selectionBoxHidden = 0;
    std::string prompt;
    HudCounters counters;
    // Stays at -1 until the first refresh, so a refresh with no slots, which stores 0, can be told
    // from none at all.
    int tabs = -1;
    std::vector<int> removedTabs;
    std::vector<Text> texts;
    std::vector<bool> ammoGains;
};

class CFakeInputHandler : public IWorldInputHandler
{
public:
    void HandleKey(int32_t key, uint16_t, bool pressed) override
    {
        calls.push_back("key " + std::to_string(key) + (pressed ? " down" : " up"));
    }
    void HandleMouseButton(int button, bool pressed, int16_t x, int16_t y) override
    {
        calls.push_back("button " + std::to_string(button) + (pressed ? " down " : " up ") +
                        std::to_string(x) + "," + std::to_string(y));
    }
    void OnPointerMoved(int16_t x, int16_t y) override
    {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void UpdatePointerTargets() override { ++pointerTargetUpdates; }
    void RefreshCommandMenu() override { ++commandMenuRefreshes; }

    // Keys, buttons and moves share this one list, so their order relative to each other can be
    // checked; a press might read "button 1 down 640,360".
    std::vector<std::string> calls;
    int pointerTargetUpdates = 0;
    int commandMenuRefreshes = 0;
};
