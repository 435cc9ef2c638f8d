#pragma once

#include "engine/Rectf.h"
#include "ui/UIElement.h"

#include <string>

class CSprite;

// A rectangle that knows whether the pointer is over it, with an optional
// sprite in its middle. It never takes the pointer's motion, so whatever lies
// below still gets it.
class CUIHotspot : public CUIElement
{
public:
    // An empty sprite name draws nothing.
    CUIHotspot(CUIParent* parent, const rectf& rect, const std::string& spriteName, const std::string& text);

    void Update(int /*dt*/) override {}
    void Draw() override;
    bool OnMouseMove(const vect2f& point) override;

    bool IsHovered() const { return m_hovered; }
    const std::string& GetText() const { return m_text; }
    const rectf& GetRect() const { return m_rect; }

private:
    rectf m_rect;
    std::string m_text;
    bool m_hovered = false;
    CSprite* m_sprite = nullptr;
};
