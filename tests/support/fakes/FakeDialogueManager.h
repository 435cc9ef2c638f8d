#pragma once

#include "ui/UIParent.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/DisplayedTextHandle.h"

#include <string>
#include <vector>

// The dialogue manager's contract: each text shown gets a new serial, which
// stays the current one until the next; clearing hides the text.
class CFakeDialogueManager : public IDialogueManager
{
public:
    void Bind(CUIParent& hud) override
    {
        ++binds;
        CUIElement* reader = hud.GetChild("TutorialTextReader");
        holdsReader = !hud.IsPlaceholder(reader);
    }
    DisplayedTextHandle ShowText(const std::string& text, const std::string& portraitName) override
    {
        shown = text;
        portrait = portraitName;
        visible = true;
        return DisplayedTextHandle(this, ++serial);
    }
    int GetCurrentTextSerial() const override { return serial; }
    void ClearText() override
    {
        visible = false;
        ++clears;
    }
    void SetEventIndicator(bool menuOpen) override { indicatorCalls.push_back(menuOpen); }

    std::string shown;
    std::string portrait;
    bool visible = false;
    int serial = 0;
    int clears = 0;
    int binds = 0;
    // The HUD last bound had a text reader, which this manager now points at.
    bool holdsReader = false;
    std::vector<bool> indicatorCalls;
};
