#pragma once

#include <string>

class CUIBuildButton;

// A build menu of the HUD as the world fills and enables it. The widget
// framework's build menu implements it beside CUIElement; the world finds it
// with dynamic_cast on the HUD's child of that name. Main thread only.
class IWorldBuildMenu
{
public:
    virtual ~IWorldBuildMenu() = default;
    // Appends an entry and shows the next free button for it; pressing the
    // button raises its name as a UI event. label is shown on the button
    // (the price), tip in its tooltip. The button used, or null when the
    // menu has none left (the entry is kept all the same).
    virtual CUIBuildButton* AddButton(const std::string& name, const std::string& text,
                                      const std::string& icon, const std::string& label, bool enabled,
                                      const std::string& tip) = 0;
    // An unknown name changes nothing.
    virtual void SetButtonEnabled(const std::string& name, bool enabled) = 0;
    // The rest serve the menus that show a selection and an info panel; a
    // plain bar of buttons has neither and ignores them.
    virtual void SetAllEnabled(bool /*enabled*/) {}
    // showInfo: the selected entry also becomes what the info panel shows
    // while the pointer is over no button.
    virtual void SetButtonSelected(const std::string& /*name*/, bool /*selected*/, bool /*showInfo*/) {}
    virtual void ClearSelection() {}
    // The button's second look (a research that is in force).
    virtual void SetButtonAlternate(const std::string& /*name*/, bool /*alternate*/) {}
    // The info-panel entry shown while no button is hovered or selected.
    virtual void SetDefaultInfo(const std::string& /*title*/, const std::string& /*icon*/,
                                const std::string& /*description*/)
    {
    }
};

// A build button titled "<title> (<price> BP)", the price also on its label.
inline void AddPricedBuildButton(IWorldBuildMenu& menu, const std::string& name, const std::string& title,
                                 const std::string& icon, const std::string& priceText, bool enabled,
                                 const std::string& tip)
{
    menu.AddButton(name, title + " (" + priceText + " BP)", icon, priceText, enabled, tip);
}
