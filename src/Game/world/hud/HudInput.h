#pragma once

#include "engine/Vect2f.h"

#include <string>

class CEntity;
struct CommandPrompt;

// What the HUD asks of the player input: to close its build menus, reset or
// refresh its command menus, show or set the command prompt line, and focus
// on what a HUD pointer shows. The input stands above the HUD and implements
// this; the HUD knows it only by this.
class IHudInput
{
public:
    // Whether a build menu was open.
    virtual bool CloseBuildMenus() = 0;
    virtual void ResetCommandMenus() = 0;
    virtual void RefreshCommandMenu() = 0;
    // An empty text hides the line.
    virtual void SetCommandPrompt(const std::string& text) = 0;
    virtual void ShowCommandPrompt(const CommandPrompt& prompt) = 0;
    // The camera goes to the position and the entity (null when gone)
    // becomes the selection.
    virtual void FocusOnPointed(CEntity* entity, const vect2f& position) = 0;

protected:
    ~IHudInput() = default;
};
