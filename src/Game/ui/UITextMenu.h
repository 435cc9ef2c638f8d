#pragma once

#include "engine/Vect2f.h"
#include "ui/UIOffsetComposite.h"

#include <string>

class CUIRectangle;

// A vertical list of one-line text items over a translucent black box, built in
// code (the game world's debug menu). Items turn yellow under the pointer and,
// when clicked, pass their command string to the proxy of the container that
// holds the menu. The menu is the container and the event sink of its items.
class CUITextMenu : public CUIOffsetComposite
{
public:
    // Item spacing, and the font every item uses.
    static constexpr float kItemSpacing = 15.0f;
    static constexpr const char* kItemFont = "Orbitron-normal-normal-bold-12px";

    explicit CUITextMenu(CUIParent* parent);

    void OnUIEvent(std::string text, CUIElement* sender) override;

    // display is shown; command is what a click sends.
    void AddItem(const std::string& display, const std::string& command);
    CUIRectangle* GetBackground() const { return m_background; }

private:
    vect2f m_nextItemPos;
    CUIRectangle* m_background = nullptr;
};
