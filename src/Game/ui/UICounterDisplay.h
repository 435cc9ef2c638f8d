#pragma once

#include "engine/Rectf.h"
#include "ui/UIElement.h"

#include <cstdint>
#include <string>

class CSprite;

// A row of identical pips (the ammunition counter, a marine's health pips,
// the loading bar): the first pips solid ("BarSolid"), then some in
// "BarTransition", the rest dim ("BarBack"), and the first dim one filling
// up from its bottom by a fraction. The first pip stands at the left end of
// the rectangle, against its top.
class CUICounterDisplay : public CUIElement
{
public:
    // FillWidth counts no more pips than this: the widest screen holds about
    // this many pips a pixel apart, and a rectangle or pitch from a damaged
    // screen file must not make a count beyond an int or a draw loop that
    // never ends.
    static constexpr int kMaxFilledPips = 8192;

    // spacing: the pip pitch as a factor of the sprite's width.
    CUICounterDisplay(CUIParent* parent, const rectf& rect, const std::string& spriteName, float spacing);

    void Draw() override;
    // The row of pips, so that containers unite what is really drawn.
    rectf GetBounds() const override;
    CUICounterDisplay* ToCUICounterDisplay() override { return this; }

    // Sets the count, and makes every pip solid.
    void SetCount(int count);
    int GetCount() const { return m_count; }
    void SetFilled(int filled) { m_filled = filled; }
    void SetSolid(int solid) { m_solid = solid; }
    int GetFilled() const { return m_filled; }
    int GetSolid() const { return m_solid; }
    // Filled and solid both become the count times the fraction, truncated
    // (and held within the range of an int; NaN gives 0).
    void SetFraction(float fraction);
    // Clamped to [0, 1].
    void SetPartial(float partial);
    float GetPartial() const { return m_partial; }
    // Neither recounts the pips.
    void SetSpacing(float spacing) { m_spacing = spacing; }
    float GetSpacing() const { return m_spacing; }
    void SetSprite(const std::string& spriteName);
    // As many pips as fit the rectangle, at most kMaxFilledPips (logged); a
    // pitch of 0 keeps the count, since any number of pips would fit.
    void FillWidth();
    // floor(sprite width x spacing).
    float GetPitch() const;

private:
    CSprite* m_sprite = nullptr;
    rectf m_rect;
    float m_spacing = 0.0f;
    int32_t m_count = 0;
    int32_t m_filled = 0;
    int32_t m_solid = 0;
    float m_partial = 0.0f;
};
