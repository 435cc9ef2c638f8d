#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIElementLink.h"

#include <cstdint>

// A soft ring that expands from a point and fades out within 1.5 seconds,
// then removes itself: the build-point counter's "gained" or "missing"
// feedback. The caller sets its colour and adds it to a container.
class CUIImageWave : public CUIElement
{
public:
    explicit CUIImageWave(CUIParent* parent);

    // Counts the wave down; it replaces the colour fade.
    void Update(int dt) override;
    void Draw() override;
    CUIImageWave* ToCUIImageWave() override { return this; }

    // How far the ring travels: it ends 6.5 x scale beyond its start radius.
    void SetScale(float scale) { m_scale = scale; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetPosition(const vect2f& position) { m_position = position; }
    const vect2f& GetPosition() const { return m_position; }
    // Drawn only while the target is visible (not owned; null: always). A
    // target deleted first hides the wave.
    void SetTarget(CUIElement* target) { m_target = CUIElementLink(target); }
    bool IsTargetShown() const { return m_target.IsShown(); }
    float GetScale() const { return m_scale; }
    int GetRemaining() const { return m_remaining; }

    // The ring at this moment: inner radius, band width and the factor on
    // the colour (the square of the time left).
    float GetInnerRadius() const;
    float GetBandWidth() const;
    float GetFade() const;

private:
    CUIElementLink m_target;
    vect2f m_position;
    int32_t m_duration = 1500;
    int32_t m_remaining = 1500;
    float m_scale = 1.0f;
    float m_radius = 0.0f;
};
