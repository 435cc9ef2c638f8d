#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"

#include <string>

class CSprite;

// A round button drawn as one sprite, with a second sprite while the pointer
// is over it. Its reach is half its normal sprite's width around its centre;
// a left press inside reports its click text, even an empty one.
class CUIImageButton : public CUIElement
{
public:
    explicit CUIImageButton(CUIParent* parent);
    CUIImageButton(CUIParent* parent, const vect2f& centre, const std::string& spriteName);

    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;

    // The radius follows the sprite's width.
    void SetSprite(const std::string& spriteName);
    // An empty or unknown name draws the normal sprite while hovered.
    void SetHoverSprite(const std::string& spriteName);
    void SetPosition(const vect2f& centre) { m_position = centre; }
    const vect2f& GetPosition() const { return m_position; }
    float GetRadius() const { return m_radius; }
    bool IsHovered() const { return m_hovered; }

private:
    bool Reaches(const vect2f& point) const;

    vect2f m_position;
    float m_radius = 0.0f;
    CSprite* m_sprite = nullptr;
    CSprite* m_hoverSprite = nullptr;
    bool m_hovered = false;
};
