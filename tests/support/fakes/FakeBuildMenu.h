/*
 * Stands in for the build menu by writing each call into public fields that a test reads back. The
 * list of buttons keeps what was passed when each was added, while the maps and the selected name
 * follow later changes. No real button widget is made.
 */
#pragma once

#include "ui/UIElement.h"
#include "ui/WorldBuildMenu.h"

#include <map>
#include <string>
#include <vector>

// A build menu that remembers its buttons, which are enabled and which is selected.
class CFakeBuildMenu : public CUIElement, public IWorldBuildMenu
{
public:
    explicit CFakeBuildMenu(CUIParent* parent) : CUIElement(parent) {}
    CUIBuildButton* AddButton(const std::string& name, const std::string& text, const std::string& icon,
                              const std::string& cost, bool enabled, const std::string& tooltip) override
    {
        // The enabled flag stored here stays as first given; IsEnabled answers from the map
        // instead. Adding a name twice lists two buttons but leaves one map entry, holding the
        // later flag.
        buttons.push_back({name, text, icon, cost, enabled, tooltip});
        enabledByName[name] = enabled;
        return nullptr;
    }
    void SetButtonEnabled(const std::string& name, bool enabled) override { enabledByName[name] = enabled; }
    void SetAllEnabled(bool enabled) override
    {
        // Reaches just the names known so far; a button added afterwards brings its own flag.
        for (auto& entry : enabledByName)
            entry.second = enabled;
    }
    // Switching a name off empties the selection whichever name was selected, so the order of
    // calls matters: B on then A off leaves none, A off then B on leaves B.
    void SetButtonSelected(const std::string& name, bool on, bool) override { selected = on ? name : ""; }
    void ClearSelection() override { selected.clear(); }
    void SetButtonAlternate(const std::string& name, bool on) override { alternate[name] = on; }
    void SetDefaultInfo(const std::string& title, const std::string& icon,
                        const std::string& description) override
    {
        defaultInfo = {title, icon, description};
    }
    bool HasButton(const std::string& name) const
    {
        for (const Button& button : buttons)
            if (button.name == name)
                return true;
        return false;
    }
    bool IsEnabled(const std::string& name) const
    {
        // Looked up with find, so that asking adds no entry; an unknown name counts as disabled.
        const auto found = enabledByName.find(name);
        return found != enabledByName.end() && found->second;
    }

    struct Button
    {
        std::string name, text, icon, cost;
        bool enabled;
        std::string tooltip;
    };
    std::vector<Button> buttons;
    std::map<std::string, bool> enabledByName;
    std::map<std::string, bool> alternate;
    std::string selected;
    std::vector<std::string> defaultInfo;
};
