#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIElementLink.h"

#include <cstdint>
#include <string>

class CSprite;

// A sprite pulsing between 0.9 and 1.1 of its size twice a second: the
// highlight a level script puts over a HUD element to draw the player's eye.
// The caller sets its colour.
class CUIImageWobbler : public CUIElement
{
public:
    explicit CUIImageWobbler(CUIParent* parent);

    // Counts the pulse time; it replaces the colour fade.
    void Update(int dt) override;
    void Draw() override;
    CUIImageWobbler* ToCUIImageWobbler() override { return this; }

    void SetSprite(const std::string& spriteName);
    void SetScale(float scale) { m_scale = scale; }
    void SetPosition(const vect2f& position) { m_position = position; }
    // Drawn only while the target is visible (not owned; null: always). A
    // target deleted before the wobbler hides it for good.
    void SetTarget(CUIElement* target) { m_target = CUIElementLink(target); }
    float GetScale() const { return m_scale; }
    const vect2f& GetPosition() const { return m_position; }
    // Null once the target has been deleted.
    CUIElement* GetTarget() const { return m_target.Get(); }

    // The sprite's size factor at this moment.
    float GetCurrentScale() const;

private:
    CUIElementLink m_target;
    vect2f m_position;
    int32_t m_elapsed = 0;
    float m_scale = 1.0f;
    CSprite* m_sprite = nullptr;
};
