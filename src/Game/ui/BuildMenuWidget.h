#pragma once

#include <string>

// A build menu of the HUD (armoury, training, research, command and
// construction bars) as the game world fills and drives it. The build menu
// widget implements it; the world finds it on a HUD element with dynamic_cast.
class IUIBuildMenu
{
public:
    virtual ~IUIBuildMenu() = default;
    // One entry: name is the action sent when it is pressed.
    virtual void AddButton(const std::string& name, const std::string& text, const std::string& icon,
                           const std::string& cost, bool enabled, const std::string& tooltip) = 0;
    virtual void SetButtonEnabled(const std::string& name, bool enabled) = 0;
    virtual void SetAllButtonsEnabled(bool enabled) = 0;
    // notify: the button reports its selection like a press would.
    virtual void SetButtonSelected(const std::string& name, bool selected, bool notify) = 0;
    virtual void ClearSelection() = 0;
    // The info-panel entry shown while no button is hovered or selected.
    virtual void SetDefaultInfo(const std::string& title, const std::string& icon,
                                const std::string& description) = 0;
};
