#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIElementLink.h"

#include <cstdint>
#include <vector>

class CSprite;

// A trail of arrow sprites ("UIHilight_Arrow") marching along a line towards
// a point of the HUD: the tutorial's pointer at a button or counter. The
// arrows advance one spacing (half the sprite's height) every 500 ms; the
// first grows in at the start as the last dims away at the end, and with a
// lifetime the whole trail fades over its last 500 ms and then hides itself
// (it stays in the HUD). The caller sets its colour.
class CUIArrowGuide : public CUIElement
{
public:
    static constexpr int kStepMs = 500;
    static constexpr int kFadeMs = 500;

    explicit CUIArrowGuide(CUIParent* parent);

    // Counts the marching time and the lifetime (it replaces the colour fade).
    void Update(int dt) override;
    void Draw() override;
    CUIArrowGuide* ToCUIArrowGuide() override { return this; }

    // HUD coordinates: the arrows point from the start towards the end.
    void SetFrom(const vect2f& from) { m_from = from; }
    void SetTo(const vect2f& to) { m_to = to; }
    const vect2f& GetFrom() const { return m_from; }
    const vect2f& GetTo() const { return m_to; }
    // Drawn only while the element is visible (not owned; null: always). An
    // element deleted before the guide hides it for good.
    void SetLinkedElement(CUIElement* element) { m_linked = CUIElementLink(element); }
    CUIElement* GetLinkedElement() const { return m_linked.Get(); }
    // Hides the trail ms + the final fade from now.
    void SetLifetime(int ms);
    // The trail stays until it is hidden or removed.
    void ClearLifetime();
    int GetLifetime() const { return m_lifetime; }
    int GetRemaining() const { return m_remaining; }

    // The arrows of the present moment, as Draw places them: the distance of
    // each along the line and the factor on its colour. Empty when the line
    // has no length or the sprite no height.
    struct Arrow
    {
        float along;
        float factor;
    };
    std::vector<Arrow> GetArrows() const;

private:
    CUIElementLink m_linked;
    vect2f m_from;
    vect2f m_to;
    int32_t m_elapsed = 0;
    int32_t m_lifetime = 0;
    int32_t m_remaining = 0;
    int32_t m_fadeTime = kFadeMs;
    CSprite* m_sprite = nullptr;
};
