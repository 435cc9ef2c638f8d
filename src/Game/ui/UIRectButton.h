#pragma once

#include "engine/Rectf.h"
#include "ui/UIElement.h"

#include <string>

class CSprite;

// The simplest clickable widget, placed by code: a sprite at the centre of a
// fixed rectangle, tinted yellow while the pointer is over the rectangle, that
// sends its click text (even an empty one) on a left press inside. A visible
// button that ignores input still shows its hover tint.
class CUIRectButton : public CUIElement
{
public:
    // text is kept with the button; none of its operations reads it.
    CUIRectButton(CUIParent* parent, const rectf& rect, const std::string& spriteName,
                  const std::string& text, const std::string& clickText);

    // No colour fade.
    void Update(int) override {}
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    // Every command counts as handled.
    bool ApplyCommand(int command, float value, const std::string& text) override;

    rectf GetRect() const { return m_rect; }
    const std::string& GetText() const { return m_text; }
    bool IsHovered() const { return m_hovered; }
    // Where the sprite's origin is drawn: the rectangle's centre rounded down.
    vect2f GetSpriteOrigin() const;

private:
    rectf m_rect;
    CSprite* m_sprite = nullptr;
    std::string m_text;
    std::string m_clickText;
    bool m_hovered = false;
};
