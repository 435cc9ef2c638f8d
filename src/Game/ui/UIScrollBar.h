#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "ui/UIElement.h"

class CSprite;

// A slider: a thumb moving along a track, giving a value from 0 to 1 (top to
// bottom for a vertical bar, left to right for a horizontal one). The value
// lives in the thumb's position. A move of the thumb by the pointer reports
// the onmousemove text; entering and leaving the thumb report onmouseover and
// onmouseout. Presses return false, so they also reach the widgets below.
class CUIScrollBar : public CUIElement
{
public:
    // The track is drawn with at most this many tiles: more than any screen
    // holds, and the end of a track from a damaged screen file that is
    // astronomically long (or so far out that adding a tile no longer moves
    // along it) is left undrawn rather than holding the frame for ever.
    static constexpr int kMaxTrackTiles = 4096;

    explicit CUIScrollBar(CUIParent* parent);

    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return m_rect; }
    CUIScrollBar* ToCUIScrollBar() override { return this; }

    void SetVertical(bool vertical) { m_vertical = vertical; }
    bool IsVertical() const { return m_vertical; }
    // Puts the thumb in the middle (value 0.5).
    void SetRect(const rectf& rect);
    rectf GetRect() const { return m_rect; }
    // Clamped to [0, 1]; reports and plays nothing.
    void SetPosition(float value);
    // 0.5 on a track of no length, whose every position is its middle.
    float GetPosition() const;
    vect2f GetThumbPosition() const { return m_thumbPos; }
    bool IsDragging() const { return m_dragging; }
    bool IsHovered() const { return m_hover; }
    rectf GetThumbRect() const;

private:
    void NotifyMoved();

    bool m_vertical = true;
    rectf m_rect;
    vect2f m_thumbPos;
    bool m_hover = false;
    bool m_dragging = false;
    vect2f m_dragOffset;
    CSprite* m_thumbSprite = nullptr;
    CSprite* m_middleSprite = nullptr;
    CSprite* m_endSprite = nullptr;
    float m_lastSoundValue = 0.0f;
};
