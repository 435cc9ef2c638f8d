#pragma once

#include "engine/Rectf.h"
#include "ui/UIElement.h"

#include <string>

class CSprite;

// A sprite stretched over a rectangle: the picture element of screen files and
// the "Icon" part of composite widgets. It takes every click that lands on it
// (reporting onclick for a left press) but never claims the hover, so widgets
// below still see the pointer; it reports onmouseover and onmouseout.
class CUIBitmap : public CUIElement
{
public:
    // An unknown sprite name gives the shared empty sprite (nothing drawn).
    CUIBitmap(CUIParent* parent, const rectf& rect, const std::string& spriteName);

    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return m_rect; }
    CUIBitmap* ToCUIBitmap() override { return this; }

    // With resize, the rectangle becomes the sprite's raw size around its old centre.
    void SetSprite(const std::string& spriteName, bool resize);
    CSprite* GetSprite() const { return m_sprite; }
    // The sprite covers the frame with its own proportions, overflowing it on
    // one axis (nothing is clipped). A sprite without a raw size keeps the frame.
    void FitToFrame(const rectf& frame);
    void SetRect(const rectf& rect) { m_rect = rect; }
    rectf GetRect() const { return m_rect; }

private:
    rectf m_rect;
    CSprite* m_sprite = nullptr;
    bool m_hovered = false;
};
