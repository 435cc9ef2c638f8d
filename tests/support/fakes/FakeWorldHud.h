/*
 * Turns HUD calls into plain fields for a test to read. Prompt, counters and tabs hold only the
 * latest call, while the vectors keep one entry for each call in order. Whether the menu is open
 * is the test's to set.
 */
#pragma once

#include "world/hud/WorldHud.h"

#include <string>
#include <vector>

// The in-level HUD as the world's step drives it: each call recorded.
class CFakeHud : public IWorldHud
{
public:
    bool IsGameMenuOpen() const override { return menuOpen; }
    // Adds the time up instead of counting calls: steps of 16 and 20 leave 36.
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
    int updated = 0;
    int selectionBoxHidden = 0;
    std::string prompt;
    HudCounters counters;
    // Stays -1 until the first refresh, so that a refresh with no slots, which gives 0, can be
    // told apart.
    int tabs = -1;
    std::vector<int> removedTabs;
    std::vector<Text> texts;
    std::vector<bool> ammoGains;
};
