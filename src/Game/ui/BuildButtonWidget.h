#pragma once

#include <string>

// A single build button of the HUD (the chopper strike) as the world drives
// it; the build button widget implements it.
class IUIBuildButton
{
public:
    virtual ~IUIBuildButton() = default;
    virtual void SetDisabled(bool disabled) = 0;
    virtual void SetIcon(const std::string& icon) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetSelected(bool selected) = 0;
};
