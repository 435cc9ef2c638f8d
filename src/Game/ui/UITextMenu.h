#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <string>

class CUIRectangle;

// A vertical list of one-line text items over a translucent black box, built in
// code (the game world's debug menu). Items turn yellow under the pointer and,
// when clicked, pass their command string to the proxy of the container that
// holds the menu. The menu is the container and the event sink of its items.
class CUITextMenu : public CUIElement, public CUIParent, public CUIProxy
{
public:
    // Item spacing, and the font every item uses.
    static constexpr float kItemSpacing = 15.0f;
    static constexpr const char* kItemFont = "Orbitron-normal-normal-bold-12px";

    explicit CUITextMenu(CUIParent* parent);

    // Runs the container's update (the items' caret pulse, removals).
    void Update(int dt) override;
    void Draw() override;
    // The point moved into the menu's coordinates goes to its container.
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    // The element's bounds (none), not the container's.
    rectf GetBounds() const override { return CUIElement::GetBounds(); }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetPosition(const vect2f& position) { m_position = position; }
    vect2f GetPosition() const { return m_position; }
    // display is shown; command is what a click sends.
    void AddItem(const std::string& display, const std::string& command);
    CUIRectangle* GetBackground() const { return m_background; }

private:
    vect2f m_position;
    vect2f m_nextItemPos;
    CUIRectangle* m_background = nullptr;
};
