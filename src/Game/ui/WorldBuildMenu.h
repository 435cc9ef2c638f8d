#pragma once

#include <string>

// A build menu of the HUD as the world fills and enables it. The widget
// framework's build menu implements it beside CUIElement; the world finds it
// with dynamic_cast on the HUD's child of that name. Main thread only.
class IWorldBuildMenu
{
public:
    virtual ~IWorldBuildMenu() = default;
    // Appends an entry and shows the next free button for it; pressing the
    // button raises its name as a UI event. label is shown on the button
    // (the price), tip in its tooltip.
    virtual void AddButton(const std::string& name, const std::string& text, const std::string& icon,
                           const std::string& label, bool enabled, const std::string& tip) = 0;
    virtual void SetButtonEnabled(const std::string& name, bool enabled) = 0;
    // The rest serve the menus that show a selection and an info panel; a
    // plain bar of buttons has neither and ignores them.
    virtual void SetAllButtonsEnabled(bool /*enabled*/) {}
    // notify: the button reports its selection like a press would.
    virtual void SetButtonSelected(const std::string& /*name*/, bool /*selected*/, bool /*notify*/) {}
    virtual void ClearSelection() {}
    // The button's second look (a research that is in force).
    virtual void SetButtonAlternate(const std::string& /*name*/, bool /*alternate*/) {}
    // The info-panel entry shown while no button is hovered or selected.
    virtual void SetDefaultInfo(const std::string& /*title*/, const std::string& /*icon*/,
                                const std::string& /*description*/)
    {
    }
};
